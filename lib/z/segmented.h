#pragma once
// Segmented transfers: long requests cut into numbered segments of at most 1000 data
// bytes, and segmented replies reassembled into one buffer that reads like one reply.
#include "z/requests.h"
#include "z/udp.h"

#include <cstdint>
#include <span>
#include <vector>

constexpr int kSegmentSize = 1000;
constexpr int kMaxSegmentedDatagram = 3300;

// The number of segments that carry `total` data bytes (0 for none), or -1 when more than
// 255 would be needed or a size is out of range.
int SegmentCount(int headerLength, int total, int segmentSize);
// Datagram `number` (1..count) of such a transfer: header, 0x01, number, count, and the
// segment's data bytes.
std::vector<uint8_t> SegmentDatagram(const uint8_t* header, int headerLength, const uint8_t* data, int total,
                                     int segmentSize, int number, int count);

// Sends header, 0x01, segment number, count, data for every segment; no reply awaited.
// Refuses (sends nothing, returns false) a total that needs more than 255 segments.
bool SendSegmentedTo(int socket, const sockaddr_in& peer, const uint8_t* header, int headerLength,
                     const uint8_t* data, int total, int segmentSize);

// One segmented reply put together from its datagrams, whatever brings them. Every
// datagram begins with `prefix`, has `headerSize` header bytes, then a flag byte, its
// segment number and the count, then its data; all but the last segment are full. The
// reply reads as one datagram: the first datagram's header, then the data in segment order.
class TSegmentAssembler {
public:
    enum class Step {
        More,     // waiting for further segments
        Complete, // every segment came once
        Failed,   // a datagram broke a bound, changed the count, or the device repeated itself
    };
    TSegmentAssembler(const uint8_t* prefix, int prefixLength, int headerSize, int segmentSize);
    // One received datagram (length < 0: nothing came). Once Complete or Failed, the
    // result stays.
    Step Add(const uint8_t* datagram, int length);
    // The reassembled reply once Complete.
    std::vector<uint8_t>& Data() { return m_buffer; }

private:
    const uint8_t* m_prefix;
    int m_prefixLength;
    int m_headerSize;
    int m_segmentSize;
    Step m_step = Step::More;
    int m_count = 0;
    int m_datagrams = 0;
    int m_distinct = 0;
    int m_lastLength = 0;
    std::vector<bool> m_seen;
    std::vector<uint8_t> m_buffer;
};

class TRecvPkts {
public:
    TRecvPkts() = default;
    ~TRecvPkts() { Free(); }
    TRecvPkts(const TRecvPkts&) = delete;
    TRecvPkts& operator=(const TRecvPkts&) = delete;

    void Attach(CUdpSocket& socket, int segmentSize);
    // Receives one segmented reply whose datagrams begin with `prefix`; header size h.
    // Returns the assembled length, 0 on failure (no reply, wrong prefix, a count or
    // segment number out of bounds, a missing segment).
    int Receive(const uint8_t* prefix, int prefixLength, int headerSize);
    void Free();

    const uint8_t* Data() const { return m_buffer.empty() ? nullptr : m_buffer.data(); }
    int Length() const { return m_length; }
    // How the last Receive ended: Sent with the assembled length; NoReply when the first
    // datagram or a later segment did not come; WrongEcho when a datagram did not begin
    // with the prefix; ShortReply when one broke the segment bounds (a count or number out
    // of range, a short segment before the last, a device repeating itself). The two last
    // carry the length of the datagram that ended the receive.
    const ExchangeResult& Result() const { return m_result; }

private:
    std::vector<uint8_t> m_buffer;
    int m_segmentSize = kSegmentSize;
    int m_length = 0;
    ExchangeResult m_result;
    CUdpSocket* m_socket = nullptr;
};

// Sends request and receives its segmented reply, whose datagrams begin with the request's
// first prefixLength bytes and carry headerSize header bytes. Sent with the assembled length
// (*reply holds the first datagram's header, then the data in segment order); NotSent; or,
// with *reply untouched, how the receive failed (TRecvPkts::Result).
ExchangeResult RequestSegmented(const Peer& peer, std::span<const uint8_t> request, int prefixLength,
                                int headerSize, int timeoutMs, std::vector<uint8_t>* reply);
// Sends request (1 to 104 bytes), receives a segmented reply (every datagram begins with
// the request without its last byte, header size 8) and puts it into out. Sent with the
// assembled length (out.first(length) is the reply: the first datagram's header, then the
// data in segment order); NotSent; or, with out untouched, how the receive failed
// (TRecvPkts::Result). A reply larger than out counts as none (NoReply).
ExchangeResult ReadSegmented(const Peer& peer, std::span<const uint8_t> request, std::span<uint8_t> out,
                             int timeoutMs);
// 47 type command channel 00.
ExchangeResult ReadSegmentedCmd(const SelectedPeer& peer, uint8_t type, uint8_t command, uint8_t channel,
                                std::span<uint8_t> out, int timeoutMs);
// 47 type command channel flag.
ExchangeResult ReadSegmentedCh(const SelectedPeer& peer, uint8_t type, uint8_t command, uint8_t flag,
                               uint8_t channel, std::span<uint8_t> out, int timeoutMs);
