#pragma once
// The QPSK-to-QAM adaptor's records: its parameter datagram (little-endian), the program
// lists it sends in one or more datagrams, and its 32-byte output selection.
#include "z/requests.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr uint8_t kQ2qParamsReadCmd[] = { 0x47, 0x42, 0x01 };
inline constexpr uint8_t kQ2qParamsWriteCmd[] = { 0x47, 0x42, 0x02 };
inline constexpr uint8_t kQ2qParseCmd[] = { 0x47, 0x42, 0x05 };
inline constexpr uint8_t kQ2qProgramListCmd[] = { 0x47, 0x42, 0x06 };
inline constexpr uint8_t kQ2qSelectionReadCmd[] = { 0x47, 0x42, 0x07 };
inline constexpr uint8_t kQ2qSelectionWriteCmd[] = { 0x47, 0x42, 0x08 };

constexpr std::size_t kQ2qParamsSize = 19;
constexpr std::size_t kQ2qProgramEntrySize = 46;
constexpr std::size_t kQ2qListDatagramMax = 1006;  // a list datagram: 6 header bytes, then data
constexpr std::size_t kQ2qListHeaderSize = 6;
constexpr std::size_t kQ2qListMax = 2008;          // the list data kept: 43 whole entries
constexpr std::size_t kQ2qSelectionSize = 32;      // one byte per program, 1 = to the output
constexpr std::size_t kQ2qSelectionReplyMax = 103;

constexpr int kQ2qParamsTimeoutMs = 500;
constexpr int kQ2qListTimeoutMs = 300;
constexpr int kQ2qParseTimeoutMs = 10000;
constexpr int kQ2qSelectionTimeoutMs = 300;

// Scales of the fields shown in other units.
constexpr int kQ2qOutputFreqScale = 100;   // MHz x 100 on the wire
constexpr int kQ2qSymbolRateScale = 1000;  // ksym/s on the wire, Msym/s shown
constexpr int kQ2qAttenuationScale = 10;   // dB x 10 on the wire

using Q2qBytes = std::array<uint8_t, kQ2qParamsSize>;
using Q2qSelection = std::array<uint8_t, kQ2qSelectionSize>;

struct Q2qParams {
    uint8_t Header[3] {};          // 47 42 01 read, 47 42 02 written
    uint32_t OutputFreq = 0;       // MHz x 100
    uint16_t SymbolRate = 0;       // ksymbol/s
    uint16_t TunerFreq = 0;        // MHz, signed
    uint16_t TunerSymbolRate = 0;  // Msymbol/s, signed
    uint8_t Reserved13 = 0;        // kept as read
    uint8_t Attenuation = 0;       // dB x 10
    uint8_t QamMode = 0;           // 0 16QAM .. 4 256QAM
    uint8_t Inversion = 0;         // 1 yes, 0 no
    uint8_t InputMode = 0;         // 0 ASI, 1 tuner
    uint8_t Reserved18 = 0;        // kept as read
    friend bool operator==(const Q2qParams&, const Q2qParams&) = default;
};

Q2qBytes EncodeQ2qParams(const Q2qParams& params);
// From the first kQ2qParamsSize bytes; false, and *params untouched, when fewer came.
bool DecodeQ2qParams(std::span<const uint8_t> in, Q2qParams* params);

struct Q2qProgramEntry {
    uint16_t ProgramNumber = 0;
    uint16_t PcrPid = 0;
    uint16_t PmtPid = 0;
    uint8_t StreamTypes[8] {};  // 1, 2 video; above 2 audio; 0 ends the list
    uint16_t StreamPids[8] {};  // low 13 bits
    char Name[15] {};           // NUL-padded
    uint8_t Spare = 0;
};

bool DecodeQ2qProgramEntry(std::span<const uint8_t> in, Q2qProgramEntry* entry);
// The whole entries of joined list data, in list order (a shorter remainder is ignored).
std::vector<Q2qProgramEntry> DecodeQ2qPrograms(std::span<const uint8_t> data);
// The name up to its first NUL, bytes as Latin-1.
QString Q2qProgramName(const Q2qProgramEntry& entry);

// One program list as it came: the datagrams' data joined in arrival order, cut at
// kQ2qListMax bytes.
struct Q2qProgramList {
    int Datagrams = 0;  // as announced by the first datagram
    int Received = 0;   // datagrams joined so far
    std::vector<uint8_t> Data;
};

// Joins one more list datagram; false when it cannot be one (shorter than its header,
// longer than a list datagram, or not of the command asked).
bool AddQ2qListDatagram(Q2qProgramList& list, std::span<const uint8_t> command, std::span<const uint8_t> datagram);

// --- exchanges --------------------------------------------------------------------------

// The parameter read: the reply must carry the read header and the whole record.
ExchangeResult Q2qReadParams(const Peer& peer, Q2qParams* params, int timeoutMs = kQ2qParamsTimeoutMs);
// The parameter write (the adaptor sends no reply): the record with the write header.
ExchangeResult Q2qWriteParams(const Peer& peer, const Q2qParams& params);
// The program list (kQ2qProgramListCmd) or the parse (kQ2qParseCmd): every datagram within
// timeoutMs of the one before. NoReply when one does not come; ShortReply or WrongEcho when
// one cannot be a list datagram. An announced count of 0 is Sent with an empty list.
ExchangeResult Q2qReadProgramList(const Peer& peer, std::span<const uint8_t> command, Q2qProgramList* list,
                                  int timeoutMs);
// The selection read: the 32 bytes behind the read header.
ExchangeResult Q2qReadSelection(const Peer& peer, Q2qSelection* selection, int timeoutMs = kQ2qSelectionTimeoutMs);
// The selection write (no reply).
ExchangeResult Q2qWriteSelection(const Peer& peer, const Q2qSelection& selection);
