#pragma once
// Records and exchanges of an IP QAM card's multiplexer and of the device as a whole:
// the program record of an input or output, the transport parameters and transparent
// PIDs of an output, the device's own address and its hardware layout. Big-endian like
// the rest of the family, but for the device's own address and mask (18, 19), which
// travel least significant byte first.
//
//   07 card out                     -> echo + mode (1)                  3000 ms
//   08 card out mode                -> echo + 1 byte                    3000 ms
//   09 card out                     -> echo + inputs of slots 1..3 (3)  3000 ms
//   0A card out s1 s2 s3            -> echo + 1 byte                    3000 ms
//   0B card out                     -> echo + D86OutTsParams (16)       3000 ms
//   0C card out slot index          -> echo + 1 byte                    3000 ms
//   0D card out index               -> echo + 1 byte                    3000 ms
//   0E card out index + program     -> echo of the 6-byte header        3000 ms
//   0F card out + D86OutTsParams    -> echo of the 5-byte header        3000 ms
//   10 card out slot                -> echo + count + count x 4 bytes   1000 ms
//   11, 12 card out slot old new    -> echo of the 6-byte header        1000 ms
//   13 card out / 16 card input     -> echo + count (1)                 3000 ms
//   14 card out index / 17 card input index -> echo + D86ProgramRecord  3000 ms
//   15 card input                   -> echo + 1 byte                   10000 ms
//   18                              -> echo + address + mask (LSB first) 1000 ms
//   19 address mask (LSB first)     -> echo of 47 86 19                 1000 ms
//   1A card out slot index          -> echo + selected (1)              3000 ms
//   1B                              -> echo + D86LayoutReply (256)      3000 ms
#include "Partial/D86/D86Record.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

constexpr int kD86Slots = 3;             // source slots of an output
constexpr uint8_t kD86SlotUnbound = 15;  // a slot bound to no input, on the wire
constexpr int kD86MulTimeoutMs = 3000;
constexpr int kD86ParseTimeoutMs = 10000;
constexpr int kD86ListTimeoutMs = 1000;
constexpr int kD86DeviceIpTimeoutMs = 1000;
constexpr int kD86LayoutTimeoutMs = 3000;

// --- one program of an input or output (14, 17 in; 0E out) -------------------------------

constexpr int kD86ProgramRecordSize = 320;
constexpr int kD86MaxStreams = 30;
constexpr int kD86NameSize = 32;

struct D86Stream {
    uint32_t Pid = 0;
    uint32_t Type = 0;   // stream type
};

// Numbers in host order. The names are the bytes as read, zero-padded; a name of 32
// characters has no terminating zero. All 30 stream entries are kept, the unused ones as
// read, so an unchanged record goes back byte for byte.
struct D86ProgramRecord {
    uint32_t ProgramNumber = 0;
    uint32_t PmtPid = 0;
    uint32_t PcrPid = 0;
    uint8_t Name[kD86NameSize] = {};
    uint8_t ServiceName[kD86NameSize] = {};
    uint32_t StreamCount = 0;   // 0..kD86MaxStreams
    std::array<D86Stream, kD86MaxStreams> Streams {};
};

using D86ProgramBytes = std::array<uint8_t, kD86ProgramRecordSize>;
// The decoder reads the first kD86ProgramRecordSize bytes; false, and the record
// untouched, when fewer came or the stream count is above kD86MaxStreams.
extern const TRecordEncode<D86ProgramRecord, kD86ProgramRecordSize> EncodeD86ProgramRecord;
extern const TRecordDecode<D86ProgramRecord, kD86ProgramRecordSize> DecodeD86ProgramRecord;

// --- transport parameters of an output (0B, 0F) ------------------------------------------

constexpr int kD86OutTsParamsSize = 16;

struct D86OutTsParams {
    uint32_t StreamId = 0;           // transport stream id
    uint32_t OriginalNetworkId = 0;
    uint32_t Sdt = 0;                // 1 send, any other value not
    uint32_t NitInsert = 0;          // 1 enabled, any other value disabled
};

using D86OutTsBytes = std::array<uint8_t, kD86OutTsParamsSize>;
extern const TRecordEncode<D86OutTsParams, kD86OutTsParamsSize> EncodeD86OutTsParams;
extern const TRecordDecode<D86OutTsParams, kD86OutTsParamsSize> DecodeD86OutTsParams;

// --- transparent PIDs of an output (10, 11, 12) ------------------------------------------

struct D86TransparentPid {
    uint16_t OldPid = 0;   // the PID in the source
    uint16_t NewPid = 0;   // the PID it gets in the output
    friend bool operator==(const D86TransparentPid&, const D86TransparentPid&) = default;
};

// The list behind the echoed request: a count byte, then count entries of two big-endian
// PIDs. False, and *entries untouched, when the count runs past the bytes given.
bool DecodeD86TransparentList(std::span<const uint8_t> in, std::vector<D86TransparentPid>* entries);

