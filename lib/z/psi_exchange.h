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
// Every exchange goes to the selected device (a SelectedPeer: the IP text the caller gives,
// the port of the device selected in the tree), on a socket of its own with the 500 ms
// receive time-out.
#include "z/psi_sections.h"
#include "z/requests.h"

#include <cstdint>

constexpr int kPsiHeaderBytes = 10;
constexpr int kPsiWriteBytes = 193;
constexpr uint16_t kCatPid = 0x0001;

// Header of the last successful read (zero at start).
extern uint8_t PsiReplyHeader[kPsiHeaderBytes];

// Reads: Sent with the reply's length once the section was parsed whole; NoReply;
// WrongEcho when the reply does not begin with the request (nothing parsed); ShortReply
// when the header is cut short or a length in the section breaks a bound. A failed read
// also leaves no header for a write to send back.
// The CAT's descriptors are cleared first, also when the read then fails; its other
// fields change only with a section parsed whole.
ExchangeResult ReadCatSection(TCA_section& cat, const SelectedPeer& peer);
// The model is left untouched when no section was parsed.
ExchangeResult ReadPmtSection(CPmt& pmt, uint16_t pmtPid, const SelectedPeer& peer);

// Writes: no reply is awaited. Sent when the datagram left; NotSent when the last read
// failed or was for another PID, when the section and its CRC do not fit the 183 bytes of
// the datagram, or when the datagram could not leave.
ExchangeResult WriteCatSection(TCA_section& cat, const SelectedPeer& peer);
ExchangeResult WritePmtSection(CPmt& pmt, uint16_t pmtPid, const SelectedPeer& peer);
