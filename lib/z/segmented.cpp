/*
 * Splits data too long for one datagram into numbered segments and puts segmented replies back
 * together. Going out, SegmentCount checks the sizes, SegmentDatagram builds each piece, and the
 * pieces are sent without waiting for answers. Coming in, RequestSegmented sends one request, and
 * TRecvPkts feeds datagram after datagram to TSegmentAssembler until that reports Complete or
 * Failed. A segment is the header, three segment bytes and then the data; the joined reply holds
 * the header once, without the segment bytes. TRecvPkts must be attached to a socket before it can
 * receive.
 */
#include "z/segmented.h"

#include "platform/core/Cancel.h"

#include <algorithm>
#include <cstring>
#include <sys/socket.h>

namespace {
// Bounds one whole outgoing datagram: header, the three segment bytes and a full segment of data.
constexpr int kSendBuffer = 65568;
constexpr int kMaxSegments = 255;
// Segment numbers and counts travel in one byte; devices never send more than this.
constexpr int kMaxReplySegments = 127;
constexpr std::size_t kMaxSegmentedRequest = 104;
// Replies read through ReadSegmented carry their segment bytes at 8 to 10 and their data from byte
// 11.
constexpr int kReadHeaderSize = 8;
}

int SegmentCount(int headerLength, int total, int segmentSize)
{
    if (headerLength < 0 || total < 0 || segmentSize <= 0 || headerLength + 3 + segmentSize > kSendBuffer)
        return -1;
    // Rounds up: 2500 bytes in segments of 1000 make 3. The sum is taken in 64 bits because a
    // total near the int limit would overflow. A total of 0 gives 0 segments, which is not an
    // error.
    const int count = int((int64_t(total) + segmentSize - 1) / segmentSize);
    return count > kMaxSegments ? -1 : count;
}

std::vector<uint8_t> SegmentDatagram(const uint8_t* header, int headerLength, const uint8_t* data, int total,
                                     int segmentSize, int number, int count)
{
    // Numbers start at 1. For 2500 bytes in segments of 1000, number 3 starts at 2000 and the
    // clamp leaves it 500 bytes; a number past the end would carry no data.
    const int offset = (number - 1) * segmentSize;
    const int n = std::clamp(total - offset, 0, segmentSize);
    std::vector<uint8_t> datagram(size_t(headerLength + 3 + n));
    if (headerLength > 0)
        std::memcpy(datagram.data(), header, size_t(headerLength));
    datagram[size_t(headerLength)] = 0x01;
    datagram[size_t(headerLength) + 1] = uint8_t(number);
    datagram[size_t(headerLength) + 2] = uint8_t(count);
    if (n > 0)
        std::memcpy(datagram.data() + headerLength + 3, data + offset, size_t(n));
    return datagram;
}

bool SendSegmentedTo(int socket, const sockaddr_in& peer, const uint8_t* header, int headerLength,
                     const uint8_t* data, int total, int segmentSize)
{
    const int count = SegmentCount(headerLength, total, segmentSize);
    // Sizes are settled before the first datagram leaves, so a refused transfer sends nothing at
    // all.
    if (count < 0)
        return false;
    for (int s = 1; s <= count; ++s) {
        const std::vector<uint8_t> datagram = SegmentDatagram(header, headerLength, data, total, segmentSize, s, count);
        sendto(socket, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&peer), sizeof(peer));
    }
    // True means the sizes were accepted; it does not confirm delivery. With a total of 0 the loop
    // sends nothing and the result is still true.
    return true;
}

void CUdpSocket::SendSegmented(const uint8_t* header, int headerLength, const uint8_t* data, int total,
                               int segmentSize)
{
    if (m_handle < 0 || !m_peerValid)
        return;
    SendSegmentedTo(m_handle, m_peer, header, headerLength, data, total, segmentSize);
}

void TRecvPkts::Attach(CUdpSocket& socket, int segmentSize)
{
    // Only the address is kept, so the socket must outlive the calls to Receive.
    m_socket = &socket;
    m_segmentSize = segmentSize;
}

void TRecvPkts::Free()
{
    // clear alone would keep the capacity; the shrink request is there to give back the memory of
    // a large reply.
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_length = 0;
}

