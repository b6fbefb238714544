#include "z/segmented.h"

#include "z/devnode.h"

#include <algorithm>
#include <cstring>
#include <sys/socket.h>

namespace {
constexpr int kSendBuffer = 65568;
constexpr int kMaxSegments = 255;
// Segment numbers and counts travel in one byte; devices never send more than this.
constexpr int kMaxReplySegments = 127;
constexpr int kMaxSegmentedRequest = 104;
constexpr int kReadHeaderSize = 8;
}

bool SendSegmentedTo(int socket, const sockaddr_in& peer, const uint8_t* header, int headerLength,
                     const uint8_t* data, int total, int segmentSize)
{
    if (headerLength < 0 || total < 0 || segmentSize <= 0 || headerLength + 3 + segmentSize > kSendBuffer)
        return false;
    const int count = int((int64_t(total) + segmentSize - 1) / segmentSize);
    if (count > kMaxSegments)
        return false;
    std::vector<uint8_t> datagram(size_t(headerLength + 3 + segmentSize));
    if (headerLength > 0)
        std::memcpy(datagram.data(), header, size_t(headerLength));
    datagram[size_t(headerLength)] = 0x01;
    datagram[size_t(headerLength) + 2] = uint8_t(count);
    int offset = 0;
    for (int s = 1; s <= count; ++s) {
        const int n = std::min(segmentSize, total - offset);
        datagram[size_t(headerLength) + 1] = uint8_t(s);
        std::memcpy(datagram.data() + headerLength + 3, data + offset, size_t(n));
        sendto(socket, datagram.data(), size_t(headerLength + 3 + n), 0,
               reinterpret_cast<const sockaddr*>(&peer), sizeof(peer));
        offset += n;
    }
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
    m_socket = &socket;
    m_segmentSize = segmentSize;
}

void TRecvPkts::Free()
{
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_length = 0;
}

namespace {
// One datagram of a segmented reply, checked against everything the reassembly relies on.
struct Segment {
    int number = 0;
    int count = 0;
    const uint8_t* data = nullptr;
    int dataLength = 0;
};

bool ParseSegment(const uint8_t* datagram, int length, const uint8_t* prefix, int prefixLength,
                  int headerSize, int segmentSize, Segment* out)
{
    if (length < prefixLength || length < headerSize + 3)
        return false;
    if (prefixLength > 0 && std::memcmp(datagram, prefix, size_t(prefixLength)) != 0)
        return false;
    out->number = datagram[headerSize + 1];
    out->count = datagram[headerSize + 2];
    out->data = datagram + headerSize + 3;
    out->dataLength = length - headerSize - 3;
    return out->count >= 1 && out->count <= kMaxReplySegments && out->number >= 1 && out->number <= out->count
        && out->dataLength <= segmentSize;
}
}

int TRecvPkts::Receive(const uint8_t* prefix, int prefixLength, int headerSize)
{
    Free();
    if (!m_socket || prefixLength < 0 || headerSize < 0 || m_segmentSize <= 0
        || m_segmentSize > kMaxSegmentedDatagram)
        return 0;
    std::vector<uint8_t> datagram(kMaxSegmentedDatagram);
    int n = m_socket->Recv(datagram.data(), kMaxSegmentedDatagram);
    Segment seg;
    if (!ParseSegment(datagram.data(), n, prefix, prefixLength, headerSize, m_segmentSize, &seg))
        return 0;
    const int count = seg.count;
    m_buffer.assign(size_t(count) * size_t(m_segmentSize) + size_t(headerSize), 0);
    std::memcpy(m_buffer.data(), datagram.data(), size_t(headerSize));
    // Every segment must arrive once; a repeated datagram is skipped rather than taking
    // the place of one that is still to come, so a reply is never handed on with a hole
    // or cut short when the segments come out of order. A device that keeps repeating
    // itself is cut off after twice the count.
    std::vector<bool> seen(size_t(count) + 1, false);
    int distinct = 0;
    int lastLength = 0;
    for (int datagrams = 1;; ++datagrams) {
        if (!seen[size_t(seg.number)]) {
            seen[size_t(seg.number)] = true;
            ++distinct;
            const size_t at = size_t(headerSize) + size_t(seg.number - 1) * size_t(m_segmentSize);
            if (seg.dataLength > 0)
                std::memcpy(m_buffer.data() + at, seg.data, size_t(seg.dataLength));
            if (seg.number == count)
                lastLength = seg.dataLength;
            // Only the last segment may be short: a short one in the middle would leave
            // a gap of zeros inside the table.
            if (seg.number != count && seg.dataLength != m_segmentSize) {
                Free();
                return 0;
            }
        }
        if (distinct == count) {
            m_length = headerSize + (count - 1) * m_segmentSize + lastLength;
            return m_length;
        }
        if (datagrams >= 2 * count) {
            Free();
            return 0;
        }
        n = m_socket->RecvRaw(datagram.data(), kMaxSegmentedDatagram);
        if (!ParseSegment(datagram.data(), n, prefix, prefixLength, headerSize, m_segmentSize, &seg)
            || seg.count != count) {
            Free();
            return 0;
        }
    }
}

int ReadSegmented(const char* ip, int port, const uint8_t* request, int requestLength, uint8_t* out,
                  int outSize, int timeoutMs)
{
    if (requestLength < 1 || requestLength > kMaxSegmentedRequest)
        return 0;
    CUdpSocket s;
    s.Open(ip, port);
    s.Send(request, requestLength);
    s.SetRecvTimeout(timeoutMs);
    TRecvPkts pkts;
    pkts.Attach(s, kSegmentSize);
    const int length = pkts.Receive(request, requestLength - 1, kReadHeaderSize);
    if (length <= 0 || length > outSize)
        return 0;
    std::memcpy(out, pkts.Data(), size_t(length));
    return length;
}

int ReadSegmentedCmd(const char* ip, uint8_t type, uint8_t command, uint8_t channel, uint8_t* out, int outSize,
                     int timeoutMs)
{
    const uint8_t request[5] = { 0x47, type, command, channel, 0x00 };
    return ReadSegmented(ip, GetSelectedDevPort(), request, 5, out, outSize, timeoutMs);
}

int ReadSegmentedCh(const char* ip, uint8_t type, uint8_t command, uint8_t flag, uint8_t channel, uint8_t* out,
                    int outSize, int timeoutMs)
{
    const uint8_t request[5] = { 0x47, type, command, channel, flag };
    return ReadSegmented(ip, GetSelectedDevPort(), request, 5, out, outSize, timeoutMs);
}
