#include "z/psi_exchange.h"

#include "z/psi.h"
#include "z/trace.h"

#include <algorithm>
#include <array>
#include <cstring>

uint8_t PsiReplyHeader[kPsiHeaderBytes] = {};

namespace {
constexpr std::size_t kReplyCapacity = 2048;
constexpr int kReadTimeoutMs = 500;
constexpr int kTraceBytes = 50;
constexpr uint8_t kReadCommand = 0x08;
constexpr uint8_t kWriteCommand = 0x09;
constexpr ExchangeResult kNotSent { ExchangeStatus::NotSent, 0 };

// Whether PsiReplyHeader belongs to a read that succeeded and was not followed by a
// failed one: a write never goes out on the header of an older exchange.
bool g_headerValid = false;

// One read exchange, the header stored on success and invalidated otherwise. `parse`
// gets the section (the bytes after the header).
template <typename Parse>
ExchangeResult ReadSection(uint16_t pid, const SelectedPeer& peer, Parse parse, bool tracePmt)
{
    g_headerValid = false;
    const uint8_t request[5] = { 0x47, 0x40, kReadCommand, uint8_t(pid >> 8), uint8_t(pid) };
    std::array<uint8_t, kReplyCapacity> reply {};
    // Only the answer to this request (it begins with the request) carries the header a
    // write may send back: it names the PID that write addresses.
    ExchangeResult r = Ask(peer, request, request, reply, kReadTimeoutMs, kPsiHeaderBytes);
    if (tracePmt)
        TraceHex(reply.data(), kTraceBytes);
    if (!r)
        return r;
    if (!parse(reply.data() + kPsiHeaderBytes, r.length - kPsiHeaderBytes)) {
        r.status = ExchangeStatus::ShortReply;
        return r;
    }
    std::copy_n(reply.begin(), kPsiHeaderBytes, PsiReplyHeader);
    g_headerValid = true;
    return r;
}

bool HeaderIsFor(uint16_t pid)
{
    return g_headerValid && PsiReplyHeader[3] == uint8_t(pid >> 8) && PsiReplyHeader[4] == uint8_t(pid);
}

// Puts the read's header in front of the built section (already at byte 10 of the
// 0xFF-filled buffer), turns it into the write command and sends the fixed 193 bytes.
ExchangeResult SendSectionWrite(uint8_t* buffer, const SelectedPeer& peer)
{
    std::memcpy(buffer, PsiReplyHeader, kPsiHeaderBytes);
    buffer[2] = kWriteCommand;
    const ExchangeResult r = SendOnly(peer, std::span<const uint8_t>(buffer, kPsiWriteBytes));
    TraceHex(buffer, kTraceBytes);
    return r;
}
}

ExchangeResult ReadCatSection(TCA_section& cat, const SelectedPeer& peer)
{
    cat.descriptors.Clear();
    return ReadSection(kCatPid, peer, [&cat](const uint8_t* s, int length) { return cat.Read(s, length); }, false);
}

ExchangeResult WriteCatSection(TCA_section& cat, const SelectedPeer& peer)
{
    if (!HeaderIsFor(kCatPid))
        return kNotSent;
    uint8_t buffer[kReplyCapacity];
    std::memset(buffer, 0xFF, sizeof buffer);
    if (cat.Write(buffer + kPsiHeaderBytes, kPsiWriteBytes - kPsiHeaderBytes) < 0)
        return kNotSent;
    return SendSectionWrite(buffer, peer);
}

ExchangeResult ReadPmtSection(CPmt& pmt, uint16_t pmtPid, const SelectedPeer& peer)
{
    return ReadSection(pmtPid, peer, [&pmt](const uint8_t* s, int length) { return pmt.Read(s, length); }, true);
}

ExchangeResult WritePmtSection(CPmt& pmt, uint16_t pmtPid, const SelectedPeer& peer)
{
    if (!HeaderIsFor(pmtPid))
        return kNotSent;
    uint8_t buffer[kReplyCapacity];
    std::memset(buffer, 0xFF, sizeof buffer);
    std::memcpy(buffer, PsiReplyHeader, kPsiHeaderBytes);
    if (pmt.Write(buffer + kPsiHeaderBytes, kPsiWriteBytes - kPsiHeaderBytes) < 0)
        return kNotSent;
    TraceHex(buffer, pmt.section_length + 14);
    return SendSectionWrite(buffer, peer);
}
