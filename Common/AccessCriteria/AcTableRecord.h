#pragma once
// Access-criteria (AC) tables of the scramblers: the rows the operator edits, the block in
// which a device keeps the table, the table file and the older fixed-size table image.
//
// Texts travel as 8-bit characters (one byte per character, Latin-1), so whatever a device
// or a file holds comes back byte for byte.
#include "z/requests.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>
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

// What follows the last entry of a written table: one 0x00 (the scrambler of type 0x70),
// or nothing but the 0xFF of the unused area (the stand-alone scrambler).
enum class AcEndMark { Zero, None };

// Packs the entries into the area (first filled with 0xFF), each entry as number, index
// length, index, data length, data, followed by the end mark. The bytes the entries use
// (without the end mark), or -1 when an index or data does not fit its length byte, the
// entries and their end mark do not fit the area, or an entry would read back as the
// unused area (number 255 with an index of 255 characters).
int BuildAcTableBlock(const std::vector<AcBlockEntry>& entries, std::span<uint8_t> area,
                      AcEndMark endMark = AcEndMark::Zero);
// Entries from the start of data: the first, then each next one while its number is the
// previous one plus one and its index length is not 0. Two 0xFF bytes where an entry
// would begin are the unused area of the block (an empty table is all 0xFF): the list
// ends there. False, and no entries, when an entry of the list runs past the data: the
// block was cut, and what it holds is not the device's table.
bool ParseAcTableBlock(std::span<const uint8_t> data, std::vector<AcBlockEntry>* entries);

// Fragments in which a block of `used` bytes is written: used / 1000 + 1.
int AcTableFragmentCount(int used);
// The 1000 bytes of fragment `index` of the area, 0xFF past its end.
void CopyAcTableFragment(std::span<const uint8_t> area, int index, std::span<uint8_t, kAcTableFragmentSize> out);

// The write of a table to the device: the block in 1000-byte fragments, fragment j of N
// behind 47 group 06 00 j N, sent back to back on one socket; the device does not answer.
// NotSent, and nothing sent, when the entries do not fit the block.
ExchangeResult WriteAcTableFragments(const SelectedPeer& peer, uint8_t group, const std::vector<AcBlockEntry>& entries,
                                     AcEndMark endMark);

// Rows to block entries: number read as decimal (its low byte kept), data from its digit
// pairs. False at the first number that is no decimal (badNumber gets its text), an index
// or data too long for its length byte, or an index that is not one byte a character.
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

// Texts of the table are stored one byte a character; a text with a character beyond
// that cannot be stored as it is.
bool IsOneByteText(const QString& text);
// What keeps a row from coming back out of the table file as it went in: the file
// separates the AC index from the AC data by line ends.
enum class AcRowFileProblem {
    None,
    IndexLineBreak,   // the AC index holds CR or LF (an index read from a device may)
    DataLineBreak,
    NotOneByte,       // a character beyond one byte
};
AcRowFileProblem CheckAcRowForFile(const AcTableEntry& row);
