#pragma once
// Records and exchanges of the IP QAM modulator (type 0x86): a chassis of up to three
// cards, each with fourteen IP inputs and twelve QAM outputs in three groups of four.
// Every multi-byte number of this family travels big-endian; IPv4 addresses are therefore
// in network byte order. No widgets here: the card views (D86OutputFrame, D86InputFrame)
// show the records, this file says what travels.
//
// Every request goes to the device page's own address and port (D86CardLink), never to
// the port of the device selected in the tree. Header: 47 86 command, then card 1..3 and,
// as the command needs, a group, an output, an input, a source slot or a program index.
// Every reply must begin with the request's header; a reply that does not is no reply.
//
//   01 card group          -> echo + D86QamOutParams (52)     500 ms
//   02 card group + record -> echo of the 5-byte header       500 ms
//   03 card input          -> echo + D86InputParams (16)      500 ms
//   04 card input + record -> echo of the 5-byte header       500 ms
//   05 card                -> echo + 14 input status entries  500 ms
//   06 card                -> echo + 12 output status entries 500 ms
#include "z/namevalue.h"
#include "z/recordcodec.h"
#include "z/requests.h"
#include "z/scale.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

constexpr int kD86Type = 0x86;

constexpr int kD86Cards = 3;
constexpr int kD86GroupsPerCard = 3;
constexpr int kD86OutputsPerGroup = 4;
constexpr int kD86OutputsPerCard = kD86GroupsPerCard * kD86OutputsPerGroup;
constexpr int kD86InputsPerCard = 14;

// The family's command map (byte 2 of every request).
constexpr uint8_t kD86CmdGetQamOut = 0x01;        // QAM parameters of one output group
constexpr uint8_t kD86CmdSetQamOut = 0x02;
constexpr uint8_t kD86CmdGetInput = 0x03;         // one IP input
constexpr uint8_t kD86CmdSetInput = 0x04;
constexpr uint8_t kD86CmdInputStatus = 0x05;      // status of the 14 IP inputs
constexpr uint8_t kD86CmdOutputStatus = 0x06;     // status of the 12 QAM outputs
constexpr uint8_t kD86CmdGetOutputMode = 0x07;    // pass-through or multiplexing of an output
constexpr uint8_t kD86CmdSetOutputMode = 0x08;
constexpr uint8_t kD86CmdGetSources = 0x09;       // the three sources bound to an output
constexpr uint8_t kD86CmdSetSources = 0x0A;
constexpr uint8_t kD86CmdGetTransport = 0x0B;     // transport parameters of an output
constexpr uint8_t kD86CmdSelectProgram = 0x0C;    // a program into an output
constexpr uint8_t kD86CmdRemoveProgram = 0x0D;
constexpr uint8_t kD86CmdModifyProgram = 0x0E;
constexpr uint8_t kD86CmdSetTransport = 0x0F;
constexpr uint8_t kD86CmdGetTransparent = 0x10;   // transparent-transmission entries
constexpr uint8_t kD86CmdAddTransparent = 0x11;
constexpr uint8_t kD86CmdDeleteTransparent = 0x12;
constexpr uint8_t kD86CmdOutputPrgCount = 0x13;   // program count of an output
constexpr uint8_t kD86CmdOutputProgram = 0x14;    // one program of an output
constexpr uint8_t kD86CmdParseInput = 0x15;       // parse the programs of an input
constexpr uint8_t kD86CmdInputPrgCount = 0x16;
constexpr uint8_t kD86CmdInputProgram = 0x17;
constexpr uint8_t kD86CmdGetDeviceIp = 0x18;      // the device's own address and mask
constexpr uint8_t kD86CmdSetDeviceIp = 0x19;
constexpr uint8_t kD86CmdProgramSelected = 0x1A;  // whether a source's program feeds an output
constexpr uint8_t kD86CmdHardwareLayout = 0x1B;

// What the card views wait for each reply.
constexpr int kD86ReplyTimeoutMs = 500;

