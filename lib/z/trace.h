#pragma once
// Datagram trace and hexadecimal text routines of the communication library.
#include <cstdint>
#include <string>

// Appends "XX " for every byte (two upper-case digits and a blank).
void AppendHexBytes(std::string& line, const uint8_t* bytes, int length);

// One datagram line: prefix ("->" or "<-") then the bytes as "XX ". Lines that would not
// fit the 20480-character line buffer are continued on further lines with the same prefix.
void TraceData(const char* prefix, const uint8_t* bytes, int length);
// The bytes without prefix.
void TraceHex(const uint8_t* bytes, int length);
// printf-style line of at most 1023 characters; longer texts are cut, empty ones dropped.
void TracePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Elapsed-time measure of one exchange.
struct TraceClock {
    int64_t start = 0;
    void StartClock();
    int ElapsedMs() const;
};

char ToUpperAscii(char c);
// Two upper-case digits per byte, NUL-terminated; out holds 2*length+1 characters.
char* BytesToHex(char* out, const uint8_t* bytes, int length);
// Two upper-case digits and a blank per byte, NUL-terminated; out holds 3*length+1.
char* BytesToHexSpaced(char* out, const uint8_t* bytes, int length);
// Pairs of hex digits (either case) to bytes, then one zero byte: out holds
// textLength/2 + 1 bytes. Characters that are not hex digits count as 0.
uint8_t* HexToBytes(uint8_t* out, const char* text, int textLength);
// As HexToBytes with one separator after every pair ("0A FF 10"): out holds
// (textLength+1)/3 + 1 bytes.
uint8_t* HexToBytesSep(uint8_t* out, const char* text, int textLength);

// Value of one hexadecimal digit of either case, -1 for any other character.
int HexDigitValue(char c);

// A number as upper-case hexadecimal digits without a prefix, padded with leading zeros
// to at least minDigits: NumberToHex(0xABC) is "ABC", NumberToHex(0x1F, 4) is "001F".
std::string NumberToHex(uint32_t value, int minDigits = 1);
