/*
 * Converts the decoder's channel settings and audio PID lists between bytes and structs, and runs
 * the exchanges that carry them and the audio selections. Each exchange function supplies a
 * command and its arguments to a shared transport helper, and the reply goes through a decoder or
 * straight into a table of bytes. No state is kept between calls.
 */
#include "Partial/IpDecoder/IpDecoderRecord.h"

#include "z/bytes.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint8_t kLead = 0x47;
constexpr uint8_t kCmdReadChParams = 0x07;
constexpr uint8_t kCmdWriteChParams = 0x08;
constexpr uint8_t kCmdReadAudioSelect = 0x11;
constexpr uint8_t kCmdSelectAudio = 0x12;
constexpr uint8_t kCmdReadAudioPids = 0x13;
constexpr int kAudioPidsRoom = 1024;

// One field list serves both directions: c is the writer when encoding and the reader when
// decoding. The order of the calls is the order of the five bytes on the wire.
constexpr auto ChParamsFields = [](auto& c, auto& p) {
    FieldU8(c, p.AudioChannel);
    FieldU8(c, p.Volume);
    FieldU8(c, p.Brightness);
    FieldU8(c, p.Saturation);
    FieldU8(c, p.Contrast);
};

} // namespace

DecoderChParamsBytes EncodeDecoderChParams(const DecoderChParams& params)
{
    return EncodeRecord<kDecoderChParamsSize>(params, ChParamsFields);
}

bool DecodeDecoderChParams(std::span<const uint8_t> in, DecoderChParams* params)
{
    return DecodeRecord(in, kDecoderChParamsSize, params, ChParamsFields);
}

bool DecodeDecoderChTable(std::span<const uint8_t> in, DecoderChTable* table)
{
    ByteReader r = RecordReader(in, kDecoderChTableSize);
    // Filled apart from *table, so a short input leaves the caller's table as it was.
    DecoderChTable copy;
    for (DecoderChParams& params : copy)
        ChParamsFields(r, params);
    if (!r.Ok())
        return false;
    *table = copy;
    return true;
}

bool DecodeAudioPidsReply(std::span<const uint8_t> reply, uint8_t channel, AudioPidList* list)
{
    // The four echoed bytes plus the count make 5, the least a usable reply can have.
    const uint8_t echo[] = { kLead, kIpDecoderType, kCmdReadAudioPids, channel };
    if (CheckAnswer(reply, echo, sizeof echo + 1) != ExchangeStatus::Sent)
        return false;
    ByteReader r(reply);
    r.Skip(sizeof echo);
    const int count = r.U8();
    AudioPidList copy;
    // PIDs past the 128th are still read, so that r.Ok() covers the whole list: a count of 200
    // needs 400 bytes, of which the first 256 are kept.
    for (int i = 0; i < count; ++i) {
        const uint16_t pid = r.Be16();
        if (i < kMaxAudioPids)
            copy.Pids[std::size_t(i)] = pid;
    }
    if (!r.Ok())
        return false;
    copy.Count = std::min(count, kMaxAudioPids);
    *list = copy;
    return true;
}

ExchangeResult IpDecoderReadChParams(const Peer& peer, DecoderChTable* table)
{
    return GatewayReadRecord<kDecoderChTableSize>(peer, kIpDecoderType, kCmdReadChParams, table,
                                                  DecodeDecoderChTable);
}

ExchangeResult IpDecoderWriteChParams(const Peer& peer, int channel, const DecoderChParams& params)
{
    const uint8_t header[] = { kLead, kIpDecoderType, kCmdWriteChParams, uint8_t(channel) };
    return WriteWithEcho(peer, header, EncodeDecoderChParams(params));
}

ExchangeResult IpDecoderReadAudioSelect(const Peer& peer, AudioSelectTable* table)
{
    return GatewayReadRecord<kDecoderChannels>(peer, kIpDecoderType, kCmdReadAudioSelect, table,
                                               [](std::span<const uint8_t> bytes, AudioSelectTable* out) {
                                                   // The input sets the length of the copy, so it must
                                                   // not exceed the table's 12 elements.
                                                   std::copy(bytes.begin(), bytes.end(), out->begin());
                                               });
}

ExchangeResult IpDecoderSelectAudio(const Peer& peer, int channel, int position, AudioSelectTable* table)
{
    const uint8_t request[] = { kLead, kIpDecoderType, kCmdSelectAudio, uint8_t(channel), uint8_t(position) };
    AudioSelectTable read;
    const ExchangeResult result = ReadAfterEcho(peer, request, read, kGatewayReadTimeoutMs);
    if (result)
        *table = read;
    return result;
}

ExchangeResult IpDecoderReadAudioPids(const Peer& peer, int channel, AudioPidList* list)
{
    const uint8_t request[] = { kLead, kIpDecoderType, kCmdReadAudioPids, uint8_t(channel) };
    // The longest reply is 4 echoed bytes, the count and 255 PIDs: 4 + 1 + 510 = 515 bytes, which
    // fits.
    std::vector<uint8_t> room(kAudioPidsRoom);
    const ExchangeResult result = UdpTransactEcho(peer, request, room, kGatewayReadTimeoutMs);
    if (!result)
        return result;
    // Only the received length is decoded; the zeros behind it in the buffer would otherwise pass
    // for PIDs.
    if (!DecodeAudioPidsReply(std::span<const uint8_t>(room).first(std::size_t(result.length)), uint8_t(channel), list))
        return { ExchangeStatus::ShortReply, result.length };
    return result;
}
