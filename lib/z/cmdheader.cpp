/*
 * Writes a request's first three or four bytes into the caller's span through one shared helper.
 */
#include "z/cmdheader.h"

#include <algorithm>
#include <initializer_list>

namespace {

int FillHeader(std::span<uint8_t> buffer, std::initializer_list<uint8_t> header)
{
    // Tested before the copy, so a span of 3 bytes given 4 stays untouched.
    if (buffer.size() < header.size())
        return 0;
    std::copy(header.begin(), header.end(), buffer.begin());
    return int(header.size());
}

} // namespace

int FillCmdHeader3(std::span<uint8_t> buffer, uint8_t b0, uint8_t b1, uint8_t b2)
{
    return FillHeader(buffer, { b0, b1, b2 });
}

int FillCmdHeader4(std::span<uint8_t> buffer, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return FillHeader(buffer, { b0, b1, b2, b3 });
}
