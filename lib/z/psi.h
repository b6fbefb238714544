#pragma once
// Routines shared by every builder of MPEG-2 sections in the program: the section CRC,
// bit-field setters, byte swaps and the cutting of a section into transport packets.
#include <cstdint>

// A PSI section (NIT, PMT, CAT) never exceeds 1024 bytes, CRC included.
constexpr int kMaxSectionBytes = 1024;
constexpr int kTsPacketBytes = 188;

// CRC-32 of MPEG-2 sections: polynomial 0x04C11DB7, initial value 0xFFFFFFFF, most
// significant bit first, no reflection, no final inversion. Stores the value in *result
// when result is not null and returns it.
uint32_t Crc32Mpeg2(const uint8_t* data, int length, uint32_t* result);
// Stores the CRC of the first `length` bytes big-endian in the four bytes after them.
void AppendSectionCrc(uint8_t* section, int length);

uint16_t Swap16(uint16_t v);
uint32_t Swap32(uint32_t v);

// The 12-bit length fields of sections (section_length, program_info_length, descriptor
// loop lengths): the low four bits of the first byte, then the second byte.
int GetLength12(const uint8_t* p);
// Writes a 12-bit length with the four bits above it set, as the reserved bits in front
// of NIT lengths and program_info_length stand.
void PutLength12(uint8_t* p, int length);

// The 13-bit PIDs inside sections (CA_PID, PCR_PID): the low five bits of the first
// byte, then the second byte. Written behind three reserved bits set to 1.
int GetPid13(const uint8_t* p);
void PutPid13(uint8_t* p, int pid);

// Stores `value` into the bits of *byte selected by `mask` (the value is shifted to the
// mask's lowest set bit; value bits outside the mask are dropped). mask must not be 0.
void SetBitField(uint8_t* byte, uint8_t mask, uint8_t value);
// Sets (on) or clears the given bits of *byte.
void SetFlagBits(uint8_t* byte, uint8_t bits, bool on);

// x + 0.5 truncated toward zero.
int RoundToInt(double x);

// "XX " for every byte, NUL-terminated (text holds 3*length+1 characters); returns the
// position of the NUL so that callers can go on appending.
char* HexDump(const uint8_t* data, int length, char* text);

// Key filter of the hexadecimal edits: hexadecimal digits (upper-cased) and backspace
// pass, any other key gives 0 (swallowed).
char HexKeyFilter(char key);

// Cuts one section into 188-byte transport packets on `pid`: the first packet has
// payload_unit_start set, pointer_field 0 and up to 183 section bytes, every further one
// up to 184; unused bytes are 0xFF. The first packet carries *cc unchanged, each further
// packet the counter incremented first; *cc keeps the counter of the last packet, so a
// caller sending several sections increments it before the next one.
// Returns 188 x packets (an empty section still gives one packet), or -1 when the length
// is negative, above kMaxSectionBytes, or the packets would not fit `capacity`.
int PacketizeSection(uint8_t* out, int capacity, const uint8_t* section, int length, uint16_t pid,
                     uint8_t* cc);
