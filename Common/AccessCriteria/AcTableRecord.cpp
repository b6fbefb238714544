/*
 * Converts the access-criteria table between three forms: the text rows of the dialog, the binary
 * entries of the device, and the table file. For the device, AcRowsToBlockEntries turns rows into
 * entries, BuildAcTableBlock packs them into a fixed area, and WriteAcTableFragments sends that
 * area in equal pieces; ParseAcTableBlock and AcRowFromBlockEntry lead back. For files,
 * EncodeAcTableFile writes a signature and length-prefixed texts, and DecodeAcTableFile reads
 * these or, when the signature is absent, the older fixed-size image. Text is kept as Latin-1, one
 * byte a character, in both directions.
 */
#include "AccessCriteria/AcTableRecord.h"

#include "platform/core/ReplaceFile.h"
#include "z/bytes.h"
#include "z/trace.h"
#include "z/udp.h"

#include <QFile>

#include <algorithm>
#include <array>

const char kAcTableSignature[] = "0229ADD6-266C-4D4B-A1EC-8FCC586CE2BE";
static_assert(sizeof kAcTableSignature == kAcTableSignatureSize, "signature and its zero byte");

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// A view, not a copy: the QByteArray must outlive it and stay unchanged.
std::span<const uint8_t> BytesOf(const QByteArray& bytes)
{
    return { reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size()) };
}

QString Latin1(std::span<const uint8_t> text)
{
    return QString::fromLatin1(reinterpret_cast<const char*>(text.data()), qsizetype(text.size()));
}

// The length is counted in bytes and comes first, with no zero byte behind the text: "AB" is
// written as 02 00 00 00 41 42.
void AppendText(QByteArray& out, const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    AppendLe32(out, uint32_t(bytes.size()));
    out.append(bytes);
}

bool HasSignature(std::span<const uint8_t> file)
{
    // Compared as a zero-ended text: the 36 characters and the zero byte.
    ByteReader r(file);
    const std::span<const uint8_t> head = r.View(kAcTableSignatureSize);
    return r.Ok() && std::equal(head.begin(), head.end(), reinterpret_cast<const uint8_t*>(kAcTableSignature));
}

// The next byte, without taking it; 0 at the end.
uint8_t PeekU8(ByteReader r)
{
    return r.U8();
}

// A field of the older image: the text up to the next 'd', which is taken too. False, and
// nothing taken, when the image ends first.
bool TakeField(ByteReader& r, QString* out)
{
    // Measures on a copy of the reader, so that r has not moved when no closing 'd' is found. From
    // "3dABd" the first call takes "3" and leaves "ABd".
    ByteReader scan = r;
    std::size_t length = 0;
    bool closed = false;
    while (!closed && scan.Remaining() > 0) {
        if (scan.U8() == 'd')
            closed = true;
        else
            ++length;
    }
    if (!closed)
        return false;
    *out = Latin1(r.View(length));
    r.Skip(1);
    return true;
}

// The older image: after the file type and one unread byte, entries "number d text d",
// the last one followed by 'r'. It has no lengths, so its end is the image's end.
AcFileResult DecodeLegacyImage(std::span<const uint8_t> file, AcTableRows* rows, QByteArray* image)
{
    // A shorter file cannot be the image; in a longer one, whatever follows the image's size is
    // ignored.
    if (file.size() < std::size_t(kAcLegacyImageSize))
        return AcFileResult::FileError;
    const std::span<const uint8_t> img = file.first(kAcLegacyImageSize);
    // The image is handed over before its type is checked, so a caller receives it with
    // FileTypeError as well. A null pointer means it is not wanted.
    if (image)
        *image = QByteArray(reinterpret_cast<const char*>(img.data()), qsizetype(img.size()));
    ByteReader r(img);
    const int32_t type = int32_t(r.Le32());
    r.Skip(1);   // not read
    // The first entry's number is one character, followed by its 'd'.
    ByteReader first = r;
    const uint8_t number = first.U8();
    if (type != kAcLegacyFileType || number == 0 || first.U8() != 'd')
        return AcFileResult::FileTypeError;
    while (r.Remaining() > 0) {
        AcTableEntry row;
        QString text;
        // An entry whose second field is not closed is dropped together with the number already
        // taken.
        if (!TakeField(r, &row.Number) || !TakeField(r, &text))
            break;
        SplitAcSubItemText(text, &row);
        rows->push_back(row);
        if (r.Remaining() > 0 && PeekU8(r) == 'r')
            break;
    }
    return AcFileResult::Ok;
}

} // namespace

