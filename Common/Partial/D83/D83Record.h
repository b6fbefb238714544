#pragma once
// The ISDB-T modulator (type 0x83): its parameter record, its program list and per-layer
// PID pass lists, and every exchange of its page. Every exchange goes to the page's own
// address and port and waits 1000 ms; a reply counts only when it echoes the command.
// No widgets here: the page (D83Frame) shows the records, this file says what travels.
//
//   Get      47 83 03               -> 47 83 03 + record (84 bytes)
//   Set      47 83 04 + record      -> a datagram beginning 47 83 04
//   status   47 83 15               -> 47 83 15 + status word (little-endian)
//   parse    47 83 10               -> a datagram beginning 47 83 10
//   list     47 83 11               -> 47 83 11, SI-table layer, program count (LE32)
//   program  47 83 13 index(LE32)   -> 47 83 13 ..., the program record at byte 8
//   SI layer 47 83 12 code          -> a datagram beginning 47 83 12
//   layers   47 83 14 slot(LE32) code -> a datagram beginning 47 83 14
//   pass     47 83 16 layer         -> 47 83 16 layer, count (LE32), pairs
//            47 83 17 layer count pairs -> a datagram beginning 47 83 17 layer
#include "Terrestrial/TerrestrialRecord.h"
#include "z/namevalue.h"
#include "z/requests.h"
#include "z/scale.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

constexpr int kD83Type = 0x83;
constexpr int kD83ParamsSize = 84;
constexpr int kD83Layers = 3;
constexpr int kD83TimeoutMs = 1000;

// One hierarchical layer (A, B, C).
struct D83LayerParams {
    uint8_t PartialReception = 0;  // 1 on
    uint8_t InterleaveLen = 0;     // 0..3, its length depends on the transmission mode
    uint8_t CarrierMod = 0;        // 0 DQPSK .. 3 64QAM
    uint8_t CodeRate = 0;          // 0 1/2 .. 4 7/8
    uint8_t Segments = 0;          // the number itself
    uint8_t Reserved[3] = {};
};

// Little-endian. The status word and the SFN values the device reports (SIP information,
// output power) are never written from the controls: Set sends them back as read.
struct D83Params {
    uint16_t Status = 0;            // lamps, also refreshed by the status poll
    uint8_t TsInput = 0;            // 0 HP .. 3 auto LP
    uint8_t NetMode = 0;            // 0 MFN TS, 1 MFN BTS, 2 SFN
    int16_t SfnSipInfo = 0;
    uint16_t SfnBroadcastAddr = 0;
    uint32_t SfnDelay = 0;          // 0.1 us
    int32_t SfnFreqOffset = 0;
    uint16_t SfnOutputPower = 0;    // bit 15: power control on, bits 0..14 the power
    uint8_t Reserved18[2] = {};
    int32_t SfnManualOffset = 0;    // 1/10000 of the shown value
    uint8_t Reserved24[4] = {};
    uint8_t RefClock = 0;           // 0 inter, 1 exter, 2 auto
    uint8_t TransMode = 0;          // 1 2k .. 3 8k
    uint8_t GuardInterval = 0;      // 0 1/32 .. 3 1/4
    uint8_t Reserved31[4] = {};
    uint8_t DemuxEnable = 0;
    D83LayerParams Layer[kD83Layers];
    uint32_t RfFreq = 0;            // Hz
    uint8_t RfAtt = 0;              // 0.1 dB
    uint8_t Reserved65[3] = {};
    uint32_t IfFreq = 0;            // Hz
    uint32_t IfAtt = 0;             // 0.1 dB
    uint8_t ModuOn = 0;
    uint8_t SpecInvert = 0;
    uint8_t LinearDpd = 0;
    uint8_t NonLinearDpd = 0;
    uint8_t InsertNit = 0;
    uint8_t Reserved81[3] = {};
};

using D83Bytes = std::array<uint8_t, kD83ParamsSize>;
D83Bytes EncodeD83Params(const D83Params& params);
// From the first kD83ParamsSize bytes; false, and *params untouched, when fewer came.
bool DecodeD83Params(std::span<const uint8_t> in, D83Params* params);

// Get 47 83 03 through the shared parameter exchange (ReadParams); Set goes to the page's
// own port, so it has a routine of its own.
inline constexpr TParamCodec<D83Params, kD83ParamsSize> kD83Codec { { kD83Type, 0x03, 0x04 }, EncodeD83Params,
                                                                   DecodeD83Params };

// --- lists: text shown, code on the wire ------------------------------------------------

inline constexpr TNameValue kD83TsInputs[] = { { "HP", 0 }, { "LP", 1 }, { "auto HP", 2 }, { "auto LP", 3 } };
inline constexpr TNameValue kD83NetModes[] = { { "MFN TS", 0 }, { "MFN BTS", 1 }, { "SFN", 2 } };
constexpr int kD83NetModeMfnTs = 0;
inline constexpr TNameValue kD83RefClocks[] = { { "inter", 0 }, { "exter", 1 }, { "auto", 2 } };
inline constexpr TNameValue kD83TransModes[] = { { "2k(mode 1)", 1 }, { "4k(mode 2)", 2 }, { "8k(mode 3)", 3 } };
// Guard intervals and code rates are those of DVB-T.
inline constexpr auto& kD83GuardIntervals = kDvbtGuardIntervals;
inline constexpr TNameValue kD83CarrierMods[] = { { "DQPSK", 0 }, { "QPSK", 1 }, { "16QAM", 2 }, { "64QAM", 3 } };
inline constexpr auto& kD83CodeRates = kDvbtCodeRates;
inline constexpr TNameValue kD83SiTableLayers[] = {
    { "Layer A", 1 }, { "Layer B", 2 }, { "Layer C", 3 }, { "Layer ALL", 4 } };
