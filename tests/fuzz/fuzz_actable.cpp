// Access-criteria tables of the scrambler: the block a device keeps the table in, the table
// file (with its signature or as the older image), and the text of a row's sub-item. Each
// that reads is written again and must read the same; the block's entries also pass
// through the rows the operator edits and back unchanged.
#include "fuzz/FuzzSupport.h"
#include "AccessCriteria/AcTableRecord.h"

#include <cstring>

namespace {

enum Selector { kBlock, kFile, kSubItem };

bool SameEntries(const std::vector<AcBlockEntry>& a, const std::vector<AcBlockEntry>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Number != b[i].Number || a[i].Index != b[i].Index || a[i].Data != b[i].Data)
            return false;
    return true;
}

void Block(const Bytes& block)
{
    std::vector<AcBlockEntry> first;
    if (!ParseAcTableBlock(block, &first)) {
        FUZZ_REQUIRE(first.empty());
        return;
    }
    std::vector<uint8_t> area(kAcTableAreaSize);
    if (BuildAcTableBlock(first, area) >= 0) {
        std::vector<AcBlockEntry> second;
        FUZZ_REQUIRE(ParseAcTableBlock(area, &second));
        FUZZ_REQUIRE(SameEntries(first, second));
    }
    AcTableRows rows;
    for (const AcBlockEntry& e : first)
        rows.push_back(AcRowFromBlockEntry(e));
    std::vector<AcBlockEntry> fromRows;
    QString badNumber;
    FUZZ_REQUIRE(AcRowsToBlockEntries(rows, &fromRows, &badNumber));
    FUZZ_REQUIRE(SameEntries(first, fromRows));
}

void File(const Bytes& bytes)
{
    const QByteArray file(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    AcTableRows first;
    QByteArray image;
    if (DecodeAcTableFile(file, &first, &image) != AcFileResult::Ok)
        return;
    AcTableRows second;
    FUZZ_REQUIRE(DecodeAcTableFile(EncodeAcTableFile(first), &second, nullptr) == AcFileResult::Ok);
    FUZZ_REQUIRE(first == second);
}

void SubItem(const Bytes& bytes)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    AcTableEntry first;
    SplitAcSubItemText(text, &first);
    AcTableEntry second;
    SplitAcSubItemText(AcSubItemText(first), &second);
    FUZZ_REQUIRE(first == second);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DispatchBySelector(data, size, { Block, File, SubItem });
    return 0;
}

std::vector<Bytes> FuzzSeeds()
{
    std::vector<AcBlockEntry> entries(3);
    for (int i = 0; i < 3; ++i) {
        entries[size_t(i)].Number = uint8_t(i + 1);
        entries[size_t(i)].Index = "AC" + std::to_string(i);
        entries[size_t(i)].Data = { uint8_t(0x10 * i), 0xAB, 0xCD };
    }
    std::vector<uint8_t> area(64);
    const int used = BuildAcTableBlock(entries, area);

    AcTableRows rows;
    for (const AcBlockEntry& e : entries)
        rows.push_back(AcRowFromBlockEntry(e));
    const QByteArray file = EncodeAcTableFile(rows);

    // The older image: file type 6, one byte, then "number d text d" entries ended by 'r'.
    QByteArray image(kAcLegacyImageSize, '\0');
    const QByteArray body = QByteArrayLiteral("\x06\x00\x00\x00\x00" "1d" "AC1\r\n0A0B\r\nd" "2d" "AC2\r\n0C\r\nd" "r");
    image.replace(0, body.size(), body);
    return {
        WithSelector(kBlock, Bytes(area.begin(), area.begin() + std::max(used + 1, 0))),
        WithSelector(kFile, Bytes(file.begin(), file.end())),
        WithSelector(kFile, Bytes(image.begin(), image.end())),
        WithSelector(kSubItem, Hex("41 43 31 0D 0A 30 41 0D 0A")),
    };
}