// --- the device as a whole (18, 19, 1B) --------------------------------------------------

enum class D86Layout {
    ThreeCardsOf8,    // 3, then 2 1 1 three times
    OneCardOf8,       // 1, then 2 1 1
    ThreeCardsOf12,   // anything else
};

constexpr int kD86LayoutReplySize = 256;
// The layout the reply's first 40 (then 16) bytes name.
D86Layout DecodeD86Layout(std::span<const uint8_t> reply);

struct D86DeviceIp {
    uint32_t Address = 0;   // first octet in the most significant byte
    uint32_t Mask = 0;
};
constexpr int kD86DeviceIpSize = 8;
// Each as a 32-bit value least significant byte first (the fourth octet first).
extern const TRecordEncode<D86DeviceIp, kD86DeviceIpSize> EncodeD86DeviceIp;
extern const TRecordDecode<D86DeviceIp, kD86DeviceIpSize> DecodeD86DeviceIp;

// --- exchanges --------------------------------------------------------------------------
//
// card 1..3, out 1..12, input 1..14, slot 1..3 and index 1..255 travel as single bytes;
// a number out of range is not sent (NotSent). Every reply must begin with the request
// (or header) it answers. The outputs change only on Sent.

ExchangeResult D86ReadOutputMode(const Peer& peer, int card, int out, uint8_t* mode, int timeoutMs = kD86MulTimeoutMs);
ExchangeResult D86WriteOutputMode(const Peer& peer, int card, int out, uint8_t mode, int timeoutMs = kD86MulTimeoutMs);
ExchangeResult D86ReadSources(const Peer& peer, int card, int out, std::array<uint8_t, kD86Slots>* inputs,
                              int timeoutMs = kD86MulTimeoutMs);
ExchangeResult D86WriteSources(const Peer& peer, int card, int out, const std::array<uint8_t, kD86Slots>& inputs,
                               int timeoutMs = kD86MulTimeoutMs);
ExchangeResult D86SelectProgram(const Peer& peer, int card, int out, int slot, int index,
                                int timeoutMs = kD86MulTimeoutMs);
ExchangeResult D86RemoveProgram(const Peer& peer, int card, int out, int index, int timeoutMs = kD86MulTimeoutMs);
ExchangeResult D86ModifyProgram(const Peer& peer, int card, int out, int index, const D86ProgramRecord& record,
                                int timeoutMs = kD86MulTimeoutMs);
ExchangeResult D86ReadOutputPrgCount(const Peer& peer, int card, int out, int* count, int timeoutMs = kD86MulTimeoutMs);
ExchangeResult D86ReadOutputProgram(const Peer& peer, int card, int out, int index, D86ProgramRecord* record,
                                    int timeoutMs = kD86MulTimeoutMs);
ExchangeResult D86ParseInput(const Peer& peer, int card, int input, int timeoutMs = kD86ParseTimeoutMs);
ExchangeResult D86ReadInputPrgCount(const Peer& peer, int card, int input, int* count, int timeoutMs = kD86MulTimeoutMs);
ExchangeResult D86ReadInputProgram(const Peer& peer, int card, int input, int index, D86ProgramRecord* record,
                                   int timeoutMs = kD86MulTimeoutMs);
ExchangeResult D86ReadProgramSelected(const Peer& peer, int card, int out, int slot, int index, bool* selected,
                                      int timeoutMs = kD86MulTimeoutMs);

ExchangeResult D86ReadTransparent(const Peer& peer, int card, int out, int slot, std::vector<D86TransparentPid>* entries,
                                  int timeoutMs = kD86ListTimeoutMs);
ExchangeResult D86AddTransparent(const Peer& peer, int card, int out, int slot, const D86TransparentPid& entry,
                                 int timeoutMs = kD86ListTimeoutMs);
ExchangeResult D86DeleteTransparent(const Peer& peer, int card, int out, int slot, const D86TransparentPid& entry,
                                    int timeoutMs = kD86ListTimeoutMs);
ExchangeResult D86ReadOutTs(const Peer& peer, int card, int out, D86OutTsParams* params, int timeoutMs = kD86MulTimeoutMs);
ExchangeResult D86WriteOutTs(const Peer& peer, int card, int out, const D86OutTsParams& params,
                             int timeoutMs = kD86MulTimeoutMs);

ExchangeResult D86ReadDeviceIp(const Peer& peer, D86DeviceIp* ip, int timeoutMs = kD86DeviceIpTimeoutMs);
ExchangeResult D86WriteDeviceIp(const Peer& peer, const D86DeviceIp& ip, int timeoutMs = kD86DeviceIpTimeoutMs);
ExchangeResult D86ReadLayout(const Peer& peer, D86Layout* layout, int timeoutMs = kD86LayoutTimeoutMs);
