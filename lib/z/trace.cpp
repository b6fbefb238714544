/*
 * Writes bytes as hexadecimal text, for the debug output or into buffers, and parses such text
 * back. TraceData and TraceHex both go through TraceLines, which splits long datagrams over
 * several lines. The buffer converters check no bounds, so the caller sizes the output from the
 * input length.
 */
#include "z/trace.h"

#include "platform/core/Clock.h"
#include "platform/core/DebugOutput.h"

#include <cstdarg>
#include <cstdio>

namespace {
constexpr int kLineBufferChars = 20480;
const char kDigits[] = "0123456789ABCDEF";

void TraceLines(const char* prefix, const uint8_t* bytes, int length)
{
    // With the prefix "->" a line takes (20480 - 1 - 2) / 3 = 6825 bytes, so 7000 bytes make two
    // lines.
    const std::string pre = prefix ? prefix : "";
    // Keep room for the prefix and the terminating NUL of the original line buffer.
    const int perLine = int((kLineBufferChars - 1 - pre.size()) / 3);
    int offset = 0;
    // The body runs once even for length 0, so an empty datagram still leaves a line with its
    // prefix.
    do {
        const int n = length - offset < perLine ? length - offset : perLine;
        std::string line = pre;
        line.reserve(pre.size() + size_t(n) * 3);
        if (n > 0)
            AppendHexBytes(line, bytes + offset, n);
        DebugOutput(line);
        offset += n > 0 ? n : 0;
    } while (offset < length);
}
}

void AppendHexBytes(std::string& line, const uint8_t* bytes, int length)
{
    for (int i = 0; i < length; ++i) {
        line.push_back(kDigits[bytes[i] >> 4]);
        line.push_back(kDigits[bytes[i] & 0x0F]);
        line.push_back(' ');
    }
}

void TraceData(const char* prefix, const uint8_t* bytes, int length)
{
    // CUdpSocket::Recv passes -1 after a failed wait; it is traced as the prefix alone.
    TraceLines(prefix, bytes, length < 0 ? 0 : length);
}

void TraceHex(const uint8_t* bytes, int length)
{
    TraceLines("", bytes, length < 0 ? 0 : length);
}

void TracePrintf(const char* format, ...)
{
    char buf[1024];
    va_list args;
    va_start(args, format);
    const int cnt = std::vsnprintf(buf, sizeof(buf), format, args);
    va_end(args);
    if (cnt <= 0)
        return;
    // vsnprintf returns the length the whole text needs, not what it stored: for 1500 only the
    // 1023 characters in buf are taken.
    DebugOutput(std::string(buf, size_t(cnt < int(sizeof(buf)) ? cnt : int(sizeof(buf)) - 1)));
}

void TraceClock::StartClock()
{
    start = ClockMs();
}

int TraceClock::ElapsedMs() const
{
    return int(ClockMs() - start);
}

char ToUpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

int HexDigitValue(char c)
{
    c = ToUpperAscii(c);
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char* BytesToHex(char* out, const uint8_t* bytes, int length)
{
    char* p = out;
    for (int i = 0; i < length; ++i) {
        *p++ = kDigits[bytes[i] >> 4];
        *p++ = kDigits[bytes[i] & 0x0F];
    }
    *p = '\0';
    return out;
}

char* BytesToHexSpaced(char* out, const uint8_t* bytes, int length)
{
    char* p = out;
    for (int i = 0; i < length; ++i) {
        *p++ = kDigits[bytes[i] >> 4];
        *p++ = kDigits[bytes[i] & 0x0F];
        *p++ = ' ';
    }
    *p = '\0';
    return out;
}

namespace {
uint8_t PairValue(const char* two)
{
    const int hi = HexDigitValue(two[0]);
    const int lo = HexDigitValue(two[1]);
    // A bad digit clears only its own half: "G5" gives 0x05 and "5G" gives 0x50.
    return uint8_t(((hi < 0 ? 0 : hi) << 4) | (lo < 0 ? 0 : lo));
}
}

uint8_t* HexToBytes(uint8_t* out, const char* text, int textLength)
{
    int n = 0;
    // An odd last digit is dropped: "ABC" gives 0xAB, then the closing zero byte.
    for (int i = 0; i + 1 < textLength; i += 2)
        out[n++] = PairValue(text + i);
    out[n] = 0;
    return out;
}

uint8_t* HexToBytesSep(uint8_t* out, const char* text, int textLength)
{
    int n = 0;
    // The separator is skipped unread. "0A FF 10" has 8 characters, so i takes 0, 3 and 6.
    for (int i = 0; i + 1 < textLength; i += 3)
        out[n++] = PairValue(text + i);
    out[n] = 0;
    return out;
}

std::string NumberToHex(uint32_t value, int minDigits)
{
    std::string text;
    // Digits come out lowest first, hence the insertion at the front; testing after the body lets
    // 0 yield "0".
    do {
        text.insert(text.begin(), kDigits[value & 0x0F]);
        value >>= 4;
    } while (value != 0);
    if (int(text.size()) < minDigits)
        text.insert(text.begin(), size_t(minDigits) - text.size(), '0');
    return text;
}
