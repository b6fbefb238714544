#include "z/udp.h"

#include <algorithm>
#include <atomic>

#include "z/trace.h"
#include "platform/core/Cancel.h"
#include "platform/core/Clock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

bool ParseIpv4(const char* text, in_addr* out)
{
    if (!text)
        return false;
    uint32_t value = 0;
    int parts = 0;
    const char* p = text;
    while (parts < 4) {
        if (*p < '0' || *p > '9')
            return false;
        int octet = 0;
        int digits = 0;
        while (*p >= '0' && *p <= '9') {
            octet = octet * 10 + (*p - '0');
            if (++digits > 3 || octet > 255)
                return false;
            ++p;
        }
        value = (value << 8) | uint32_t(octet);
        ++parts;
        if (parts < 4) {
            if (*p != '.')
                return false;
            ++p;
        }
    }
    if (*p != '\0')
        return false;
    out->s_addr = htonl(value);
    return true;
}

namespace {
std::atomic<int> g_replyWaitFloorMs { 0 };
std::atomic<ReplyOnItsWay> g_replyOnItsWay { nullptr };
// How often a wait past its time asks again whether the reply is still on its way.
constexpr int kOnItsWaySliceMs = 2;
}

void SetReplyWaitFloorMs(int milliseconds) { g_replyWaitFloorMs = std::max(0, milliseconds); }

void SetReplyOnItsWay(ReplyOnItsWay check) { g_replyOnItsWay = check; }

int RecvFromPeer(int handle, const in_addr& from, void* buffer, int capacity, int timeoutMs)
{
    if (handle < 0 || capacity < 0)
        return -1;
    timeoutMs = std::max(timeoutMs, g_replyWaitFloorMs.load());
    const int64_t deadline = ClockMs() + timeoutMs;
    for (;;) {
        int64_t wait = deadline - ClockMs();
        // Past its time, the wait ends unless the reply is known to be on its way; then it
        // looks once more, so a reply that came as the time ran out is still taken.
        bool lastLook = false;
        if (wait <= 0) {
            const ReplyOnItsWay onItsWay = g_replyOnItsWay.load();
            if (!onItsWay)
                return -1;
            lastLook = !onItsWay(from);
            wait = lastLook ? 0 : kOnItsWaySliceMs;
        }
        // An operator who gives up the wait (Escape, another device, closing) ends it
        // at once, as a time-out would.
        pollfd pfd { handle, POLLIN, 0 };
        const int r = PollCancellable(&pfd, 1, int(wait));
        if (r < 0 || (r == 0 && lastLook))
            return -1;
        if (r == 0)
            continue; // the time asks again at the top
        sockaddr_in src {};
        socklen_t srcLen = sizeof(src);
        // MSG_TRUNC gives the datagram's real length, so an oversized one is seen as such.
        const ssize_t n = recvfrom(handle, buffer, size_t(capacity), MSG_TRUNC | MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&src), &srcLen);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            return -1;
        }
        if (src.sin_family != AF_INET || src.sin_addr.s_addr != from.s_addr)
            continue; // not the device we asked: keep waiting
        if (n > capacity)
            return -1;
        return int(n);
    }
}

CUdpSocket::~CUdpSocket()
{
    Close();
}

int CUdpSocket::ClampTimeout(int milliseconds)
{
    if (milliseconds <= 0 || milliseconds > 600000)
        return 60000;
    return milliseconds;
}

int CUdpSocket::Open(const char* ipText, int port)
{
    Close();
    std::memset(&m_peer, 0, sizeof(m_peer));
    m_peer.sin_family = AF_INET;
    m_peer.sin_port = htons(uint16_t(port));
    // A port outside 1..65535 (no device selected gives -1) never reaches the wire.
    m_peerValid = ParseIpv4(ipText, &m_peer.sin_addr) && port > 0 && port <= 65535;
    m_handle = socket(AF_INET, SOCK_DGRAM, 0);
    SetRecvTimeout(500);
    if (m_handle < 0)
        return -1;
    // Let the kernel fragment large datagrams rather than drop them.
    int pmtu = IP_PMTUDISC_DONT;
    return setsockopt(m_handle, IPPROTO_IP, IP_MTU_DISCOVER, &pmtu, sizeof(pmtu));
}

int CUdpSocket::SetRecvTimeout(int milliseconds)
{
    m_timeoutMs = ClampTimeout(milliseconds);
    if (m_handle < 0)
        return -1;
    timeval tv {};
    tv.tv_sec = m_timeoutMs / 1000;
    tv.tv_usec = (m_timeoutMs % 1000) * 1000;
    return setsockopt(m_handle, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
}

int CUdpSocket::Send(const void* bytes, int length)
{
    TraceData("->", static_cast<const uint8_t*>(bytes), length);
    return SendRaw(bytes, length);
}

int CUdpSocket::SendRaw(const void* bytes, int length)
{
    // Nothing leaves after the operator gave up the exchange.
    if (m_handle < 0 || !m_peerValid || length < 0 || WaitCancelled())
        return -1;
    const ssize_t n = sendto(m_handle, bytes, size_t(length), 0,
                             reinterpret_cast<const sockaddr*>(&m_peer), sizeof(m_peer));
    return n < 0 ? -1 : int(n);
}

int CUdpSocket::RecvRaw(void* buffer, int capacity)
{
    if (!m_peerValid)
        return -1;
    return RecvFromPeer(m_handle, m_peer.sin_addr, buffer, capacity, m_timeoutMs);
}

int CUdpSocket::Recv(void* buffer, int capacity)
{
    const int n = RecvRaw(buffer, capacity);
    TraceData("<-", static_cast<const uint8_t*>(buffer), n);
    return n;
}

void CUdpSocket::Close()
{
    if (m_handle != -1) {
        ::close(m_handle);
        m_handle = -1;
    }
}
