/*
 * Converts between the encoders' sign-and-magnitude hue byte and a signed slider position.
 */
#include "Encoder/HueRecord.h"

int EncoderHueOf(uint8_t byte)
{
    return byte > 0x80 ? 0x80 - int(byte) : int(byte);
}

uint8_t EncoderHueByte(int position)
{
    return position >= 0 ? uint8_t(position) : uint8_t(0x80 - position);
}
