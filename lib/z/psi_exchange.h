#pragma once
// Reading and writing the CAT and a PMT of a scrambler (device group 0x40).
//
// Read: 47 40 08 PID-high PID-low; the device answers with a 10-byte header that begins
// with the request, then the section. Write: the header of the read with command 09, the
// section with its CRC, 0xFF up to 193 bytes; the device does not answer.
//
// A write sends back the header of the read before it, so a section is written only as
// the second half of a pair: the read must have succeeded, and must have been for the
// same PID (0x0001 for the CAT, the edited PMT's PID). A reply that does not begin with
// the request is not taken as the read's answer.
//
// Every exchange goes to the given IP text and the selected device's port
// (GetSelectedDevPort), on a socket of its own with the 500 ms receive time-out.
#include "z/psi_sections.h"

#include <cstdint>

constexpr int kPsiHeaderBytes = 10;
constexpr int kPsiWriteBytes = 193;
constexpr uint16_t kCatPid = 0x0001;

// Results below 1 are failures; 0 and -1 come from the receive (silence, socket failure).
constexpr int kPsiNotAnAnswer = -100;     // the reply does not begin with the request
constexpr int kPsiMalformed = -101;       // a length in the section breaks a bound
constexpr int kPsiTooLong = -102;         // the section and its CRC do not fit the 183 bytes of the datagram
constexpr int kPsiNoMatchingRead = -103;  // the last read failed or was for another PID

// Header of the last successful read (zero at start).
extern uint8_t PsiReplyHeader[kPsiHeaderBytes];

// The CAT's descriptors are cleared first, also when the read then fails; its other
// fields change only with a section parsed whole. Received length, or a failure (< 1).
int ReadCatSection(TCA_section& cat, const char* ip);
// 0 when the datagram was sent; a negative code when nothing was sent.
int WriteCatSection(TCA_section& cat, const char* ip);

// The model is left untouched when no section was parsed. Received length, or < 1.
int ReadPmtSection(CPmt& pmt, uint16_t pmtPid, const char* ip);
// 0 when the datagram was sent; a negative code when nothing was sent.
int WritePmtSection(CPmt& pmt, uint16_t pmtPid, const char* ip);
