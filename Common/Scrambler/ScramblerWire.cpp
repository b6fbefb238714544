/*
 * Turns the scrambler's channel block into bytes and back, and runs the group 0x40 exchanges with
 * a selected device. One field walk, BlockFields, serves both directions, so the encoder and the
 * decoder share a single layout. A channel read goes from request to reply to decoded block; a
 * channel write encodes the block, cuts it to the channel count and sends it as header and
 * payload. Nothing is kept between calls: the outcome travels in the return value, and the data
 * there or through an output pointer.
 */
#include "Scrambler/ScramblerWire.h"

#include "z/bytes.h"

#include <algorithm>

namespace {

constexpr uint8_t kCmdVersions = 0x0B;
constexpr uint8_t kSubRead = 0x00;
constexpr uint8_t kSubWrite = 0x01;
// Room for whatever a device may answer to the channel read; only two lengths are good.
constexpr int kChannelReplyRoom = 1024;

// The order of these calls is the wire layout: channels 1 and 2 at bytes 0..239 (120 each), the 32
// mask bytes at 240..271, the rate at 272..275, the period at 276..279, channels 3 and 4 at
// 280..519. Moving a line changes both reading and writing, and breaks the cut at byte 280 that
// the two-channel form relies on.
template <class Cursor, class Block>
void BlockFields(Cursor& c, Block& b)
{
    ScramblerChannelFields(c, b.Channel[0]);
    ScramblerChannelFields(c, b.Channel[1]);
    FieldBytes(c, b.ScrambleMask);
    FieldLe32(c, b.OutputRate);
    FieldLe32(c, b.CryptoPeriod);
    ScramblerChannelFields(c, b.Channel[2]);
    ScramblerChannelFields(c, b.Channel[3]);
}

} // namespace

ScramblerBlockBytes EncodeScramblerBlock(const ScramblerChannelBlock& block)
{
    return EncodeRecord<kScramblerBlockSize>(block, [](auto& c, auto& b) { BlockFields(c, b); });
}

bool DecodeScramblerBlock(std::span<const uint8_t> in, ScramblerChannelBlock* block)
{
    return DecodeRecord(in, kScramblerBlockSize, block, [](auto& c, auto& b) { BlockFields(c, b); });
}

int DecodeScramblerChannelReply(std::span<const uint8_t> reply, ScramblerChannelBlock* block)
{
    const int channels = reply.size() == std::size_t(kScramblerReplyFour) ? 4
        : reply.size() == std::size_t(kScramblerReplyTwo)                 ? 2
                                                                          : 0;
    if (channels == 0 || CheckAnswer(reply, kScramblerReadBlockEcho) != ExchangeStatus::Sent)
        return 0;
    // A two-channel block ends after the crypto period; what would follow reads as zeros.
    ScramblerBlockBytes bytes {};
    // The length test above leaves only 520 or 280 bytes behind the header, so the copy cannot run
    // past the 520-byte array.
    std::copy(reply.begin() + kScramblerHeaderSize, reply.end(), bytes.begin());
    DecodeScramblerBlock(bytes, block);
    return channels;
}

// The block is encoded whole and then cut: for two channels 283 - 3 = 280 bytes stay, so channels
// 3 and 4 are not sent whatever they hold. A count other than 4 takes this short form.
std::vector<uint8_t> ScramblerConfirmDatagram(const ScramblerChannelBlock& block, int channels)
{
    const ScramblerBlockBytes bytes = EncodeScramblerBlock(block);
    const int length = channels == 4 ? kScramblerReplyFour : kScramblerReplyTwo;
    std::vector<uint8_t> datagram { 0x47, kScramblerGroup, kScramblerCmdWriteBlock };
    datagram.insert(datagram.end(), bytes.begin(), bytes.begin() + (length - kScramblerHeaderSize));
    return datagram;
}

ScramblerChannelRead ReadScramblerChannels(const SelectedPeer& peer, int timeoutMs)
{
    static constexpr uint8_t kRequest[] = { 0x47, kScramblerGroup, kScramblerCmdReadBlock, 0x00 };
    ScramblerChannelRead read;
    std::array<uint8_t, kChannelReplyRoom> reply;
    read.Result = Ask(peer, kRequest, kScramblerReadBlockEcho, reply, timeoutMs, kScramblerReplyTwo);
    if (!read.Result)
        return read;
    // Only the received bytes are passed on: the buffer is not initialised, and the length of the
    // span decides the channel count.
    read.Channels = DecodeScramblerChannelReply(std::span<const uint8_t>(reply).first(std::size_t(read.Result.length)),
                                                &read.Block);
    // A reply of, say, 300 bytes can satisfy Ask and still be no channel block. Changing the
    // status here keeps the rule that a good Result comes with 2 or 4 channels.
    if (read.Channels == 0)
        read.Result.status = ExchangeStatus::ShortReply;
    return read;
}

ExchangeResult WriteScramblerChannels(const SelectedPeer& peer, const ScramblerChannelBlock& block, int channels,
                                      int timeoutMs)
{
    const std::vector<uint8_t> datagram = ScramblerConfirmDatagram(block, channels);
    const std::span<const uint8_t> all(datagram);
    // Both spans point into the local datagram, which has to live until the exchange returns.
    return WriteWithEcho(peer, all.first(kScramblerHeaderSize), all.subspan(kScramblerHeaderSize), timeoutMs);
}

ExchangeResult ReadScramblerVersions(const SelectedPeer& peer, ScramblerVersions* versions, int timeoutMs)
{
    static constexpr uint8_t kRequest[] = { 0x47, kScramblerGroup, kCmdVersions, kSubRead };
    ScramblerVersions read {};
    const ExchangeResult result = ReadAfterEcho(peer, kRequest, read, timeoutMs);
    // The reply lands in a local first, so a failed read leaves the caller's versions as they
    // were.
    if (result)
        *versions = read;
    return result;
}

ExchangeResult WriteScramblerVersions(const SelectedPeer& peer, const ScramblerVersions& versions, int timeoutMs)
{
    static constexpr uint8_t kHeader[] = { 0x47, kScramblerGroup, kCmdVersions, kSubWrite };
    return WriteWithEcho(peer, kHeader, versions, timeoutMs);
}

// Both runs check each datagram's place: a reply joined out of order is refused.
PacketRunRule ScramblerProgramListRule(int timeoutMs)
{
    return { timeoutMs, kScramblerProgramListCapacity, false, true };
}

PacketRunRule ScramblerAcTableRule(int timeoutMs)
{
    return { timeoutMs, kScramblerAcReadCapacity, true, true };
}

PacketRunRead ReadScramblerProgramList(const SelectedPeer& peer, uint8_t command, int timeoutMs)
{
    return ReadPacketRun(peer, kScramblerGroup, command, ScramblerProgramListRule(timeoutMs));
}

PacketRunRead ReadScramblerAcTable(const SelectedPeer& peer, int timeoutMs)
{
    return ReadPacketRun(peer, kScramblerGroup, kScramblerCmdReadAcTable, ScramblerAcTableRule(timeoutMs));
}

ExchangeResult ReadScramblerStatus(const SelectedPeer& peer, D70Status* status, int timeoutMs)
{
    return ReadScramblerStatusReply(peer, kScramblerGroup, status, timeoutMs);
}

ExchangeResult WriteScramblerAcTable(const SelectedPeer& peer, const std::vector<AcBlockEntry>& entries)
{
    return WriteAcTableFragments(peer, kScramblerGroup, entries, AcEndMark::None);
}
