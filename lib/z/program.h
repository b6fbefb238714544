#pragma once
// Program records of the multiplexing devices and the codecs of their program lists.
//
// The multiplexer pages keep PrgTable and CaEmmList in their configuration files in the
// records' own layout, numbers little-endian; Put/Get below read and write that layout
// field by field. The structs are laid out alike, with nothing between fields (checked
// below), so a file written from a memory image is the same file.
//
// Every parser reads with the bounded cursor ByteReader (z/bytes.h) over the bytes actually
// received: a list that
// ends early, or claims more programs than a table holds, is refused (false) and leaves the
// table and CA list exactly as they were. Names, providers, streams and ECM PIDs longer
// than the record holds are cut to the record's room; the reading position still moves by
// the length the list gives, so the next program is found.
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

class ByteReader;
class ByteWriter;

constexpr int kMaxPrograms = 128;
constexpr int kMaxStreams = 32;
constexpr int kMaxEcmPids = 32;
constexpr int kMaxNameChars = 32;
constexpr int kMaxProviderChars = 254;
constexpr int kMaxCaEntries = 64;
// 4 x n must fit the length byte of a CA list block.
constexpr int kMaxCaListTlvEntries = 63;

struct PrgInfo {
    int32_t Channel;             // the channel the list came from
    int32_t Index;               // position in its table, 0-based
    uint16_t PmtPid;
    uint16_t PcrPid;
    uint8_t StreamCount;         // at most 32
    uint8_t StreamType[33];
    uint16_t StreamPid[32];
    char Name[33];               // at most 32 characters and a terminator
    uint8_t Selected;            // the device's selection or output byte; 0 = not multiplexed
    uint8_t Scrambled;           // 0 or 1
    uint8_t Unused1[3];
    uint32_t ProgramNumber;      // the wire carries 16 bits
    uint8_t EcmCount;            // at most 32
    uint8_t Unused2;
    uint16_t EcmPid[32];
    uint8_t ServiceType;
    char ServiceProvider[255];   // at most 254 characters and a terminator
    uint8_t Unused3[2];
};

struct PrgTable {
    int32_t Count;               // at most 128
    PrgInfo Items[kMaxPrograms];
};

struct CaEmmList {
    uint8_t Count;               // at most 64
    uint8_t Unused;
    uint16_t CaSystemId[kMaxCaEntries];
    uint16_t EmmPid[kMaxCaEntries];
};

// The records' size in configuration files.
constexpr std::size_t kPrgInfoSize = 476;
constexpr std::size_t kPrgTableSize = 4 + kMaxPrograms * kPrgInfoSize;
constexpr std::size_t kCaEmmListSize = 2 + 4 * kMaxCaEntries;

static_assert(sizeof(PrgInfo) == kPrgInfoSize && sizeof(PrgTable) == kPrgTableSize
                  && sizeof(CaEmmList) == kCaEmmListSize,
              "program records leave no room between their fields");
static_assert(offsetof(PrgInfo, StreamPid) == 46 && offsetof(PrgInfo, Name) == 110
                  && offsetof(PrgInfo, ProgramNumber) == 148 && offsetof(PrgInfo, EcmPid) == 154
                  && offsetof(PrgInfo, ServiceProvider) == 219,
              "PrgInfo field offsets");

// One record in the file layout, and back; false (the record untouched) when fewer than
// kPrgInfoSize bytes are given.
std::array<uint8_t, kPrgInfoSize> EncodePrgInfo(const PrgInfo& record);
bool DecodePrgInfo(std::span<const uint8_t> in, PrgInfo* record);
// A table (count and all 128 records, used or not) or a CA list at the cursor. A Get that
// finds fewer bytes than the record's size fails the cursor and leaves the record as it
// was; counts are taken as they stand: the caller checks them.
void PutPrgTable(ByteWriter& w, const PrgTable& table);
void GetPrgTable(ByteReader& r, PrgTable* table);
void PutCaEmmList(ByteWriter& w, const CaEmmList& ca);
void GetCaEmmList(ByteReader& r, CaEmmList* ca);

// The device's program-list format, from its device-information answer.
enum PrgListFormat : uint32_t {
    kPrgListOneDatagram = 0, // one datagram, ParsePrgListV0
    kPrgListSegmented = 1,   // segmented, ParsePrgListV1
    kPrgListService = 2,     // segmented, ParsePrgListV2 (service type and provider)
};

// list/length: the whole reply (one datagram or the reassembled segmented reply), header
// included. All return false for a malformed list; the table and CA list are then unchanged.
bool ParsePrgListBasic(const uint8_t* list, int length, PrgTable& table);
bool ParsePrgListV0(const uint8_t* list, int length, PrgTable& table, CaEmmList& ca);
bool ParsePrgListV1(const uint8_t* list, int length, PrgTable& table, CaEmmList& ca);
bool ParsePrgListV2(const uint8_t* list, int length, PrgTable& table, CaEmmList& ca);
// The parser of the device's format; false for a format it does not know.
bool ParsePrgList(uint32_t format, const uint8_t* list, int length, PrgTable& table, CaEmmList& ca);
// The oldest multiplexer's list, from the count byte (byte 3 of its reply) onward.
bool ParsePrgListFixed(const uint8_t* list, int length, PrgTable& table, int channel, CaEmmList& ca);

// Largest program text the builders can write (A0 to A5 of a full record).
constexpr int kMaxPrgTlvSize = 11 + 2 + 3 * kMaxStreams + 2 + kMaxNameChars + 2 + 2 * kMaxEcmPids + 4 + 253;

// Program text of a record; the number of bytes written, or -1 when the record's counts are
// out of range or the text does not fit capacity (nothing is sent then).
int BuildPrgTlv(const PrgInfo& record, uint8_t* out, int capacity);
int BuildPrgTlvEcm(const PrgInfo& record, uint8_t* out, int capacity);
int BuildPrgTlvService(const PrgInfo& record, uint8_t* out, int capacity);

// The class library's conversion error: a text that is not the number asked for. Its
// message names the text and the kind of number, as the operator is shown it:
// "'12a' is not a valid integer value", "'27,5' is not a valid floating point value".
enum class TConvertKind { Integer, Float };
class EConvertError : public std::invalid_argument {
public:
    explicit EConvertError(const std::string& text, TConvertKind kind = TConvertKind::Integer);
};

// Hexadecimal entry of the editors: blanks trimmed, empty gives 0, "0x" optional. A value
// above 32 bits or any other text raises EConvertError.
int HexStrToInt(std::string_view text);
int HexStrToInt(const QString& text);

// "VideoPid", "AudioPid", "private sections", "pes private" or "type:0xNN".
std::string StreamTypeText(int streamType);

// The record's name and provider as texts (bounded by their fields).
QString PrgName(const PrgInfo& record);
QString PrgProvider(const PrgInfo& record);
