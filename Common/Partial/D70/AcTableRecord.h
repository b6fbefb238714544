#pragma once
// Access-criteria (AC) tables of the scramblers: the rows the operator edits, the block in
// which a device keeps the table, the table file and the older fixed-size table image.
//
// Texts travel as 8-bit characters (one byte per character, Latin-1), so whatever a device
// or a file holds comes back byte for byte.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// One row of the AC table list: the entry number as decimal text, the AC index text and
// the AC data as hexadecimal digit pairs.
struct AcTableEntry {
    QString Number;
    QString AcIndex;
    QString AcData;
    bool operator==(const AcTableEntry&) const = default;
};
using AcTableRows = std::vector<AcTableEntry>;

// One entry of the device's block.
struct AcBlockEntry {
    uint8_t Number = 0;
    std::string Index;
    std::vector<uint8_t> Data;
};

// The area in which a written table is packed: 0xFF where no entry is.
constexpr int kAcTableAreaSize = 8048;
constexpr int kAcTableFragmentSize = 1000;
constexpr int kAcMaxTextLength = 255;   // a length byte holds the index and data lengths

// Packs the entries into area (areaSize bytes, first filled with 0xFF), each entry as
// number, index length, index, data length, data, followed by one 0x00. The bytes the
// entries use (without that 0x00), or -1 when an index or data does not fit its length
// byte or the entries and their end mark do not fit the area.
int BuildAcTableBlock(const std::vector<AcBlockEntry>& entries, uint8_t* area, int areaSize);
// Entries from the start of data: the first always, then each next one while the data
// holds it whole, its index length is not 0 and its number is the previous one plus one.
std::vector<AcBlockEntry> ParseAcTableBlock(const uint8_t* data, int length);

// Fragments in which a block of `used` bytes is written: used / 1000 + 1.
int AcTableFragmentCount(int used);
// The 1000 bytes of fragment `index` of the area (areaSize bytes), 0xFF past its end.
void CopyAcTableFragment(const uint8_t* area, int areaSize, int index, uint8_t* out);

// Rows to block entries: number read as decimal (its low byte kept), data from its digit
// pairs. False at the first number that is no decimal (badNumber gets its text) or an
// index or data too long for its length byte.
bool AcRowsToBlockEntries(const AcTableRows& rows, std::vector<AcBlockEntry>* entries, QString* badNumber);
AcTableEntry AcRowFromBlockEntry(const AcBlockEntry& entry);

// --- files ---------------------------------------------------------------------------

// The table file: signature, row count, rows of {length, number text, length, sub-item
// text "index CR LF data CR LF"}, numbers little-endian.
extern const char kAcTableSignature[];
constexpr int kAcTableSignatureSize = 37;   // with its zero byte
constexpr int kAcLegacyImageSize = 8196;
constexpr int32_t kAcLegacyFileType = 6;

QByteArray EncodeAcTableFile(const AcTableRows& rows);
// Written beside the target and renamed over it, so a failure leaves the old file.
bool SaveAcTableFile(const QString& path, const AcTableRows& rows);

enum class AcFileResult {
    Ok,
    OpenError,      // the file could not be opened
    FileError,      // no signature and shorter than an image
    FileTypeError,  // an image that is not an AC table
};
// A file with the signature: rows as far as its counts and lengths are backed by bytes.
// Otherwise the older image: its first 8196 bytes (kept in *image), entries up to the
// 'r' mark or the image's end. Rows read stay in *rows also when the file ends early.
AcFileResult DecodeAcTableFile(const QByteArray& bytes, AcTableRows* rows, QByteArray* image);
AcFileResult LoadAcTableFile(const QString& path, AcTableRows* rows, QByteArray* image);

// "index CR LF data CR LF", and back (the lines of the text; missing lines are empty).
QString AcSubItemText(const AcTableEntry& row);
void SplitAcSubItemText(const QString& text, AcTableEntry* row);
