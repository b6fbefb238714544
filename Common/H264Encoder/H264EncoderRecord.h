#pragma once
// What the H.264 4-in-1 encoders (0x66, 0x87) and the SPTS 4-in-1 encoders (0x71, 0x73)
// share on the wire: the channel fields at the same offsets, the block's Get and Set
// (47 t 01, 47 t 02), the monitor request (47 t 03), and the echo-checked reads and
// writes of one byte. Each family lays out its own block (D66Record.h, D71Record.h).
#include "z/bytes.h"
#include "z/namevalue.h"
#include "z/requests.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

constexpr int kH264Channels = 4;
constexpr int kH264NameSize = 21;

constexpr uint8_t kH264CmdGetParams = 0x01;
constexpr uint8_t kH264CmdSetParams = 0x02;
constexpr uint8_t kH264CmdMonitor = 0x03;
constexpr int kH264GetTimeoutMs = 1000;
constexpr size_t kH264EchoSize = 3;  // 47 t command at the head of a reply

// Limits of the channel fields and of the output's words.
constexpr int kH264VideoLevelMax = 255;     // brightness, contrast, saturation
constexpr int kH264HueMin = -128;
constexpr int kH264HueMax = 127;
constexpr int kH264VideoBitRateMax = 20000; // kbit/s
constexpr uint32_t kH264PidMax = 0xFFFF;    // the field's width
constexpr uint32_t kH264WordMax = 0xFFFF;   // program number, port, ids

// The channel fields every H.264 and SPTS 4-in-1 encoder has at the same offsets
// (little-endian): 0-15 and 20-97 of a channel record. Codes are those of the twin's
// tables; the device's unknown codes stay here untouched.
struct H264ChCore {
    uint32_t VideoInputMode = 0;
    uint32_t AudioInputPort = 0;
    uint32_t Resolution = 0;
    uint32_t VideoFieldMode = 0;
    // bytes 16-19 differ between the families
    uint32_t BitrateCtrlMode = 0;   // 0 CBR, 1 VBR
    uint32_t VideoBitRate = 0;      // kbit/s
    uint32_t AudioBitRate = 0;
    uint32_t AudioSamplingFreq = 0;
    uint32_t AudioLayer = 0;
    uint32_t AudioEsMode = 0;
    uint8_t Brightness = 0;
    uint8_t Contrast = 0;
    uint8_t Saturation = 0;
    uint8_t Hue = 0;                // two's complement, -128..127
    uint8_t ProviderName[kH264NameSize] = {};  // zero-padded, no terminator when full
    uint8_t ProgramName[kH264NameSize] = {};
    uint16_t PmtPid = 0;
    uint16_t VideoPid = 0;
    uint16_t AudioPid = 0;
    uint16_t PcrPid = 0;
};

// Bytes 0-15 of a channel record.
constexpr auto H264ChHeadFields = [](auto& c, auto& ch) {
    FieldLe32(c, ch.VideoInputMode);
    FieldLe32(c, ch.AudioInputPort);
    FieldLe32(c, ch.Resolution);
    FieldLe32(c, ch.VideoFieldMode);
};
// Bytes 20-97 of a channel record.
constexpr auto H264ChBodyFields = [](auto& c, auto& ch) {
    FieldLe32(c, ch.BitrateCtrlMode);
    FieldLe32(c, ch.VideoBitRate);
    FieldLe32(c, ch.AudioBitRate);
    FieldLe32(c, ch.AudioSamplingFreq);
    FieldLe32(c, ch.AudioLayer);
    FieldLe32(c, ch.AudioEsMode);
    FieldU8(c, ch.Brightness);
    FieldU8(c, ch.Contrast);
    FieldU8(c, ch.Saturation);
    FieldU8(c, ch.Hue);
    FieldBytes(c, ch.ProviderName);
    FieldBytes(c, ch.ProgramName);
    FieldLe16(c, ch.PmtPid);
    FieldLe16(c, ch.VideoPid);
    FieldLe16(c, ch.AudioPid);
    FieldLe16(c, ch.PcrPid);
};

// --- the block: Get and Set at the selected device's port --------------------------------

// 47 t 01; the reply must echo the request and carry the whole block, which goes to block.
ExchangeResult H264ReadBlock(const SelectedPeer& peer, uint8_t type, std::span<uint8_t> block);
// 47 t 02 + block; the reply must echo the header.
ExchangeResult H264WriteBlock(const SelectedPeer& peer, uint8_t type, std::span<const uint8_t> block);

// The family's block of Size bytes laid out by fields: *params untouched unless the whole
// block came.
template <size_t Size, class Params, class Fields>
ExchangeResult H264ReadParams(const SelectedPeer& peer, uint8_t type, Params* params, Fields fields)
{
    std::array<uint8_t, Size> block;
    const ExchangeResult result = H264ReadBlock(peer, type, block);
    if (result)
        DecodeRecord(block, Size, params, fields);
    return result;
}

template <size_t Size, class Params, class Fields>
ExchangeResult H264WriteParams(const SelectedPeer& peer, uint8_t type, const Params& params, Fields fields)
{
    return H264WriteBlock(peer, type, EncodeRecord<Size>(params, fields));
}

// --- one byte beside the block -----------------------------------------------------------

// 47 t command; the reply must echo the request and carry the byte; *value untouched
// otherwise.
ExchangeResult H264ReadByte(const Peer& peer, uint8_t type, uint8_t command, int timeoutMs, uint8_t* value);
// 47 t command value; the reply must echo 47 t command.
ExchangeResult H264WriteByte(const Peer& peer, uint8_t type, uint8_t command, uint8_t value, int timeoutMs);

// --- the monitor at the page's own port ----------------------------------------------------

// The monitor request 47 t 03, which its reply repeats.
std::array<uint8_t, kH264EchoSize> H264MonitorRequest(uint8_t type);
// 47 t 03, the reply into room: it must repeat the request and hold `length` bytes
// (WrongEcho, ShortReply), and decode must take it (ShortReply otherwise).
ExchangeResult H264ReadMonitor(const Peer& peer, uint8_t type, std::span<uint8_t> room, int timeoutMs,
                               std::size_t length, const std::function<bool(std::span<const uint8_t>)>& decode);
