#pragma once
// The eight-input multiplexer's requests and replies (tree type 2): no group byte, 0x47,
// the command, the operands. Plain bytes only: the tab makes the exchanges, these build
// and read what travels. Every reader is bounded by the bytes that came; a count or length
// that runs past them, or past the room it fills, is a failed read.
#include "z/program.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

constexpr int kMuxChannels = 8;

// --- Remote Setting ---------------------------------------------------------------------

constexpr uint8_t kMuxSettingsCmd[] = { 0x47, 0x01 };  // reply 47 01, rate (24 bits), TS id
constexpr size_t kMuxRateReplyLength = 5;      // up to the rate
constexpr size_t kMuxSettingsReplyLength = 7;  // up to the TS id
constexpr uint8_t kMuxRateSet = 0x02;
constexpr uint8_t kMuxTsIdSet = 0x05;
// The output rate the device takes at most (kbit/s); a higher one is sent after a warning.
constexpr int kMuxMaxRateKbps = 108000;

// From a reply to 47 01: the output rate in kbit/s (bytes 2-4) and the TS id (bytes 5-6).
// False when the reply does not begin 47 01 or lacks the bytes read.
bool DecodeMuxRate(std::span<const uint8_t> reply, uint32_t* kbps);
bool DecodeMuxTsId(std::span<const uint8_t> reply, uint16_t* tsId);
std::array<uint8_t, 5> MuxRateSetCmd(uint32_t kbps);   // 47 02 rate (low 24 bits)
std::array<uint8_t, 4> MuxTsIdSetCmd(uint16_t tsId);   // 47 05 TS id

// The rate text of the Stream group (Mbit/s, '.' as decimal point) times 1000 as a whole
// number of kbit/s: "12.5" gives 12500. A text that is no decimal number, or whose product
// is not whole (more than three decimals), raises EConvertError.
int MuxRateTextToKbps(const QString& text);

// The SDT switch travels in the teletext group's form: 47 43 10 00 reads it (the reply is
// exactly 5 bytes, byte 4 = 1 when on), 47 43 10 01 v sets it; a reply to the setting
// repeats 47 43 10 01.
constexpr uint8_t kMuxSdtRead[] = { 0x47, 0x43, 0x10, 0x00 };
constexpr int kMuxSdtReplySize = 5;
std::array<uint8_t, 5> MuxSdtSetCmd(bool enabled);
constexpr size_t kMuxSdtSetEcho = 4;

// --- PID re-mapping -----------------------------------------------------------------------

struct MuxPidPair {
    uint16_t OldPid = 0;
    uint16_t NewPid = 0;
    friend bool operator==(const MuxPidPair&, const MuxPidPair&) = default;
};
// One channel's table fills a 140-byte datagram both ways.
constexpr int kMuxPidTableSize = 140;
constexpr int kMuxPidPairsMax = (kMuxPidTableSize - 4) / 4;  // 34
// 47 13 ch: read one channel's table; the reply repeats the three bytes.
std::array<uint8_t, 3> MuxPidTableCmd(int channel);
// The reply to 47 13 ch (already held to its echo): 3 bytes, n, n pairs big-endian. False
// when n is above 34 or the pairs run past the reply.
bool DecodeMuxPidTable(std::span<const uint8_t> reply, std::vector<MuxPidPair>* pairs);
// 47 12 ch n and the pairs, the rest of the 140 bytes 0. Nothing when there are more than 34.
std::optional<std::array<uint8_t, kMuxPidTableSize>> MuxPidPassDatagram(int channel,
                                                                         std::span<const MuxPidPair> pairs);

// --- program lists, selection and program changes ------------------------------------------

// 47 03 ch: a channel's input programs; 47 08 ch 00: its output programs; 47 08 ch 01:
// the device applies the selection of the channel. Both lists come in the fixed form
// that ParsePrgListFixed reads from reply byte 3, behind 47 03 ch or 47 08 ch (byte 3 is
// the list's count, not the 00 of the request); the apply is answered 47 08 ch 01.
std::array<uint8_t, 3> MuxInputListCmd(int channel);
std::array<uint8_t, 4> MuxOutputListCmd(int channel, bool apply);
constexpr size_t kMuxListEcho = 3;
constexpr int kMuxListReplyRoom = 8192;
// Reads a list reply into the channel's table (and, for channel 1, the CA list). False,
// and both as they were, when the reply is too short or the list does not hold together.
bool DecodeMuxProgramList(std::span<const uint8_t> reply, int channel, PrgTable* table, CaEmmList* ca);

// The selection matrix: 8 rows (channels 1 to 8) of 32 records; 1 = multiplexed.
constexpr int kMuxSelectionRecords = 32;
using MuxSelection = std::array<uint8_t, kMuxChannels * kMuxSelectionRecords>;
// Row r from the selected bytes of records 0 to 31 of tables[r]; a record past the
// table's count is not selected.
MuxSelection MuxSelectionOf(std::span<const PrgTable* const, kMuxChannels> tables);
// 47 06 and the matrix (258 bytes); answered 47 06.
std::array<uint8_t, 2 + kMuxChannels * kMuxSelectionRecords> MuxSelectionWriteCmd(const MuxSelection& selection);

// The 36-byte program entry of the lists and of the program change.
struct MuxProgramEntry {
    uint16_t PmtPid = 0;
    uint16_t PcrPid = 0;
    std::array<uint16_t, 8> StreamWords {};  // kind in bits 13-15, PID in bits 0-12
    std::array<uint8_t, 15> Name {};         // zero-padded
    uint8_t Selected = 0;
};
// The entry as the record holds it: its first eight streams, its name's first 15 bytes.
MuxProgramEntry MuxEntryOfRecord(const PrgInfo& record);
// Records past 12 CA entries do not fit the device's program change.
constexpr int kMuxModifyMaxCaEntries = 12;
// 47 07 ch (index + 1), the entry, AB 02 and the program number (answered 47 07 ch,
// kMuxModifyEcho bytes); for channel 1 then CA,
// 7 x n and per CA entry i: CA system id, EMM PID, the record's scrambled byte, its ECM
// PID i (0 when it has none there). Nothing when the index has no place in the byte
// (above 254), the channel is not 1 to 8, or channel 1 has more than 12 CA entries.
constexpr size_t kMuxModifyEcho = 3;
std::optional<std::vector<uint8_t>> MuxProgramModifyCmd(int channel, const PrgInfo& record,
                                                         const MuxProgramEntry& entry, const CaEmmList& ca);

// --- live monitor -------------------------------------------------------------------------

constexpr uint8_t kMuxMonitorCmd[] = { 0x47, 0x10 };
constexpr uint8_t kTeleTextMonitorCmd[] = { 0x47, 0x43, 0x10 };
constexpr int kMonitorReplyRoom = 8;
struct MonitorSample {
    int ProgramCount = 0;
    int RateKbps = 0;  // packets x 188 / 128
};
// The multiplexer's reply (count at byte 2, packets bytes 5, 3, 4) or the teletext
// multiplexer's (count at byte 3, packets bytes 6, 4, 5); bytes a short reply lacks are 0.
MonitorSample DecodeMonitorReply(std::span<const uint8_t> reply, bool teletext);
// The bytes a monitor reply must hold to be read: up to its last rate byte.
constexpr size_t MonitorReplyLength(bool multiplexer)
{
    return multiplexer ? 6 : 7;
}
