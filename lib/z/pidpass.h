#pragma once
// PID pass-through tables of the multiplexing pages, the CA list block and its command, and
// the name/value lookups of the editors.
#include "z/program.h"
#include "z/requests.h"

#include <cstddef>
#include <cstdint>

constexpr int kMaxPidPassEntries = 64;

// A configuration file keeps PidPassTable as a count and 64 entries of 7 bytes, numbers
// little-endian; Put/Get below read and write that layout.
struct PidPassEntry {
    uint8_t OutputMask; // 1 output A, 2 output B, 3 both; unused by single-output devices
    uint8_t Unused[2];
    uint16_t OldPid;    // host order
    uint16_t NewPid;
};

struct PidPassTable {
    int32_t Count; // at most 64
    PidPassEntry Entries[kMaxPidPassEntries];
};

constexpr std::size_t kPidPassTableSize = 4 + kMaxPidPassEntries * 7;

// The table at the cursor (count and all 64 entries, used or not). A Get that finds fewer
// than kPidPassTableSize bytes fails the cursor and leaves the table as it was; the count
// is taken as it stands: the caller checks it.
void PutPidPassTable(ByteWriter& w, const PidPassTable& table);
void GetPidPassTable(ByteReader& r, PidPassTable* table);

// data/length: the received list from its count byte. A count above 64 or a list shorter
// than its count says is refused (false) and the table is left as it was.
// Plain entries {old PID, new PID}; the output masks stay as they were.
bool ParsePidPassList(const uint8_t* data, int length, PidPassTable& table);
// Entries {output mask, old PID, new PID}.
bool ParsePidPassListCh(const uint8_t* data, int length, PidPassTable& table);
// The entries without a count byte: 4 (5 with mask) bytes each, PIDs big-endian. The number
// of bytes written, or -1 when the table's count is out of range or out is too small.
int BuildPidPassList(uint8_t* out, int capacity, const PidPassTable& table);
int BuildPidPassListCh(uint8_t* out, int capacity, const PidPassTable& table);

// A4, 4 x n, n x {CA system ID, EMM PID}, big-endian, at pos (advanced). The block's length,
// or -1 (nothing written) when the list has more entries than the block's length byte
// can say (63) or the block does not fit before end.
int BuildCaListTlv(const CaEmmList& ca, uint8_t*& pos, const uint8_t* end);

// b0 b1 b2 b3 (47, the device type, the command, the channel), the block's length (16
// bits, big-endian), 2 zero bytes, the CA list block; 1000 ms. The device takes the list
// by repeating those four command bytes: Sent only then, WrongEcho or NoReply otherwise,
// NotSent when the list does not fit the block.
ExchangeResult SendCaList(const Peer& peer, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, const CaEmmList& ca);

// A row of the editors' lookup tables (delivery systems, modulations, polarizations...).
struct NameValue {
    const char* Name;
    int32_t Value;
};

// The value of the first row named exactly `name`, -1 when none.
int ValueOfName(const QString& name, const NameValue* table, int count);
// The name of the first row with `value`, nullptr when none.
const char* NameOfValue(int value, const NameValue* table, int count);
