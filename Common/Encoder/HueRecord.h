#pragma once
// The hue byte of the encoders: a sign and a seven-bit magnitude. 0..127 are as they are,
// -1..-127 are 0x81..0xFF, so -128 has no byte of its own (a slider stops at -127).
#include <cstdint>

// Hue position of a byte: above 0x80 the position is 0x80 - byte (0x81 is -1, 0xFF is
// -127); any other byte is its own value (0x80 gives 128, shown at the slider's end).
int EncoderHueOf(uint8_t byte);
// Byte of a hue position: 0 or more as it is, below 0 as 0x80 - position (-5 is 0x85);
// -128 comes out as 0x00.
uint8_t EncoderHueByte(int position);