// Packs each entry as number, index length, index, data length, data. Number 0 with index "A" and
// data 01 02 becomes 00 01 41 02 01 02. Returns the bytes used without the end mark, 6 in this
// case, or -1 when the table cannot be written.
int BuildAcTableBlock(const std::vector<AcBlockEntry>& entries, std::span<uint8_t> area, AcEndMark endMark)
{
    // 0xFF is what ParseAcTableBlock takes for unused area, so the rest behind the entries has to
    // hold it.
    std::fill(area.begin(), area.end(), uint8_t(0xFF));
    ByteWriter w(area);
    for (const AcBlockEntry& e : entries) {
        // Each length is stored in one byte; a longer text would be written with a wrong length
        // and shift everything behind it.
        if (e.Index.size() > std::size_t(kAcMaxTextLength) || e.Data.size() > std::size_t(kAcMaxTextLength))
            return -1;
        // Such an entry would begin with FF FF, which reads back as unused area and would end the
        // table there.
        if (e.Number == 0xFF && e.Index.size() == 0xFF)
            return -1;
        w.U8(e.Number);
        w.U8(uint8_t(e.Index.size()));
        w.Bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(e.Index.data()), e.Index.size()));
        w.U8(uint8_t(e.Data.size()));
        w.Bytes(e.Data);
    }
    const int used = int(w.Position());
    // The end mark behind the last entry must fit as well.
    if (!entries.empty() && endMark == AcEndMark::Zero)
        w.U8(0x00);
    if (!w.Ok()) {
        // An overflow wipes what was already packed, so the caller's area does not keep half a
        // table.
        std::fill(area.begin(), area.end(), uint8_t(0xFF));
        return -1;
    }
    return used;
}

// Reads entries until the unused area, the end mark or the end of the data. False means an entry
// was cut short, and the output is then empty, since entries are collected in a local vector and
// handed over only on success.
bool ParseAcTableBlock(std::span<const uint8_t> data, std::vector<AcBlockEntry>* entries)
{
    entries->clear();
    std::vector<AcBlockEntry> read;
    ByteReader r(data);
    while (r.Remaining() > 0) {
        // Where the next entry would begin, looked at before it is taken.
        ByteReader ahead = r;
        const uint8_t number = ahead.U8();
        const bool more = ahead.Remaining() > 0;
        const uint8_t indexLength = ahead.U8();
        // FF FF marks unused area, and so does a single FF as the very last byte.
        if (number == 0xFF && (!more || indexLength == 0xFF))
            break;   // the unused area
        // The first entry may carry any number, but each later one must be one higher: after 5
        // only 6 goes on. Nothing follows 255, because last + 1 would wrap to 0 and a zero end
        // mark would pass for an entry. An index length of 0 also ends the table, except in the
        // first entry.
        if (!read.empty()) {
            const uint8_t last = read.back().Number;
            if (last == 0xFF || number != uint8_t(last + 1) || (more && indexLength == 0))
                break;
        }
        // From here on the bytes belong to an entry: all of it must be there.
        AcBlockEntry e;
        e.Number = r.U8();
        const std::span<const uint8_t> index = r.View(r.U8());
        const std::span<const uint8_t> bytes = r.View(r.U8());
        if (!r.Ok())
            return false;
        e.Index.assign(index.begin(), index.end());
        e.Data.assign(bytes.begin(), bytes.end());
        read.push_back(std::move(e));
    }
    *entries = std::move(read);
    return true;
}

// One more than the full fragments, so the byte at offset used, where the end mark stands, is
// always included. An empty table still gives one fragment, and a length that fills its fragments
// exactly gives an extra one.
int AcTableFragmentCount(int used)
{
    return used / kAcTableFragmentSize + 1;
}

void CopyAcTableFragment(std::span<const uint8_t> area, int index, std::span<uint8_t, kAcTableFragmentSize> out)
{
    // Filled first, so a short last piece is padded with 0xFF and an index outside the area gives
    // a fragment of 0xFF alone.
    std::fill(out.begin(), out.end(), uint8_t(0xFF));
    const std::size_t start = std::size_t(std::max(index, 0)) * kAcTableFragmentSize;
    if (index < 0 || start >= area.size())
        return;
    const std::span<const uint8_t> part = area.subspan(start, std::min<std::size_t>(kAcTableFragmentSize, area.size() - start));
    std::copy(part.begin(), part.end(), out.begin());
}

