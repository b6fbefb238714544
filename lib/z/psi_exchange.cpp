#include "z/psi_exchange.h"

#include "z/devnode.h"
#include "z/psi.h"
#include "z/requests.h"
#include "z/trace.h"
#include "z/udp.h"

#include <cstring>

uint8_t PsiReplyHeader[kPsiHeaderBytes] = {};

namespace {
constexpr int kReplyCapacity = 2048;
constexpr int kReadTimeoutMs = 500;
constexpr int kTraceBytes = 50;
constexpr uint8_t kReadCommand = 0x08;
constexpr uint8_t kWriteCommand = 0x09;

// Whether PsiReplyHeader belongs to a read that succeeded and was not followed by a
// failed one: a write never goes out on the header of an older exchange.
bool g_headerValid = false;

// One read exchange. Reply length with the header stored, or a failure (< 1) with the
// stored header invalidated. `parse` gets the section (the bytes after the header).
template <typename Parse>
int ReadSection(uint16_t pid, const char* ip, uint8_t* reply, Parse parse, bool tracePmt)
{
    g_headerValid = false;
    const uint8_t request[5] = { 0x47, 0x40, kReadCommand, uint8_t(pid >> 8), uint8_t(pid) };
    std::memset(reply, 0, kReplyCapacity);
    const int n = UdpTransactTo(ip, GetSelectedDevPort(), request, sizeof request, reply, kReplyCapacity,
                                kReadTimeoutMs);
    if (tracePmt)
        TraceHex(reply, kTraceBytes);
    if (n <= 0)
        return n;
    // Only the answer to this request (it begins with the request) carries the header a
    // write may send back: it names the PID that write addresses.
    if (!StartsWith(reply, n, request, sizeof request))
        return kPsiNotAnAnswer;
    if (n < kPsiHeaderBytes || !parse(reply + kPsiHeaderBytes, n - kPsiHeaderBytes))
        return kPsiMalformed;
    std::memcpy(PsiReplyHeader, reply, kPsiHeaderBytes);
    g_headerValid = true;
    return n;
}

bool HeaderIsFor(uint16_t pid)
{
    return g_headerValid && PsiReplyHeader[3] == uint8_t(pid >> 8) && PsiReplyHeader[4] == uint8_t(pid);
}

// Puts the read's header in front of the built section (already at byte 10 of the
// 0xFF-filled buffer), turns it into the write command and sends the fixed 193 bytes.
int SendSectionWrite(uint8_t* buffer, const char* ip)
{
    std::memcpy(buffer, PsiReplyHeader, kPsiHeaderBytes);
    buffer[2] = kWriteCommand;
    CUdpSocket socket;
    if (socket.Open(ip, GetSelectedDevPort()) < 0)
        return -1;
    const int sent = socket.Send(buffer, kPsiWriteBytes);
    TraceHex(buffer, kTraceBytes);
    return sent == kPsiWriteBytes ? 0 : -1;
}
}

int ReadCatSection(TCA_section& cat, const char* ip)
{
    cat.descriptors.Clear();
    uint8_t reply[kReplyCapacity];
    return ReadSection(kCatPid, ip, reply,
                       [&cat](const uint8_t* s, int length) { return cat.Read(s, length); }, false);
}

int WriteCatSection(TCA_section& cat, const char* ip)
{
    if (!HeaderIsFor(kCatPid))
        return kPsiNoMatchingRead;
    uint8_t buffer[kReplyCapacity];
    std::memset(buffer, 0xFF, sizeof buffer);
    const int length = cat.Write(buffer + kPsiHeaderBytes, kPsiWriteBytes - kPsiHeaderBytes);
    if (length < 0)
        return kPsiTooLong;
    return SendSectionWrite(buffer, ip);
}

int ReadPmtSection(CPmt& pmt, uint16_t pmtPid, const char* ip)
{
    uint8_t reply[kReplyCapacity];
    return ReadSection(pmtPid, ip, reply,
                       [&pmt](const uint8_t* s, int length) { return pmt.Read(s, length); }, true);
}

int WritePmtSection(CPmt& pmt, uint16_t pmtPid, const char* ip)
{
    if (!HeaderIsFor(pmtPid))
        return kPsiNoMatchingRead;
    uint8_t buffer[kReplyCapacity];
    std::memset(buffer, 0xFF, sizeof buffer);
    std::memcpy(buffer, PsiReplyHeader, kPsiHeaderBytes);
    const int length = pmt.Write(buffer + kPsiHeaderBytes, kPsiWriteBytes - kPsiHeaderBytes);
    if (length < 0)
        return kPsiTooLong;
    TraceHex(buffer, pmt.section_length + 14);
    return SendSectionWrite(buffer, ip);
}
