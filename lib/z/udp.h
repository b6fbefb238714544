#pragma once
// UDP endpoint of the communication library: one object per exchange, never reused for
// a second peer. Replies are taken only from the peer's IPv4 address (any source port):
// a datagram from another host is dropped and the wait goes on until the time-out.
#include <cstdint>
#include <netinet/in.h>

class CUdpSocket {
public:
    CUdpSocket() = default;
    ~CUdpSocket();
    CUdpSocket(const CUdpSocket&) = delete;
    CUdpSocket& operator=(const CUdpSocket&) = delete;

    // Fills the peer from a dotted quad (no host names), makes the socket, sets the
    // 500 ms receive time-out. Does not bind: the first send picks the local port.
    int Open(const char* ipText, int port);
    // 0 or more than 600000 ms become 60000 ms.
    int SetRecvTimeout(int milliseconds);
    // Traces "->" and sends one datagram to the peer; bytes sent or -1.
    int Send(const void* bytes, int length);
    // Sends one datagram to the peer without tracing it (the exchanges that stay outside
    // the datagram trace); bytes sent or -1.
    int SendRaw(const void* bytes, int length);
    // Waits for one datagram from the peer's address; traces "<-". Length, or -1 on
    // time-out, a datagram larger than the capacity, or a socket failure.
    int Recv(void* buffer, int capacity);
    void Close();
    // Long request in numbered segments, sent back to back without a reply.
    void SendSegmented(const uint8_t* header, int headerLength, const uint8_t* data, int total,
                       int segmentSize);

    // Receives one datagram from the peer's address without tracing it (the segmented
    // receive traces only the first datagram of a reply).
    int RecvRaw(void* buffer, int capacity);

    int Handle() const { return m_handle; }
    const sockaddr_in& Peer() const { return m_peer; }
    int TimeoutMs() const { return m_timeoutMs; }
    bool PeerValid() const { return m_peerValid; }

    static int ClampTimeout(int milliseconds);

private:
    sockaddr_in m_peer {};
    int m_handle = -1;
    int m_timeoutMs = 500;
    bool m_peerValid = false;
};

// Parses a strict dotted quad ("a.b.c.d", each 0..255, digits only). Network order out.
bool ParseIpv4(const char* text, in_addr* out);

// Waits up to timeoutMs for one datagram whose source address equals `from` (any port),
// dropping datagrams of other hosts. Returns the datagram length, or -1 on time-out,
// failure or a datagram larger than capacity. Used by the endpoint and by the code that
// opens plain sockets of its own (status probes).
int RecvFromPeer(int handle, const in_addr& from, void* buffer, int capacity, int timeoutMs);

// The shortest wait for a reply, whatever time-out its caller gives (0, the default: the
// caller's own). A test that gives a wait up by hand raises it for as long as it needs, so
// that only the operator ends the wait, however slowly the machine runs.
void SetReplyWaitFloorMs(int milliseconds);

// Asked when a wait for a reply from `from` has run out of time: true while the reply is
// known to be on its way (a device simulated in this process has the request in hand and
// is answering it). The wait then goes on until the reply comes or is no longer on its
// way, and ends as before when nothing is. None by default: the time-out alone decides.
using ReplyOnItsWay = bool (*)(const in_addr& from);
void SetReplyOnItsWay(ReplyOnItsWay check);
