// The NIT list file of the multiplexer tabs: the records of its first 4107 bytes.
#include "Multiplexer/MuxNit.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kRecordsAt = 12;
constexpr char kFieldEnd = 'd';
constexpr char kListEnd = 'r';

// A text that the file can carry: 8-bit, and none of the bytes that mark its structure.
std::optional<QByteArray> FileText(const QString& text)
{
    // The check comes before the conversion because toLatin1 cannot keep a character above 0xFF,
    // and a 'd' inside a text would end its field early when read back: "Band" is refused, "BAND"
    // passes.
    for (QChar c : text)
        if (c.unicode() > 0xFF || c == QLatin1Char(kFieldEnd) || c == QLatin1Char(kListEnd) || c == QLatin1Char('\r')
            || c == QLatin1Char('\n'))
            return std::nullopt;
    return text.toLatin1();
}

} // namespace

std::optional<QByteArray> EncodeMuxNitListFile(const QList<MuxNitRow>& rows, int size)
{
    if (size < kMuxNitListFileSize)
        return std::nullopt;
    QByteArray records;
    for (const MuxNitRow& row : rows) {
        const auto caption = FileText(row.Caption);
        if (!caption)
            return std::nullopt;
        records += *caption;
        records += kFieldEnd;
        for (const QString& line : row.Lines) {
            const auto text = FileText(line);
            if (!text)
                return std::nullopt;
            records += *text;
            records += "\r\n";
        }
        records += kFieldEnd;
    }
    const int terminatorAt = kRecordsAt + int(records.size());
    // The limit is the list's own 4107 bytes even when `size` is larger, so at most 4094 bytes of
    // records fit.
    if (terminatorAt >= kMuxNitListFileSize)
        return std::nullopt;
    QByteArray file(size, '\0');
    std::memcpy(file.data() + kRecordsAt, records.constData(), size_t(records.size()));
    file[terminatorAt] = kListEnd;
    file[11] = char((terminatorAt - 11) % 256);
    return file;
}

MuxNitListStatus DecodeMuxNitListFile(std::span<const uint8_t> file, QList<MuxNitRow>* rows)
{
    if (file.size() < size_t(kMuxNitListFileSize))
        return MuxNitListStatus::TooShort;
    const std::span<const uint8_t> image = file.first(size_t(kMuxNitListFileSize));
    if (image[kRecordsAt] == 0)
        return MuxNitListStatus::NotList;
    // Gives image.size() when no 'd' is left, which the loop below takes as a record cut short.
    const auto fieldEnd = [&](size_t from) -> size_t {
        const auto it = std::find(image.begin() + std::ptrdiff_t(from), image.end(), uint8_t(kFieldEnd));
        return size_t(it - image.begin());
    };
    QList<MuxNitRow> read;
    size_t pos = kRecordsAt;
    while (pos < image.size()) {
        const size_t captionEnd = fieldEnd(pos);
        if (captionEnd >= image.size())
            break;
        const size_t linesEnd = fieldEnd(captionEnd + 1);
        if (linesEnd >= image.size())
            break;
        MuxNitRow row;
        row.Caption = QString::fromLatin1(reinterpret_cast<const char*>(&image[pos]), qsizetype(captionEnd - pos));
        const QString lines = QString::fromLatin1(reinterpret_cast<const char*>(&image[captionEnd + 1]),
                                                  qsizetype(linesEnd - captionEnd - 1));
        // Each line was written with its own CR LF, so the split leaves one empty part at the end.
        // Just that one is dropped, which keeps a last line that was really empty.
        row.Lines = lines.split(QStringLiteral("\r\n"));
        if (!row.Lines.isEmpty() && row.Lines.last().isEmpty())
            row.Lines.removeLast();
        read.append(row);
        pos = linesEnd + 1;
        // 'r' counts as the terminator only where a record would begin. Without it the loop goes
        // on until a search for 'd' fails.
        if (pos < image.size() && image[pos] == uint8_t(kListEnd))
            break;
    }
    if (read.isEmpty())
        return MuxNitListStatus::NotList;
    *rows = read;
    return MuxNitListStatus::Ok;
}