namespace {
// One datagram of a segmented reply, checked against everything the reassembly relies on.
struct Segment {
    int number = 0;
    int count = 0;
    // Points into the received datagram, so it must be used before the next receive overwrites
    // that buffer.
    const uint8_t* data = nullptr;
    int dataLength = 0;
};

// Every segment repeats the request's bytes the prefix names and holds its header and the
// three segment bytes.
ExchangeStatus SegmentAnswer(const uint8_t* datagram, int length, const uint8_t* prefix, int prefixLength,
                             int headerSize)
{
    // A negative length means no datagram came. It has to be caught before the cast below would
    // turn it into a huge size.
    if (length < 0)
        return NoReplyStatus();
    return CheckAnswer(std::span<const uint8_t>(datagram, std::size_t(length)),
                       std::span<const uint8_t>(prefix, std::size_t(prefixLength)), std::size_t(headerSize) + 3);
}

bool ParseSegment(const uint8_t* datagram, int length, const uint8_t* prefix, int prefixLength,
                  int headerSize, int segmentSize, Segment* out)
{
    if (SegmentAnswer(datagram, length, prefix, prefixLength, headerSize) != ExchangeStatus::Sent)
        return false;
    // These fields are filled before their bounds are tested, so they count only when the function
    // returns true. With an 8-byte header and a 511-byte datagram, number is byte 9, count is byte
    // 10 and 500 data bytes follow.
    out->number = datagram[headerSize + 1];
    out->count = datagram[headerSize + 2];
    out->data = datagram + headerSize + 3;
    out->dataLength = length - headerSize - 3;
    // The assembler relies on these bounds: the number indexes its table of seen segments, and the
    // data length must not run past the segment's own slot.
    return out->count >= 1 && out->count <= kMaxReplySegments && out->number >= 1 && out->number <= out->count
        && out->dataLength <= segmentSize;
}
}

// The prefix is not copied and must stay valid as long as datagrams are added. Unusable sizes
// start the object in Failed, so Add then returns without reading anything.
TSegmentAssembler::TSegmentAssembler(const uint8_t* prefix, int prefixLength, int headerSize, int segmentSize)
    : m_prefix(prefix), m_prefixLength(prefixLength), m_headerSize(headerSize), m_segmentSize(segmentSize)
{
    if (prefixLength < 0 || (prefixLength > 0 && !prefix) || headerSize < 0 || segmentSize <= 0
        || segmentSize > kMaxSegmentedDatagram)
        m_step = Step::Failed;
}

TSegmentAssembler::Step TSegmentAssembler::Add(const uint8_t* datagram, int length)
{
    // Complete and Failed are final: a later datagram changes neither the step nor the buffer.
    if (m_step != Step::More)
        return m_step;
    Segment seg;
    if (!datagram
        || !ParseSegment(datagram, length, m_prefix, m_prefixLength, m_headerSize, m_segmentSize, &seg)
        || (m_count != 0 && seg.count != m_count)) {
        m_buffer.clear();
        return m_step = Step::Failed;
    }
    // Whichever segment arrives first fixes the count and supplies the header; later headers are
    // compared only as far as the prefix reaches. The seen table has one extra place because
    // numbers start at 1.
    if (m_count == 0) {
        m_count = seg.count;
        m_buffer.assign(size_t(m_count) * size_t(m_segmentSize) + size_t(m_headerSize), 0);
        std::memcpy(m_buffer.data(), datagram, size_t(m_headerSize));
        m_seen.assign(size_t(m_count) + 1, false);
    }
    ++m_datagrams;
    // Every segment must arrive once; a repeated datagram is skipped rather than taking
    // the place of one that is still to come, so a reply is never handed on with a hole
    // or cut short when the segments come out of order. A device that keeps repeating
    // itself is cut off after twice the count.
    if (!m_seen[size_t(seg.number)]) {
        m_seen[size_t(seg.number)] = true;
        ++m_distinct;
        // Each segment has a fixed slot, so order of arrival does not matter: with an 8-byte
        // header and segments of 1000, number 3 goes to byte 2008.
        const size_t at = size_t(m_headerSize) + size_t(seg.number - 1) * size_t(m_segmentSize);
        if (seg.dataLength > 0)
            std::memcpy(m_buffer.data() + at, seg.data, size_t(seg.dataLength));
        // The last segment may arrive before others, so its length is kept until the buffer can be
        // trimmed.
        if (seg.number == m_count)
            m_lastLength = seg.dataLength;
        // Only the last segment may be short: a short one in the middle would leave
        // a gap of zeros inside the table.
        if (seg.number != m_count && seg.dataLength != m_segmentSize) {
            m_buffer.clear();
            return m_step = Step::Failed;
        }
    }
    // Tested before the limit on repeats, so with a count of 3 a sixth datagram that brings the
    // missing segment still completes the reply.
    if (m_distinct == m_count) {
        // Cuts off the unused end of the last slot: header 8, three segments of 1000 and a last
        // length of 500 leave 2508 bytes.
        m_buffer.resize(size_t(m_headerSize) + size_t(m_count - 1) * size_t(m_segmentSize) + size_t(m_lastLength));
        return m_step = Step::Complete;
    }
    if (m_datagrams >= 2 * m_count) {
        m_buffer.clear();
        return m_step = Step::Failed;
    }
    return m_step;
}

