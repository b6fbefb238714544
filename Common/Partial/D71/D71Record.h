#pragma once
// The SPTS 4-in-1 encoders (0x71, and its twin 0x73): their parameter block of four
// channel records, the twins' code tables, and the page's exchanges. The channel fields
// and exchanges they share with the H.264 encoders are in H264EncoderRecord.h. No widgets
// here.
//
//   Get        47 t 01            -> 47 t 01 + block (448 bytes)       selected port, 1000 ms
//   Set        47 t 02 + block    -> a datagram beginning 47 t 02      selected port, 3000 ms
//   Monitor    47 t 03            -> 47 t 03 + five rates (LE32 kbit/s) page's port,  1000 ms
//   0x71 gain  47 71 08 c         -> 47 71 08 c + gain (LE32)          selected port,  500 ms
//              47 71 09 c gain    -> a datagram beginning 47 71 09 c   selected port,  500 ms
//   0x73 side  47 73 04 / 06 / 08 -> echo + ASI byte / filter byte / gain (LE32)
//              47 73 05 / 07 / 09 + value -> a datagram beginning with the header
//                                                                       page's port,   200 ms
#include "H264Encoder/H264EncoderRecord.h"
#include "z/recordcodec.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

constexpr int kD71Type = 0x71;
constexpr int kD73Type = 0x73;
constexpr int kD71ChRecordSize = 112;
constexpr int kD71ParamsSize = 448;
constexpr int kD71MonitorValues = 5;   // channels 1 to 4, then the total (0x73: the ASI output)
constexpr int kD71MonitorTimeoutMs = 1000;
constexpr int kD71MonitorReplyRoom = 120;
constexpr std::size_t kD71MonitorReplySize = 3 + 4 * kD71MonitorValues;   // the echo and the rates
constexpr int kD71GainTimeoutMs = 500;
constexpr int kD73SideTimeoutMs = 200;
constexpr uint8_t kD71CmdGetGain = 0x08;
constexpr uint8_t kD71CmdSetGain = 0x09;
constexpr uint8_t kD73CmdGetAsi = 0x04;
constexpr uint8_t kD73CmdSetAsi = 0x05;
constexpr uint8_t kD73CmdGetFilter = 0x06;
constexpr uint8_t kD73CmdSetFilter = 0x07;
constexpr uint8_t kD73CmdGetGain = 0x08;
constexpr uint8_t kD73CmdSetGain = 0x09;
constexpr int kD71GainMin = -11;
constexpr int kD71GainMax = 11;

// One channel of the SPTS encoders, 112 bytes.
struct D71ChRecord : H264ChCore {
    uint8_t Spare16[4] = {};        // the device's: back as the last Get brought them
    uint16_t OrgNetworkId = 0;
    uint16_t TransStreamId = 0;
    uint16_t OutPort = 0;
    uint32_t OutIp = 0;             // first octet most significant; network order on the wire
    uint32_t IpOutFlag = 0;         // 0x71: 1 on; 0x73: 0 on
};

struct D71Params {
    D71ChRecord Ch[kH264Channels] {};
};

using D71ChBytes = std::array<uint8_t, kD71ChRecordSize>;
using D71Bytes = std::array<uint8_t, kD71ParamsSize>;
// Each decoder reads the first bytes of its size; false, and the record untouched, when
// fewer came.
extern const TRecordEncode<D71ChRecord, kD71ChRecordSize> EncodeD71ChRecord;
extern const TRecordDecode<D71ChRecord, kD71ChRecordSize> DecodeD71ChRecord;
extern const TRecordEncode<D71Params, kD71ParamsSize> EncodeD71Params;
extern const TRecordDecode<D71Params, kD71ParamsSize> DecodeD71Params;

// --- code tables of the twins ----------------------------------------------------------

inline constexpr TNameValue kD71VideoInputModes[] = {
    { "CVBS", 0 }, { "SVideo", 1 }, { "YPbPr", 2 }, { "SDI", 3 }, { "HDMI", 4 } };
inline constexpr TNameValue kD71VideoFieldModes[] = { { "PAL", 1 }, { "NTSC", 2 } };
inline constexpr TNameValue kD73VideoFieldModes[] = { { "AUTO", 0 }, { "PAL", 1 }, { "NTSC", 2 } };
// The field mode's texts under a progressive-capable input: the codes stay those of PAL, NTSC.
inline constexpr TNameValue kD71FieldFrequencies[] = { { "50Hz", 1 }, { "60Hz", 2 } };
inline constexpr TNameValue kD71Resolutions[] = { { "1080I", 0 }, { "720P", 1 }, { "576I", 2 }, { "480I", 3 } };
inline constexpr TNameValue kD73Resolutions[] = {
    { "D1", 0 }, { "HD1", 1 }, { "SIF", 2 }, { "2/3D1", 3 }, { "3/4D1", 4 } };
inline constexpr TNameValue kD71AudioSamplingFreqs[] = { { "48 KHz", 0 } };
inline constexpr TNameValue kD73AudioSamplingFreqs[] = { { "48 KHz", 0 }, { "44.1KHz", 1 }, { "32KHz", 2 } };
inline constexpr TNameValue kD71AudioBitRates[] = { { "64", 0 },  { "96", 1 },  { "128", 2 },
                                                    { "192", 3 }, { "256", 4 }, { "384", 5 } };
inline constexpr TNameValue kD73AudioBitRates[] = { { "32", 0 },  { "64", 1 },  { "96", 2 },  { "128", 3 },
                                                    { "160", 4 }, { "192", 5 }, { "224", 6 }, { "256", 7 },
                                                    { "320", 8 }, { "384", 9 } };
inline constexpr TNameValue kD71AudioInputPorts[] = { { "RCA", 0 },     { "XLR", 1 },    { "AES/EBC", 2 },
                                                      { "HDMI", 3 },    { "SDICH0", 4 }, { "SDICH1", 5 } };
inline constexpr TNameValue kD71AsiNumbers[] = { { "1", 1 }, { "2", 2 }, { "3", 3 }, { "4", 4 } };

// --- exchanges ---------------------------------------------------------------------------

ExchangeResult D71ReadParams(const SelectedPeer& peer, uint8_t type, D71Params* params);
ExchangeResult D71WriteParams(const SelectedPeer& peer, uint8_t type, const D71Params& params);
// 0x71, channel 1..4: the reply must echo the 4-byte request and carry the gain.
ExchangeResult D71ReadChannelGain(const SelectedPeer& peer, uint8_t channel, int32_t* gain);
ExchangeResult D71WriteChannelGain(const SelectedPeer& peer, uint8_t channel, int32_t gain);
// 0x73: the ASI number and the null-packet filter (one byte each), the gain (LE32). A read
// takes only a reply that echoes the request and carries the whole value; *value is
// untouched otherwise.
ExchangeResult D73ReadByte(const Peer& peer, uint8_t command, int32_t* value);
ExchangeResult D73WriteByte(const Peer& peer, uint8_t command, uint8_t value);
ExchangeResult D73ReadGain(const Peer& peer, int32_t* gain);
ExchangeResult D73WriteGain(const Peer& peer, int32_t gain);

using D71Rates = std::array<uint32_t, kD71MonitorValues>;  // kbit/s
// The monitor reply: 47 t 03 and the five rates. False for a reply that does not echo the
// request or lacks a rate.
bool DecodeD71Monitor(std::span<const uint8_t> reply, uint8_t type, D71Rates* rates);
ExchangeResult D71ReadMonitor(const Peer& peer, uint8_t type, D71Rates* rates);
