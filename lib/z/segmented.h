#pragma once
// Segmented transfers: long requests cut into numbered segments of at most 1000 data
// bytes, and segmented replies reassembled into one buffer that reads like one reply.
#include "z/udp.h"

#include <cstdint>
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

private:
    std::vector<uint8_t> m_buffer;
    int m_segmentSize = kSegmentSize;
    int m_length = 0;
    CUdpSocket* m_socket = nullptr;
};

// Sends request (at most 104 bytes), receives a segmented reply (prefix: the request
// without its last byte, header size 8), copies it to out. Length, or 0 on failure or
// when the reply would not fit outSize.
int ReadSegmented(const char* ip, int port, const uint8_t* request, int requestLength,
                  uint8_t* out, int outSize, int timeoutMs);
// 47 type command channel 00 to the selected port.
int ReadSegmentedCmd(const char* ip, uint8_t type, uint8_t command, uint8_t channel,
                     uint8_t* out, int outSize, int timeoutMs);
// 47 type command channel flag to the selected port.
int ReadSegmentedCh(const char* ip, uint8_t type, uint8_t command, uint8_t flag, uint8_t channel,
                    uint8_t* out, int outSize, int timeoutMs);
