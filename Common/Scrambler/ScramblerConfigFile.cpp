/*
 * Saves a scrambler's settings as datagrams that can be sent back to it, and plays them back. A
 * save runs ReadScramblerConfig, then EncodeScramblerConfigFile; a load runs
 * DecodeScramblerConfigFile, then SendScramblerConfig. Turning a reply into a write takes one
 * changed byte, the command at index 2, so the file is not rebuilt from decoded fields. The two
 * functions that fill a vector collect into a local one and move it out at the end, which leaves
 * the caller's vector alone on failure.
 */
#include "Scrambler/ScramblerConfigFile.h"

#include "z/bytes.h"
#include "z/udp.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kReplyRoom = 1024;
// The most a load waits for and keeps of a reply it does not look at.
constexpr int kLoadReplyRoom = 20;

// A record of the file is one of the scrambler's own datagrams: it begins with its header.
bool StartsWith(std::span<const uint8_t> data, std::span<const uint8_t> prefix)
{
    return data.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), data.begin());
}

bool IsConfirmBlock(std::span<const uint8_t> d)
{
    static constexpr uint8_t kHeader[] = { 0x47, kScramblerGroup, kScramblerCmdWriteBlock };
    return (d.size() == std::size_t(kScramblerReplyFour) || d.size() == std::size_t(kScramblerReplyTwo))
        && StartsWith(d, kHeader);
}

bool IsSegment(std::span<const uint8_t> d, uint8_t command)
{
    const uint8_t header[] = { 0x47, kScramblerGroup, command };
    return d.size() >= std::size_t(kScramblerSegmentHeaderSize) && d.size() <= std::size_t(kScramblerSegmentMax)
        && StartsWith(d, header);
}

} // namespace

QByteArray EncodeScramblerConfigFile(const std::vector<ScramblerDatagram>& datagrams)
{
    QByteArray out(reinterpret_cast<const char*>(kScramblerConfigMagic), int(sizeof kScramblerConfigMagic));
    for (const ScramblerDatagram& d : datagrams) {
        AppendLe32(out, uint32_t(d.size()));
        out.append(reinterpret_cast<const char*>(d.data()), qsizetype(d.size()));
    }
    return out;
}

bool DecodeScramblerConfigFile(std::span<const uint8_t> file, std::vector<ScramblerDatagram>* datagrams)
{
    ByteReader r(file);
    const std::span<const uint8_t> magic = r.View(sizeof kScramblerConfigMagic);
    if (!r.Ok() || !std::equal(magic.begin(), magic.end(), std::begin(kScramblerConfigMagic)))
        return false;
    std::vector<ScramblerDatagram> read;
    // Remaining is tested only between records, so one to three stray bytes at the end make Le32
    // fail and refuse the whole file.
    while (r.Remaining() > 0) {
        const uint32_t length = r.Le32();
        // A length is bounded by what the format holds before any byte is taken.
        if (!r.Ok() || length > uint32_t(std::max(kScramblerReplyFour, kScramblerSegmentMax)))
            return false;
        const std::span<const uint8_t> d = r.View(length);
        if (!r.Ok())
            return false;
        // An empty list means this is the first record, the only place where the channel block may
        // stand. A length of 0 fails here too, being shorter than either form.
        const bool fits = read.empty() ? IsConfirmBlock(d) : IsSegment(d, kScramblerCmdWriteAcTable);
        if (!fits)
            return false;
        read.emplace_back(d.begin(), d.end());
    }
    if (read.empty())
        return false;
    *datagrams = std::move(read);
    return true;
}

ExchangeResult ReadScramblerConfig(const SelectedPeer& peer, std::vector<ScramblerDatagram>* datagrams, int timeoutMs)
{
    static constexpr uint8_t kReadBlock[] = { 0x47, kScramblerGroup, kScramblerCmdReadBlock };
    // Each access-criteria datagram comes back behind 47 40 05.
    static constexpr uint8_t kReadAc[] = { 0x47, kScramblerGroup, kScramblerCmdReadAcTable };
    CUdpSocket socket;
    socket.Open(peer.ip.c_str(), peer.port);
    socket.SetRecvTimeout(timeoutMs);
    // The spans exchange returns look into this one buffer, so a reply has to be copied into read
    // before the next request overwrites it.
    std::array<uint8_t, kReplyRoom> reply;
    // One exchange: the reply, or nothing when none came.
    const auto exchange = [&](std::span<const uint8_t> request, int room) -> std::span<const uint8_t> {
        if (socket.Send(request.data(), int(request.size())) != int(request.size()))
            return {};
        // A negative n is clamped to 0 and becomes the empty span that is taken below as no reply.
        const int n = socket.Recv(reply.data(), room);
        return std::span<const uint8_t>(reply).first(std::size_t(std::max(n, 0)));
    };
    std::vector<ScramblerDatagram> read;
    const auto block = exchange(kReadBlock, kReplyRoom);
    if (block.empty())
        return { ExchangeStatus::NoReply, 0 };
    if (const ExchangeResult r = CheckedAnswer(block, kScramblerReadBlockEcho, kScramblerReplyTwo); !r)
        return r;
    ScramblerChannelBlock decoded;
    // The decoded fields are dropped; the call only tests that the channel decoder accepts the
    // block.
    if (DecodeScramblerChannelReply(block, &decoded) == 0)
        return { ExchangeStatus::ShortReply, int(block.size()) };
    read.emplace_back(block.begin(), block.end());
    read.back()[2] = kScramblerCmdWriteBlock;
    int count = 0;
    for (int i = 1;; ++i) {
        const auto segment = exchange(kReadAc, kScramblerSegmentMax);
        if (segment.empty())
            return { ExchangeStatus::NoReply, 0 };
        if (const ExchangeResult r = CheckedAnswer(segment, kReadAc, kScramblerSegmentHeaderSize); !r)
            return r;
        // The last header byte of the first segment fixes the number of segments. With a count of
        // 3 the loop ends after i = 3 at the latest; with 0 or 1 it ends after the first, which is
        // kept in either case.
        if (i == 1)
            count = segment[kScramblerSegmentHeaderSize - 1];
        read.emplace_back(segment.begin(), segment.end());
        read.back()[2] = kScramblerCmdWriteAcTable;
        if (segment.size() <= std::size_t(kScramblerSegmentHeaderSize) || i >= count)
            break;
    }
    *datagrams = std::move(read);
    return { ExchangeStatus::Sent, 0 };
}

ExchangeResult SendScramblerConfig(const SelectedPeer& peer, const std::vector<ScramblerDatagram>& datagrams,
                                   int timeoutMs)
{
    CUdpSocket socket;
    socket.Open(peer.ip.c_str(), peer.port);
    socket.SetRecvTimeout(timeoutMs);
    for (const ScramblerDatagram& d : datagrams) {
        if (socket.Send(d.data(), int(d.size())) != int(d.size()))
            return { ExchangeStatus::NotSent, 0 };
        std::array<uint8_t, kLoadReplyRoom> ignored;
        // Silence costs the full time-out but does not stop the load: one block and three segments
        // can take up to 40 s at the default 10000 ms.
        socket.Recv(ignored.data(), int(ignored.size()));
    }
    return { ExchangeStatus::Sent, 0 };
}