// The groups of four outputs, numbered across the whole device: caption n (1..9) names
// outputs 4n-3 to 4n. Card c's group g is caption 3 x (c - 1) + g while the device has
// three cards of twelve outputs.
inline constexpr const char* kD86GroupCaptions[] = {
    "CH1-CH4", "CH5-CH8", "CH9-CH12", "CH13-CH16", "CH17-CH20",
    "CH21-CH24", "CH25-CH28", "CH29-CH32", "CH33-CH36" };
constexpr int kD86GroupCaptionCount = 9;
// Caption n (1..9); an empty text for any other number.
const char* D86GroupCaption(int n);

// --- the QAM parameters of one output group (commands 01, 02) ---------------------------

constexpr int kD86QamOutParamsSize = 52;

// Thirteen unsigned 32-bit values, big-endian, in this order. Codes the lists do not know
// are kept here and go back as they came.
struct D86QamOutParams {
    uint32_t Constellation = 0;   // 0 16QAM .. 4 256QAM
    uint32_t SymbolRate = 0;      // ksym/s
    uint32_t Frequency = 0;       // start frequency, kHz
    uint32_t Bandwidth = 0;       // kHz: 6000, 8000
    uint32_t RollOff = 0;         // 0 0.12, 1 0.13, 2 0.15, 3 0.18
    uint32_t Switch[kD86OutputsPerGroup] = {};  // per output of the group: 1 on, 0 off
    uint32_t Gain[kD86OutputsPerGroup] = {};    // per output: n means -0.5 x n dB, n 0..32
};

using D86QamOutBytes = std::array<uint8_t, kD86QamOutParamsSize>;
// The decoder reads the first kD86QamOutParamsSize bytes of in; false, and the record
// untouched, when fewer are given.
extern const TRecordEncode<D86QamOutParams, kD86QamOutParamsSize> EncodeD86QamOutParams;
extern const TRecordDecode<D86QamOutParams, kD86QamOutParamsSize> DecodeD86QamOutParams;

inline constexpr TNameValue kD86Constellations[] = {
    { "16QAM", 0 }, { "32QAM", 1 }, { "64QAM", 2 }, { "128QAM", 3 }, { "256QAM", 4 } };
inline constexpr TNameValue kD86Bandwidths[] = { { "6MHz", 6000 }, { "8MHz", 8000 } };
inline constexpr TNameValue kD86RollOffs[] = { { "0.12", 0 }, { "0.13", 1 }, { "0.15", 2 }, { "0.18", 3 } };
// Gain codes 0..32; code n is -0.5 x n dB.
constexpr int kD86GainCodes = 33;
constexpr double kD86GainStepDb = -0.5;

constexpr TUnitScale kD86SymbolRateScale { 1000 };  // ksym/s in the record, Msym/s in the edit
constexpr TUnitScale kD86FrequencyScale { 1000 };   // kHz in the record, MHz in the edit
constexpr TUnitScale kD86RateScale { 1000 };        // kbit/s in the status, Mbit/s shown

// --- one IP input (commands 03, 04) -----------------------------------------------------

constexpr int kD86InputParamsSize = 16;

struct D86InputParams {
    uint32_t Port = 0;        // UDP port the input receives on
    uint32_t Address = 0;     // IPv4, first octet in the most significant byte
    uint32_t Multicast = 0;   // 1 joins the group, 0 not
    uint32_t Mode = 0;        // 0 pll, 1 bypass
};

using D86InputBytes = std::array<uint8_t, kD86InputParamsSize>;
// The decoder reads the first kD86InputParamsSize bytes of in; false, and the record
// untouched, when fewer are given.
extern const TRecordEncode<D86InputParams, kD86InputParamsSize> EncodeD86InputParams;
extern const TRecordDecode<D86InputParams, kD86InputParamsSize> DecodeD86InputParams;