int TRecvPkts::Receive(const uint8_t* prefix, int prefixLength, int headerSize)
{
    Free();
    m_result = { ExchangeStatus::NoReply, 0 };
    if (!m_socket || prefixLength < 0 || headerSize < 0 || m_segmentSize <= 0
        || m_segmentSize > kMaxSegmentedDatagram)
        return 0;
    TSegmentAssembler assembler(prefix, prefixLength, headerSize, m_segmentSize);
    std::vector<uint8_t> datagram(kMaxSegmentedDatagram);
    // Only the first datagram of a reply is traced.
    int n = m_socket->Recv(datagram.data(), kMaxSegmentedDatagram);
    for (;;) {
        // A failed receive is passed on as well: its negative n makes Add fail, which is how a
        // time-out ends the loop.
        switch (assembler.Add(datagram.data(), n)) {
        case TSegmentAssembler::Step::Complete:
            // The swap takes over the joined bytes without a copy; the assembler is local and ends
            // with this call.
            m_buffer.swap(assembler.Data());
            m_length = int(m_buffer.size());
            m_result = { ExchangeStatus::Sent, m_length };
            return m_length;
        case TSegmentAssembler::Step::Failed:
            if (n >= 0) {
                // A segment that repeats the request but breaks a bound does not hold together.
                const bool echoed = SegmentAnswer(datagram.data(), n, prefix, prefixLength, 0) == ExchangeStatus::Sent;
                m_result = { echoed ? ExchangeStatus::ShortReply : ExchangeStatus::WrongEcho, n };
            } else {
                // Applies even when earlier segments had arrived: a partial reply is dropped and
                // the length is 0.
                m_result = { NoReplyStatus(), 0 };
            }
            return 0;
        case TSegmentAssembler::Step::More:
            break;
        }
        n = m_socket->RecvRaw(datagram.data(), kMaxSegmentedDatagram);
    }
}

ExchangeResult RequestSegmented(const Peer& peer, std::span<const uint8_t> request, int prefixLength,
                                int headerSize, int timeoutMs, std::vector<uint8_t>* reply)
{
    const int length = int(request.size());
    CUdpSocket s;
    s.Open(peer.ip.c_str(), peer.port);
    if (s.Send(request.data(), length) != length)
        return { WaitCancelled() ? ExchangeStatus::Cancelled : ExchangeStatus::NotSent, 0 };
    s.SetRecvTimeout(timeoutMs);
    TRecvPkts pkts;
    pkts.Attach(s, kSegmentSize);
    // `reply` is left as it was on this path. The prefix is read from the request itself, so
    // prefixLength must not exceed the request's size.
    if (pkts.Receive(request.data(), prefixLength, headerSize) <= 0)
        return pkts.Result();
    reply->assign(pkts.Data(), pkts.Data() + pkts.Length());
    return pkts.Result();
}

ExchangeResult ReadSegmented(const Peer& peer, std::span<const uint8_t> request, std::span<uint8_t> out,
                             int timeoutMs)
{
    // An empty request would make the prefix length passed below negative.
    if (request.empty() || request.size() > kMaxSegmentedRequest)
        return { ExchangeStatus::NotSent, 0 };
    std::vector<uint8_t> reply;
    const ExchangeResult result =
        RequestSegmented(peer, request, int(request.size()) - 1, kReadHeaderSize, timeoutMs, &reply);
    if (!result)
        return result;
    // The joined reply includes its 8-byte header, so out needs room for that as well as the
    // table. One that does not fit counts as no reply, and out is not touched.
    if (reply.size() > out.size())
        return { ExchangeStatus::NoReply, 0 };
    std::copy(reply.begin(), reply.end(), out.begin());
    return result;
}

ExchangeResult ReadSegmentedCmd(const SelectedPeer& peer, uint8_t type, uint8_t command, uint8_t channel,
                                std::span<uint8_t> out, int timeoutMs)
{
    const uint8_t request[5] = { 0x47, type, command, channel, 0x00 };
    return ReadSegmented(peer, request, out, timeoutMs);
}

ExchangeResult ReadSegmentedCh(const SelectedPeer& peer, uint8_t type, uint8_t command, uint8_t flag,
                               uint8_t channel, std::span<uint8_t> out, int timeoutMs)
{
    // The flag comes before the channel in the parameters but after it in the datagram. With flag
    // 0 this is the request ReadSegmentedCmd sends.
    const uint8_t request[5] = { 0x47, type, command, channel, flag };
    return ReadSegmented(peer, request, out, timeoutMs);
}