// All rows or none: the first row that cannot be converted empties the output. badNumber is filled
// only when the number was at fault, which lets WriteAcRows choose between its two messages.
bool AcRowsToBlockEntries(const AcTableRows& rows, std::vector<AcBlockEntry>* entries, QString* badNumber)
{
    entries->clear();
    for (const AcTableEntry& row : rows) {
        bool ok = false;
        const int number = row.Number.trimmed().toInt(&ok, 10);
        if (!ok) {
            if (badNumber)
                *badNumber = row.Number;
            entries->clear();
            return false;
        }
        AcBlockEntry e;
        e.Number = uint8_t(number);
        // toLatin1 cannot represent characters above 0xFF, so the row is refused before the
        // conversion would change its index.
        if (!IsOneByteText(row.AcIndex)) {
            entries->clear();
            return false;
        }
        const QByteArray index = row.AcIndex.toLatin1();
        const QByteArray hex = row.AcData.toLatin1();
        if (index.size() > kAcMaxTextLength || hex.size() / 2 > kAcMaxTextLength) {
            entries->clear();
            return false;
        }
        e.Index.assign(index.constData(), size_t(index.size()));
        // HexToBytes writes a zero byte behind the pairs.
        std::vector<uint8_t> bytes(size_t(hex.size() / 2 + 1));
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
    // The length is passed along, so an index with a zero byte inside is not cut there.
    row.AcIndex = QString::fromLatin1(entry.Index.data(), qsizetype(entry.Index.size()));
    // Two digits a byte and a zero at the end, which the fromLatin1 call below needs to find the
    // end of the text; for empty data the vector's own zero gives an empty string.
    std::vector<char> hex(entry.Data.size() * 2 + 1);
    BytesToHex(hex.data(), entry.Data.data(), int(entry.Data.size()));
    row.AcData = QString::fromLatin1(hex.data());
    return row;
}

// Index "A1" and data "0102" give "A1\r\n0102\r\n". The separator also keeps index "A" with data
// "B1" apart from index "AB" with data "1" when btnConfirmClick compares rows.
QString AcSubItemText(const AcTableEntry& row)
{
    return row.AcIndex + kLineEnd + row.AcData + kLineEnd;
}

void SplitAcSubItemText(const QString& text, AcTableEntry* row)
{
    QString normal = text;
    // The pair must be replaced before the single '\r', or one line break would count as two and
    // the data would move to the third line, which is not read.
    normal.replace(kLineEnd, QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = normal.split(QLatin1Char('\n'));
    // value() gives an empty string for a missing line, so a text without a break becomes an index
    // with empty data.
    row->AcIndex = lines.value(0);
    row->AcData = lines.value(1);
}

bool IsOneByteText(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
}

AcRowFileProblem CheckAcRowForFile(const AcTableEntry& row)
{
    auto hasLineBreak = [](const QString& text) {
        return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    };
    // Index and data share one text in the file and are split at its line breaks, so a break
    // inside either would move the parts. The number is stored as a text of its own and needs no
    // such check.
    if (hasLineBreak(row.AcIndex))
        return AcRowFileProblem::IndexLineBreak;
    if (hasLineBreak(row.AcData))
        return AcRowFileProblem::DataLineBreak;
    if (!IsOneByteText(row.Number) || !IsOneByteText(row.AcIndex) || !IsOneByteText(row.AcData))
        return AcRowFileProblem::NotOneByte;
    return AcRowFileProblem::None;
}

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

// Rows are appended, so the caller passes an empty list. A file without the signature goes to the
// older decoder, whose result then decides whether it is accepted.
AcFileResult DecodeAcTableFile(const QByteArray& bytes, AcTableRows* rows, QByteArray* image)
{
    const std::span<const uint8_t> file = BytesOf(bytes);
    if (!HasSignature(file))
        return DecodeLegacyImage(file, rows, image);
    ByteReader r(file);
    r.Skip(kAcTableSignatureSize);
    const uint32_t count = r.Le32();
    // Every row takes at least its two lengths, so the bytes bound the count.
    for (uint32_t i = 0; i < count && r.Ok(); ++i) {
        AcTableEntry row;
        row.Number = Latin1(r.View(r.Le32()));
        const QString text = Latin1(r.View(r.Le32()));
        // A row cut off by the end of the file is not added; the complete rows before it stay and
        // the result is still Ok.
        if (!r.Ok())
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
    return DecodeAcTableFile(file.readAll(), rows, image);
}

// Packs the whole table first, so one that does not fit is refused before the socket is opened.
// Sent means each datagram was handed over in full; no reply is awaited here.
ExchangeResult WriteAcTableFragments(const SelectedPeer& peer, uint8_t group, const std::vector<AcBlockEntry>& entries,
                                     AcEndMark endMark)
{
    constexpr uint8_t kCmdWriteAcTable = 0x06;
    std::array<uint8_t, kAcTableAreaSize> area;
    const int used = BuildAcTableBlock(entries, area, endMark);
    if (used < 0)
        return { ExchangeStatus::NotSent, 0 };
    const int count = AcTableFragmentCount(used);
    CUdpSocket socket;
    socket.Open(peer.ip.c_str(), peer.port);
    for (int j = 0; j < count; ++j) {
        std::array<uint8_t, kAcTableFragmentSize> fragment;
        CopyAcTableFragment(area, j, fragment);
        // Four header bytes, the fragment's index and the fragment count come before the data,
        // which makes the 6 extra bytes; the last datagram is as long as the others.
        std::array<uint8_t, 6 + kAcTableFragmentSize> datagram;
        ByteWriter w(datagram);
        const uint8_t header[] = { 0x47, group, kCmdWriteAcTable, 0x00 };
        w.Bytes(header);
        w.U8(uint8_t(j));
        w.U8(uint8_t(count));
        w.Bytes(fragment);
        if (socket.Send(datagram.data(), int(datagram.size())) != int(datagram.size()))
            return { ExchangeStatus::NotSent, 0 };
    }
    return { ExchangeStatus::Sent, 0 };
}
