#pragma once
// The H.264 4-in-1 encoders (0x66 standard definition, 0x87 high definition): their
// parameter block of four channel records and the common output part, the code tables of
// both twins, and the page's exchanges. The channel fields and exchanges the SPTS encoders
// (0x71, 0x73) share are in H264EncoderRecord.h. No widgets here: D66EncoderFrame and
// D66EncoderChFrame show the block.
//
//   Get       47 t 01            -> 47 t 01 + block (435 bytes)      selected port, 1000 ms
//   Set       47 t 02 + block    -> a datagram beginning 47 t 02     selected port, 3000 ms
//   TTL get   47 t 08            -> 47 t 08 ttl                      selected port,  500 ms
//   TTL set   47 t 09 ttl        -> a datagram beginning 47 t 09     selected port,  500 ms
//   Monitor   47 t 03            -> 47 t 03, count, packets/s (BE16)  page's port,   9000 ms
// The program multiplex commands are the multiplex tab's (MulHelper/MulExchange.h).
#include "H264Encoder/H264EncoderRecord.h"
#include "z/recordcodec.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

constexpr int kD66Type = 0x66;
constexpr int kD87Type = 0x87;
constexpr int kD66ChRecordSize = 104;
constexpr int kD66ParamsSize = 435;

constexpr uint8_t kD66CmdGetTtl = 0x08;
constexpr uint8_t kD66CmdSetTtl = 0x09;
constexpr int kD66TtlTimeoutMs = 500;
constexpr int kD66MonitorTimeoutMs = 9000;
constexpr int kD66MonitorReplyRoom = 1024;
constexpr std::size_t kD66MonitorReplyMin = 6;   // the echo, the count and the rate

// One channel of the H.264 encoders, 104 bytes.
struct D66ChRecord : H264ChCore {
    uint8_t Reserved16[2] = {};     // the device's: back as the last Get brought them
    uint16_t ProgramNumber = 0;
    uint8_t Reserved98[2] = {};
    uint32_t MuxFlag = 0;           // channel multiplexed, non-zero on
};

// The whole block, channel 1 first, 435 bytes.
struct D66Params {
    D66ChRecord Ch[kH264Channels] {};
    uint32_t OutputBitRate = 0;     // kbit/s
    uint32_t IpOutDisabled = 0;     // 0 output on, non-zero off
    uint32_t OutIp = 0;             // first octet most significant; network order on the wire
    uint16_t OutPort = 0;
    uint16_t OrgNetworkId = 0;
    uint16_t TransStreamId = 0;
    uint8_t SdtDisabled = 0;        // 0 SDT inserted, non-zero not
};

using D66ChBytes = std::array<uint8_t, kD66ChRecordSize>;
using D66Bytes = std::array<uint8_t, kD66ParamsSize>;
// Each decoder reads the first bytes of its size; false, and the record untouched, when
// fewer came.
extern const TRecordEncode<D66ChRecord, kD66ChRecordSize> EncodeD66ChRecord;
extern const TRecordDecode<D66ChRecord, kD66ChRecordSize> DecodeD66ChRecord;
extern const TRecordEncode<D66Params, kD66ParamsSize> EncodeD66Params;
extern const TRecordDecode<D66Params, kD66ParamsSize> DecodeD66Params;

// --- code tables of the twins (text shown, code on the wire) ---------------------------
// The lists every H.264 and SPTS channel shows alike are in EncoderParts/H264ChLists.h.

inline constexpr TNameValue kD66VideoInputModes[] = { { "CVBS", 0 }, { "SDI", 3 } };
inline constexpr TNameValue kD87VideoInputModes[] = { { "HDMI", 4 } };
inline constexpr TNameValue kD66VideoFieldModes[] = { { "AUTO", 0 }, { "PAL", 1 }, { "NTSC", 2 } };
inline constexpr TNameValue kD87VideoFieldModes[] = { { "50Hz", 0 }, { "60Hz", 1 } };
inline constexpr TNameValue kD66Resolutions[] = { { "576I", 2 }, { "480I", 3 } };
inline constexpr TNameValue kD87Resolutions[] = { { "1080I", 0 }, { "720P", 1 } };
inline constexpr TNameValue kD66AudioSamplingFreqs[] = { { "48 KHz", 0 } };
inline constexpr TNameValue kD87AudioSamplingFreqs[] = { { "48 KHz", 0 }, { "44.1 KHz", 1 }, { "32 KHz", 2 } };
inline constexpr TNameValue kD66AudioBitRates[] = { { "64 Kbps", 0 },  { "96 Kbps", 1 },  { "128 Kbps", 2 },
                                                    { "192 Kbps", 3 }, { "256 Kbps", 4 }, { "384 Kbps", 5 } };
inline constexpr TNameValue kD66AudioInputPorts[] = { { "RCA", 0 } };

// --- the output bit rate's limits (the channel fields': H264EncoderRecord.h) ---------------

constexpr int kD66OutputBitRateMax = 299000;
constexpr int kD87OutputBitRateMax = 99999;

// --- exchanges: Get, Set and the time-to-live go to the selected device's port -----------

// 47 t 01; *params untouched unless the reply echoed the request and carried the block.
ExchangeResult D66ReadParams(const SelectedPeer& peer, uint8_t type, D66Params* params);
// 47 t 02 + block; the reply must echo the header.
ExchangeResult D66WriteParams(const SelectedPeer& peer, uint8_t type, const D66Params& params);
// 47 t 08; the reply must echo the request and carry the byte; *ttl untouched otherwise.
ExchangeResult D66ReadTtl(const SelectedPeer& peer, uint8_t type, uint8_t* ttl);
// 47 t 09 ttl; the reply must echo 47 t 09.
ExchangeResult D66WriteTtl(const SelectedPeer& peer, uint8_t type, uint8_t ttl);

struct D66Monitor {
    int ProgramCount = 0;
    int RateKbps = 0;  // TS packets per second x 188 x 8 / 1000, remainder dropped
};
// The monitor reply: 47 t 03, the program count, the packets per second big-endian.
// False, and *monitor untouched, for a reply that does not echo the request or stops
// before the end of the rate.
bool DecodeD66Monitor(std::span<const uint8_t> reply, uint8_t type, D66Monitor* monitor);
// 47 t 03 to the page's own port.
ExchangeResult D66ReadMonitor(const Peer& peer, uint8_t type, D66Monitor* monitor);