inline constexpr TNameValue kD86InputModes[] = { { "pll", 0 }, { "bypass", 1 } };
// A multicast group address: the operator's first octet is held to 224..239.
constexpr uint8_t kD86MulticastFirstOctetMin = 224;
constexpr uint8_t kD86MulticastFirstOctetMax = 239;

// --- status tables (commands 05, 06) ----------------------------------------------------

constexpr int kD86OutputStatusEntrySize = 16;
constexpr int kD86InputStatusEntrySize = 24;
// The replies' whole length, header included, as the device sends them at most.
constexpr int kD86OutputStatusReplyRoom = 1216;
constexpr int kD86InputStatusReplyRoom = 1360;
// The buffer gauge of an input runs from empty to this fill.
constexpr uint32_t kD86BufferFull = 16384;

struct D86OutputStatusEntry {
    uint32_t Frequency = 0;   // kHz
    uint32_t Overflow = 0;    // not 0: overflow
    uint32_t BitRate = 0;     // effective, kbit/s
    uint32_t Unused = 0;
};

struct D86InputStatusEntry {
    uint32_t IpLocked = 0;       // not 0: locked
    uint32_t TsLocked = 0;       // not 0: locked
    uint32_t Overflow = 0;       // not 0: overflow
    uint32_t BufferFill = 0;     // 0..kD86BufferFull
    uint32_t EffectiveRate = 0;  // kbit/s
    uint32_t TotalRate = 0;      // kbit/s
};

// A status table as far as the reply held it: Count entries from the first (output 1 of
// group 1, or input 1), each complete. A shorter reply gives fewer entries, never a
// guess at the others.
struct D86OutputStatus {
    int Count = 0;
    std::array<D86OutputStatusEntry, kD86OutputsPerCard> Entry {};
};
struct D86InputStatus {
    int Count = 0;
    std::array<D86InputStatusEntry, kD86InputsPerCard> Entry {};
};

// The table behind the echoed header: every whole entry it holds, up to the card's
// number; a part entry at the end is not taken.
D86OutputStatus DecodeD86OutputStatus(std::span<const uint8_t> table);
D86InputStatus DecodeD86InputStatus(std::span<const uint8_t> table);

// The status entry of output 1..4 of group 1..3 of a card.
constexpr int D86OutputStatusIndex(int group, int output)
{
    return kD86OutputsPerGroup * (group - 1) + (output - 1);
}

// --- exchanges --------------------------------------------------------------------------
//
// card 1..3, group 1..3, input 1..14 travel as single bytes; a number out of range is not
// sent (NotSent). The outputs change only on Sent.

// 47 86 01 card group; the reply must echo the five bytes and carry the whole record.
ExchangeResult D86ReadQamOut(const Peer& peer, int card, int group, D86QamOutParams* params,
                             int timeoutMs = kD86ReplyTimeoutMs);
// 47 86 02 card group + record; the reply must begin with those five bytes.
ExchangeResult D86WriteQamOut(const Peer& peer, int card, int group, const D86QamOutParams& params,
                              int timeoutMs = kD86ReplyTimeoutMs);
// 47 86 03 card input; the reply must echo the five bytes and carry the whole record.
ExchangeResult D86ReadInput(const Peer& peer, int card, int input, D86InputParams* params,
                            int timeoutMs = kD86ReplyTimeoutMs);
// 47 86 04 card input + record; the reply must begin with those five bytes.
ExchangeResult D86WriteInput(const Peer& peer, int card, int input, const D86InputParams& params,
                             int timeoutMs = kD86ReplyTimeoutMs);
// 47 86 06 card; the reply must echo the four bytes. *status holds the entries it carried
// (possibly none).
ExchangeResult D86ReadOutputStatus(const Peer& peer, int card, D86OutputStatus* status,
                                   int timeoutMs = kD86ReplyTimeoutMs);
// 47 86 05 card; as the output status.
ExchangeResult D86ReadInputStatus(const Peer& peer, int card, D86InputStatus* status,
                                  int timeoutMs = kD86ReplyTimeoutMs);
