/*
 * Converts the AC table between three forms: text rows, a binary block of numbered entries, and a
 * file. Rows become a block through AcRowsToBlockEntries and BuildAcTableBlock, and the block is
 * then cut into fixed-size fragments; ParseAcTableBlock and AcRowFromBlockEntry lead back to rows.
 * Files carry the rows as text, and the signature at their start decides whether the current or
 * the older layout is decoded. The functions share no state beyond the constants, and text is
 * Latin-1 in the block and in both file layouts.
 */
#include "Partial/D70/AcTableRecord.h"

#include "platform/core/ReplaceFile.h"
#include "z/bytes.h"
#include "z/trace.h"

#include <QFile>

#include <algorithm>
#include <cstring>

const char kAcTableSignature[] = "0229ADD6-266C-4D4B-A1EC-8FCC586CE2BE";
static_assert(sizeof kAcTableSignature == kAcTableSignatureSize, "signature and its zero byte");

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// Forward reader over a file's bytes; a read past the end fails and stays failed.
class FileReader {
public:
    explicit FileReader(const QByteArray& bytes) : m_bytes(bytes) {}
    bool Le32(uint32_t* value)
    {
        if (!Has(4))
            return false;
        *value = GetLe32(reinterpret_cast<const uint8_t*>(m_bytes.constData()) + m_pos);
        m_pos += 4;
        return true;
    }
    // A length and that many characters.
    bool Text(QString* text)
    {
        uint32_t length = 0;
        // The length is consumed even if its text does not fit, so a caller must stop at the first
        // failure.
        if (!Le32(&length) || !Has(qint64(length)))
            return false;
        *text = QString::fromLatin1(m_bytes.constData() + m_pos, qsizetype(length));
        m_pos += qsizetype(length);
        return true;
    }

private:
    // Compares with what is left instead of adding to m_pos, so a length of 0xFFFFFFFF from a
    // damaged file fails without overflow.
    bool Has(qint64 n) const { return n >= 0 && n <= qint64(m_bytes.size()) - m_pos; }
    // Held by reference: the bytes must outlive the reader.
    const QByteArray& m_bytes;
    qsizetype m_pos = kAcTableSignatureSize;
};

void AppendText(QByteArray& out, const QString& text)
{
    // Converted before the length is taken, so the stored length counts the bytes really written.
    const QByteArray bytes = text.toLatin1();
    AppendLe32(out, uint32_t(bytes.size()));
    out.append(bytes);
}

bool HasSignature(const QByteArray& bytes)
{
    // Compared as a zero-ended text: the 36 characters and the zero byte.
    return bytes.size() >= kAcTableSignatureSize
        && std::memcmp(bytes.constData(), kAcTableSignature, kAcTableSignatureSize) == 0;
}

// The older image: after the file type and one unread byte, entries "number d text d",
// the last one followed by 'r'. It has no lengths, so its end is the image's end.
AcFileResult DecodeLegacyImage(const QByteArray& bytes, AcTableRows* rows, QByteArray* image)
{
    if (bytes.size() < kAcLegacyImageSize)
        return AcFileResult::FileError;
    // A longer file is cut to the image size. The image is handed out before the type check, so
    // the caller gets it even with FileTypeError.
    const QByteArray img = bytes.left(kAcLegacyImageSize);
    if (image)
        *image = img;
    const char* p = img.constData();
    // Bytes 0 to 3 hold the type and byte 4 is skipped. A 'd' at byte 6 means that the first
    // number is exactly one character long.
    if (int32_t(GetLe32(reinterpret_cast<const uint8_t*>(p))) != kAcLegacyFileType || p[5] == 0 || p[6] != 'd')
        return AcFileResult::FileTypeError;
    qsizetype pos = 5;
    // The text up to the next 'd'; false when the image ends first.
    auto field = [&](QString* out) {
        const qsizetype end = img.indexOf('d', pos);
        if (end < 0)
            return false;
        *out = QString::fromLatin1(p + pos, end - pos);
        pos = end + 1;
        return true;
    };
    // With "1dABCdr" from byte 5 on, the number is "1", the text "ABC", and the 'r' behind the
    // second 'd' ends the list. An entry cut off by the image's end is dropped, the ones before it
    // stay, and the result is still Ok.
    while (pos < kAcLegacyImageSize) {
        QString number;
        QString text;
        if (!field(&number) || !field(&text))
            break;
        AcTableEntry row;
        row.Number = number;
        SplitAcSubItemText(text, &row);
        rows->push_back(row);
        if (pos < kAcLegacyImageSize && p[pos] == 'r')
            break;
    }
    return AcFileResult::Ok;
}

} // namespace

