#pragma once
// Segmented transfers: long requests cut into numbered segments of at most 1000 data
// bytes, and segmented replies reassembled into one buffer that reads like one reply.
#include "z/udp.h"

#include <cstdint>
#include <vector>

constexpr int kSegmentSize = 1000;
constexpr int kMaxSegmentedDatagram = 3300;

// Sends header, 0x01, segment number, count, data for every segment; no reply awaited.
// Refuses (sends nothing, returns false) a total that needs more than 255 segments.
bool SendSegmentedTo(int socket, const sockaddr_in& peer, const uint8_t* header, int headerLength,
                     const uint8_t* data, int total, int segmentSize);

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
