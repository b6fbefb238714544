#pragma once
// The request headers of the gateway and modulator pages: the lead byte, the device type,
// the command and, for four-byte headers, a channel or sub-command. Each writes its bytes
// at the start of the request and gives the number written, so the caller goes on behind.
#include <cstdint>
#include <span>

// b0 b1 b2 at bytes 0 to 2; 3. A buffer shorter than 3 bytes gets nothing; 0.
int FillCmdHeader3(std::span<uint8_t> buffer, uint8_t b0, uint8_t b1, uint8_t b2);
// b0 b1 b2 b3 at bytes 0 to 3; 4. A buffer shorter than 4 bytes gets nothing; 0.
int FillCmdHeader4(std::span<uint8_t> buffer, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