// Lays out each entry as number, index length, index, data length, data. Number 1 with index "AB"
// and data 10 20 gives 01 02 41 42 02 10 20 and the mark 00: the result is 7, because the mark is
// not counted. On -1 the area may already hold the earlier entries.
int BuildAcTableBlock(const std::vector<AcBlockEntry>& entries, uint8_t* area, int areaSize)
{
    std::memset(area, 0xFF, size_t(areaSize));
    int used = 0;
    for (const AcBlockEntry& e : entries) {
        const int indexLength = int(e.Index.size());
        const int dataLength = int(e.Data.size());
        if (indexLength > kAcMaxTextLength || dataLength > kAcMaxTextLength)
            return -1;
        // Entry and the end mark behind it.
        if (used + 3 + indexLength + dataLength + 1 > areaSize)
            return -1;
        area[used++] = e.Number;
        area[used++] = uint8_t(indexLength);
        std::memcpy(area + used, e.Index.data(), size_t(indexLength));
        used += indexLength;
        area[used++] = uint8_t(dataLength);
        if (dataLength > 0)
            std::memcpy(area + used, e.Data.data(), size_t(dataLength));
        used += dataLength;
        // The mark is written without advancing used, so the next entry's number overwrites it and
        // only the last mark remains.
        area[used] = 0x00;
    }
    return used;
}

std::vector<AcBlockEntry> ParseAcTableBlock(const uint8_t* data, int length)
{
    std::vector<AcBlockEntry> entries;
    int pos = 0;
    while (data && pos + 2 <= length) {
        const uint8_t number = data[pos];
        const int indexLength = data[pos + 1];
        // After the first entry, numbers must rise by one and the index must not be empty; entries
        // 1, 2, 5 read back as 1, 2. This is also how the end mark stops the loop: its 00 is not
        // the next number. After number 0xFF the sum wraps to 0 and would match the mark, hence
        // the separate test.
        if (!entries.empty() && (indexLength == 0 || number != uint8_t(entries.back().Number + 1)
                                 || entries.back().Number == 0xFF))
            break;
        // The data length stands behind the index, so it may be read only once the index and that
        // byte are known to fit.
        if (pos + 2 + indexLength + 1 > length)
            break;
        const int dataLength = data[pos + 2 + indexLength];
        if (pos + 3 + indexLength + dataLength > length)
            break;
        AcBlockEntry e;
        e.Number = number;
        e.Index.assign(reinterpret_cast<const char*>(data + pos + 2), size_t(indexLength));
        e.Data.assign(data + pos + 3 + indexLength, data + pos + 3 + indexLength + dataLength);
        entries.push_back(std::move(e));
        pos += 3 + indexLength + dataLength;
    }
    return entries;
}

// Counts the end mark too: if used fills a fragment exactly, the mark falls into the next one and
// the result is 2; one byte less gives 1.
int AcTableFragmentCount(int used)
{
    return used / kAcTableFragmentSize + 1;
}

// Always fills a whole fragment: what lies beyond the area stays 0xFF, and an index outside it
// gives a fragment of 0xFF alone.
void CopyAcTableFragment(const uint8_t* area, int areaSize, int index, uint8_t* out)
{
    std::memset(out, 0xFF, kAcTableFragmentSize);
    const int64_t start = int64_t(index) * kAcTableFragmentSize;
    if (index < 0 || start >= areaSize)
        return;
    std::memcpy(out, area + start, size_t(std::min<int64_t>(kAcTableFragmentSize, areaSize - start)));
}

