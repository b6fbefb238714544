#pragma once
// The channel settings of the IP decoder (type 0x59): picture and sound of each of its 12
// output channels, and the audio PID each decodes. The gateway pieces the decoder shares
// with the other IP gateways (IP inputs, service address, rates, program lists, selection
// table) are in IpGateway/IpGatewayRecord.h. Every exchange goes to the page's own device.
//
//   47 59 07            -> echo + 12 x 5 bytes (DecoderChParams)        1000 ms
//   47 59 08 ch + 5     -> must begin 47 59 08 ch                       3000 ms
//   47 59 11            -> echo + 12 bytes (audio selections)           1000 ms
//   47 59 12 ch p       -> echo + 12 bytes (audio selections)           1000 ms
//   47 59 13 ch         -> echo, count n, n x BE16 audio PIDs           1000 ms
#include "Gateway/IpGatewayRecord.h"
#include "z/namevalue.h"
#include "z/requests.h"

#include <array>
#include <cstdint>
#include <span>

constexpr uint8_t kIpDecoderType = 0x59;
constexpr int kIpDecoderTypeCode = 89;
constexpr int kDecoderChannels = 12;

constexpr int kDecoderChParamsSize = 5;
struct DecoderChParams {
    uint8_t AudioChannel = 0; // kDecoderAudioChannels
    uint8_t Volume = 0;       // 0..100
    uint8_t Brightness = 0;   // 0..100
    uint8_t Saturation = 0;   // 0..100
    uint8_t Contrast = 0;     // 0..100
    friend bool operator==(const DecoderChParams&, const DecoderChParams&) = default;
};
using DecoderChParamsBytes = std::array<uint8_t, kDecoderChParamsSize>;
// Element ch - 1 for output channel ch.
using DecoderChTable = std::array<DecoderChParams, kDecoderChannels>;
constexpr int kDecoderChTableSize = kDecoderChParamsSize * kDecoderChannels;

DecoderChParamsBytes EncodeDecoderChParams(const DecoderChParams& params);
bool DecodeDecoderChParams(std::span<const uint8_t> in, DecoderChParams* params);
bool DecodeDecoderChTable(std::span<const uint8_t> in, DecoderChTable* table);

inline constexpr TNameValue kDecoderAudioChannels[] = { { "Auto", 0 }, { "Left", 1 }, { "Right", 2 }, { "Stereo", 3 } };
constexpr int kDecoderLevelMin = 0;
constexpr int kDecoderLevelMax = 100;

// Per channel the position (from 1) of its selected audio PID, as the device reports it.
using AudioSelectTable = std::array<uint8_t, kDecoderChannels>;

// The audio PIDs the device offers for one channel; at most 128 are kept.
constexpr int kMaxAudioPids = 128;
struct AudioPidList {
    int Count = 0;
    std::array<uint16_t, kMaxAudioPids> Pids {};
};
// The reply to 47 59 13 ch: it must echo the request and carry every PID its count names
// (only the first 128 are kept). False, and *list untouched, otherwise.
bool DecodeAudioPidsReply(std::span<const uint8_t> reply, uint8_t channel, AudioPidList* list);

ExchangeResult IpDecoderReadChParams(const Peer& peer, DecoderChTable* table);
ExchangeResult IpDecoderWriteChParams(const Peer& peer, int channel, const DecoderChParams& params);
ExchangeResult IpDecoderReadAudioSelect(const Peer& peer, AudioSelectTable* table);
// The channel's audio PID at `position` (from 1) becomes the one it decodes; the device
// answers with all channels' selections.
ExchangeResult IpDecoderSelectAudio(const Peer& peer, int channel, int position, AudioSelectTable* table);
ExchangeResult IpDecoderReadAudioPids(const Peer& peer, int channel, AudioPidList* list);