// The interleave lengths of a transmission mode (the code travels, the text is the length
// in that mode); empty for a mode the device does not define.
std::span<const TNameValue> D83InterleaveOptions(int transMode);
// The segment numbers a layer offers: A 1..13, B 0..12, C 0..11.
int D83FirstSegment(int layer);
int D83LastSegment(int layer);
constexpr int kD83SegmentTotal = 13;

constexpr TUnitScale kD83FreqScale { 1000000 };  // Hz in the record, MHz in the edits
constexpr TUnitScale kD83AttScale { 10 };        // 0.1 dB in the record, dB in the edits
constexpr TUnitScale kD83SfnScale { 10000 };     // delay and manual offset
constexpr double kD83RfFreqMin = 110, kD83RfFreqMax = 870, kD83FreqStep = 0.000001;
constexpr double kD83IfFreqMin = 10, kD83IfFreqMax = 300;
constexpr double kD83RfAttMin = 0, kD83RfAttMax = 16, kD83RfAttStep = 0.1;
constexpr double kD83IfAttMin = 0, kD83IfAttMax = 31, kD83IfAttStep = 1;

// --- the program list -------------------------------------------------------------------

constexpr int kD83ProgramSlots = 64;
constexpr int kD83ProgramSize = 120;
constexpr int kD83MaxStreams = 10;
constexpr int kD83NameSize = 68;

struct D83Stream {
    uint16_t Type = 0;
    uint16_t Pid = 0;
};

struct D83ProgramRecord {
    uint16_t ProgramNumber = 0;
    uint16_t PmtPid = 0;
    uint16_t PcrPid = 0;
    uint8_t Reserved6[2] = {};
    D83Stream Streams[kD83MaxStreams];
    uint8_t StreamCount = 0;        // at most 10
    uint8_t LayerCode = 0;          // 0..7, see D83LayerSuffix
    uint8_t Reserved50[2] = {};
    uint8_t Name[kD83NameSize] = {};  // up to the first zero, at most 68 bytes
};

// From the first kD83ProgramSize bytes; false, and *program untouched, when fewer came or
// the stream count exceeds the record's ten slots.
bool DecodeD83Program(std::span<const uint8_t> in, D83ProgramRecord* program);

// Layer codes: the layers a program travels in, as check marks A, B, C.
struct D83LayerSet {
    bool A = false;
    bool B = false;
    bool C = false;
};
// "->Layer A,C" for 5; "" for a code above 7.
const char* D83LayerSuffix(int code);
// The boxes a code ticks (none above 7) and the code of ticked boxes.
D83LayerSet D83LayersOfCode(int code);
int D83CodeOfLayers(const D83LayerSet& layers);

// The header of the list: the SI-table layer code and the program count.
struct D83ProgramListHeader {
    uint8_t SiTableLayer = 0;
    uint32_t Count = 0;
};

// The reply to 47 83 11 (from its first byte); false, *header untouched, when it is too
// short or counts more programs than the 64 slots.
bool DecodeD83ListHeader(std::span<const uint8_t> reply, D83ProgramListHeader* header);

// --- PID pass lists ---------------------------------------------------------------------

struct D83PidPair {
    uint16_t OldPid = 0;
    uint16_t NewPid = 0;
};
// A 1024-byte datagram holds 254 pairs behind 8 bytes of header and count.
constexpr int kD83MaxPassPairs = 254;

// The reply to 47 83 16 (from its first byte): count at byte 4, pairs from byte 8. False,
// *pairs untouched, when the count claims more pairs than came or than a datagram holds.
bool DecodeD83PassList(std::span<const uint8_t> reply, std::vector<D83PidPair>* pairs);

// --- exchanges --------------------------------------------------------------------------

ExchangeResult D83ReadParams(const Peer& peer, D83Params* params);
ExchangeResult D83WriteParams(const Peer& peer, const D83Params& params);
ExchangeResult D83ReadStatus(const Peer& peer, uint16_t* status);
ExchangeResult D83Parse(const Peer& peer);
// ShortReply when the count exceeds the 64 slots.
ExchangeResult D83ReadListHeader(const Peer& peer, D83ProgramListHeader* header);
// The program of index 0..count-1; ShortReply when the reply does not hold the whole
// record or the record does not decode.
ExchangeResult D83ReadProgram(const Peer& peer, uint32_t index, D83ProgramRecord* program);
ExchangeResult D83WriteSiTableLayer(const Peer& peer, int code);
ExchangeResult D83WriteProgramLayers(const Peer& peer, int slot, int code);
// Layer 1..3. ShortReply when the count claims more pairs than came or than a datagram
// holds; *pairs untouched unless it succeeded.
ExchangeResult D83ReadPassList(const Peer& peer, int layer, std::vector<D83PidPair>* pairs);
// NotSent for more than 254 pairs.
ExchangeResult D83WritePassList(const Peer& peer, int layer, std::span<const D83PidPair> pairs);