bool AcRowsToBlockEntries(const AcTableRows& rows, std::vector<AcBlockEntry>* entries, QString* badNumber)
{
    entries->clear();
    for (const AcTableEntry& row : rows) {
        bool ok = false;
        const int number = row.Number.trimmed().toInt(&ok, 10);
        if (!ok) {
            // Set only for a number that does not parse; a text that is too long also returns
            // false but leaves *badNumber alone.
            if (badNumber)
                *badNumber = row.Number;
            entries->clear();
            return false;
        }
        AcBlockEntry e;
        e.Number = uint8_t(number);
        const QByteArray index = row.AcIndex.toLatin1();
        const QByteArray hex = row.AcData.toLatin1();
        if (index.size() > kAcMaxTextLength || hex.size() / 2 > kAcMaxTextLength) {
            entries->clear();
            return false;
        }
        e.Index.assign(index.constData(), size_t(index.size()));
        // HexToBytes writes a zero byte behind the pairs.
        std::vector<uint8_t> bytes(size_t(hex.size() / 2 + 1));
        // "0A1B" needs 2 bytes and gets room for 3; the extra one is removed again below.
        HexToBytes(bytes.data(), hex.constData(), int(hex.size()));
        bytes.pop_back();
        e.Data = std::move(bytes);
        entries->push_back(std::move(e));
    }
    return true;
}

AcTableEntry AcRowFromBlockEntry(const AcBlockEntry& entry)
{
    AcTableEntry row;
    row.Number = QString::number(entry.Number);
    row.AcIndex = QString::fromLatin1(entry.Index.data(), qsizetype(entry.Index.size()));
    // Two digits per byte and a closing zero, which ends the text below; empty data thus gives an
    // empty text.
    std::vector<char> hex(entry.Data.size() * 2 + 1);
    BytesToHex(hex.data(), entry.Data.data(), int(entry.Data.size()));
    row.AcData = QString::fromLatin1(hex.data());
    return row;
}

QString AcSubItemText(const AcTableEntry& row)
{
    return row.AcIndex + kLineEnd + row.AcData + kLineEnd;
}

void SplitAcSubItemText(const QString& text, AcTableEntry* row)
{
    QString normal = text;
    normal.replace(kLineEnd, QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = normal.split(QLatin1Char('\n'));
    row->AcIndex = lines.value(0);
    row->AcData = lines.value(1);
}

// Signature with its zero byte, row count, then for each row two length-prefixed texts: the
// number, and index and data as two lines. DecodeAcTableFile reads the same order.
QByteArray EncodeAcTableFile(const AcTableRows& rows)
{
    QByteArray out(kAcTableSignature, kAcTableSignatureSize);
    AppendLe32(out, uint32_t(rows.size()));
    for (const AcTableEntry& row : rows) {
        AppendText(out, row.Number);
        AppendText(out, AcSubItemText(row));
    }
    return out;
}

bool SaveAcTableFile(const QString& path, const AcTableRows& rows)
{
    return WriteFileReplacing(path, EncodeAcTableFile(rows));
}

// Rows are appended to what *rows already holds. *image is filled only for the older layout and
// otherwise left as it was.
AcFileResult DecodeAcTableFile(const QByteArray& bytes, AcTableRows* rows, QByteArray* image)
{
    if (!HasSignature(bytes))
        return DecodeLegacyImage(bytes, rows, image);
    FileReader reader(bytes);
    uint32_t count = 0;
    if (!reader.Le32(&count))
        return AcFileResult::Ok;
    // Every row takes at least its two lengths, so the bytes bound the count.
    for (uint32_t i = 0; i < count; ++i) {
        AcTableEntry row;
        QString text;
        // A file that ends early keeps its complete rows and still gives Ok; this also ends the
        // loop when the count is larger than the file can hold.
        if (!reader.Text(&row.Number) || !reader.Text(&text))
            break;
        SplitAcSubItemText(text, &row);
        rows->push_back(row);
    }
    return AcFileResult::Ok;
}

AcFileResult LoadAcTableFile(const QString& path, AcTableRows* rows, QByteArray* image)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return AcFileResult::OpenError;
    // An empty file opens normally and comes back as FileError, since it has neither the signature
    // nor the older image's size.
    return DecodeAcTableFile(file.readAll(), rows, image);
}
