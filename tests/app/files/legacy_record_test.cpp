/*
 * Builds small Info.bin records byte by byte and checks the device tree made from them, along with
 * decoding and encoding of the record itself. The fixture writes a record into a folder of its
 * own, has the tree loaded from it, then flattens the widget into a list that compares in one
 * step. A record has to be written, or the registry record filled, before Load is called, since
 * Load reads what is there at that moment. The cases cover node grouping, default ports, cut
 * texts, node counts out of range and the choice between registry and file.
 */
#include "tree/DevTree.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

namespace {
// Lowest byte first, whatever the host's order: 0x1209 gives 09 12 00 00. The cast to unsigned
// lets negative values such as -7 pass as their two's complement bytes, F9 FF FF FF.
QByteArray Le32(int32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
    return b;
}

// An "Info.bin" built field by field: count, 100 types, IP area, name area, title, logo,
// and (unless `withPorts` is false) 100 ports.
QByteArray InfoBin(const QList<int>& types, const QByteArray& ips, const QByteArray& names,
                   const QByteArray& title, const QList<int>& ports, bool withPorts = true)
{
    // The count comes from the list's length, so a test that needs a count at odds with its types
    // has to overwrite these four bytes afterwards.
    QByteArray b = Le32(int32_t(types.size()));
    for (int i = 0; i < 100; ++i)
        b += Le32(i < types.size() ? types[i] : 0);
    // Padding and cutting to the exact width keeps every later field at a fixed offset: names
    // start at 4 + 400 + 2048 = 2452, ports at 5272.
    b += ips.leftJustified(2048, '\0', true);
    b += names.leftJustified(2048, '\0', true);
    b += title.leftJustified(512, '\0', true);
    b += QByteArray("logo.jpg").leftJustified(260, '\0', true);
    if (withPorts)
        for (int i = 0; i < 100; ++i)
            b += Le32(i < ports.size() ? ports[i] : 0);
    return b;
}

// One tree item flattened for comparison; depth 0 is the top level.
struct Seen {
    QString name, ip;
    int type, port, image, depth;
    bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Seen& s)
{
    return os << s.name.toStdString() << "|" << s.ip.toStdString() << "|" << s.type << "|" << s.port << "|"
              << s.image << "|" << s.depth;
}

// Parents come before their children, in display order, so an expected list reads like the tree
// from top to bottom. The cast relies on the loader creating nothing but TDevTreeItem items.
void Collect(QTreeWidgetItem* parent, int depth, std::vector<Seen>& out)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        auto* item = static_cast<TDevTreeItem*>(parent->child(i));
        out.push_back({ item->text(0), NodeIpText(item->Info), item->Info.Type, item->Info.Port, item->ImageIndex(), depth });
        EXPECT_EQ(NodeName(item->Info), item->text(0));
        Collect(item, depth + 1, out);
    }
}

class LegacyRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder outlives a run, so files left by an earlier one are removed before the test
        // writes its own.
        QDir().mkpath(dir);
        QFile::remove(dir + "/InfoTree.bin");
        QFile::remove(dir + "/Info.bin");
    }
    void WriteInfoBin(const QByteArray& bytes)
    {
        QFile f(dir + "/Info.bin");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    std::vector<Seen> Load(bool isRegistrySave = false)
    {
        // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
        // gives back a value.
        EXPECT_EQ(files.LoadAtStart(&tree, dir, isRegistrySave, registryRecord, legacy),
                  TDevTreeFiles::Source::LegacyRecord);
        std::vector<Seen> out;
        Collect(tree.invisibleRootItem(), 0, out);
        return out;
    }
    // The test's name in the path keeps tests from reading each other's records.
    QString dir = QDir::currentPath() + "/legacy_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    QTreeWidget tree;
    TDevTreeFiles files;
    InfoRecord legacy {};
    InfoRecord registryRecord {};
};
}

// The record both ways: every field at its place, and a record cut short is no record.
TEST(InfoRecordBytes, EveryFieldAtItsPlaceAndBack)
{
    // The literals are split after \x01 because a hex escape takes in every hex digit that
    // follows: the E of "Enc" would otherwise become part of it.
    const QByteArray file = InfoBin({ 100, 0x1209, -1 }, "10.0.0.1\x01", "Hall\x01" "Enc\x01", "Title", { 0, 1000, -7 });
    ASSERT_EQ(file.size(), qsizetype(kInfoRecordSize));
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.constData());
    InfoRecord r {};
    ASSERT_TRUE(DecodeInfoRecord(std::span(bytes, kInfoRecordSize), &r));
    EXPECT_EQ(r.NodeCount, 3);
    EXPECT_EQ(r.NodeTypes[1], 0x1209);
    EXPECT_EQ(r.NodeTypes[2], -1);
    EXPECT_EQ(QByteArray(r.IpTexts, 9), "10.0.0.1\x01");
    EXPECT_EQ(QByteArray(r.Names, 9), "Hall\x01" "Enc\x01");
    EXPECT_EQ(InfoRecordTitle(r), "Title");
    EXPECT_EQ(InfoRecordLogoFile(r), "logo.jpg");
    EXPECT_EQ(r.Ports[1], 1000);
    EXPECT_EQ(r.Ports[2], -7);
    const auto again = EncodeInfoRecord(r);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(again.data()), qsizetype(again.size())).toHex(), file.toHex());

    InfoRecord kept {};
    // One byte short is refused, and the output record keeps its zero count.
    EXPECT_FALSE(DecodeInfoRecord(std::span(bytes, kInfoRecordSize - 1), &kept));
    EXPECT_EQ(kept.NodeCount, 0);
}

TEST_F(LegacyRecord, FullRecordBuildsFrequencyPointsWithTheirDevices)
{
    // Names and ports go by node, but a frequency point (type 100) uses up no IP text: the three
    // addresses go to the second, third and fifth nodes. Type 0x109 is 265, whose low byte is 9.
    WriteInfoBin(InfoBin({ 100, 2, 0x109, 100, 12 }, "10.0.0.2\x01" "10.0.0.9\x01" "10.1.0.12\x01",
                         "North\x01Mux\x01" "Enc\x01South\x01TxtMux\x01", "My head-end", { 0, 2007, 1234, 0, 5000 }));
    const std::vector<Seen> expected = {
        { "North", "", 100, 0, 0, 0 },   { "Mux", "10.0.0.2", 2, 2007, 48, 1 },
        { "Enc", "10.0.0.9", 9, 1234, 48, 1 },  // only the low byte of a type counts
        { "South", "", 100, 0, 0, 0 },  { "TxtMux", "10.1.0.12", 12, 5000, 48, 1 },
    };
    EXPECT_EQ(Load(), expected);
    EXPECT_EQ(InfoRecordTitle(legacy), "My head-end");
    EXPECT_EQ(InfoRecordLogoFile(legacy), "logo.jpg");
}

TEST_F(LegacyRecord, ADeviceOfTypeZeroBeforeAnyFrequencyPointSurvivesTheTreeFile)
{
    // Written as a top-level record, type 0 would read as the end of the tree file and the
    // next start would show an empty tree.
    WriteInfoBin(InfoBin({ 0, 1 }, "10.0.0.1\x01" "10.0.0.2\x01", "A\x01" "B\x01", "", { 2007, 2007 }));
    // The nameless point at the top is not in the record; the loader adds it to hold the type 0
    // device, and the device after it goes there too.
    const std::vector<Seen> expected = {
        { "", "", 100, 0, 0, 0 }, { "A", "10.0.0.1", 0, 2007, 48, 1 }, { "B", "10.0.0.2", 1, 2007, 48, 1 },
    };
    EXPECT_EQ(Load(), expected);

    DevTreeNodes roots = TreeNodes(&tree);
    QByteArray file = EncodeInfoTree(roots);
    QBuffer in(&file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    DevTreeNodes back;
    EXPECT_EQ(DecodeInfoTree(in, back), TreeFileRead::Complete);
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0].Children.size(), 2u);
    EXPECT_EQ(NodeName(back[0].Children[0].Info), "A");
    EXPECT_EQ(NodeName(back[0].Children[1].Info), "B");
}

TEST_F(LegacyRecord, OlderFormWithoutPortsGivesEncodersPort1000)
{
    const QByteArray bytes = InfoBin({ 1, 2, 9 }, "1.1.1.1\x01" "2.2.2.2\x01" "3.3.3.3\x01", "E\x01M\x01Q\x01", "", {}, false);
    // The full 5672 bytes less the 100 ports of four bytes each.
    ASSERT_EQ(bytes.size(), 5272);
    WriteInfoBin(bytes);
    const std::vector<Seen> got = Load();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].port, 1000);
    // Type 2 gets 2007 where types 1 and 9 get 1000.
    EXPECT_EQ(got[1].port, 2007);
    EXPECT_EQ(got[2].port, 1000);
    // A device before any frequency point stands at the top level, still with image 48.
    EXPECT_EQ(got[0], (Seen { "E", "1.1.1.1", 1, 1000, 48, 0 }));
}

TEST_F(LegacyRecord, TextsAreTakenAsTheOldProgramTookThemAndCutToTheirFields)
{
    // The first character of a name is always taken, even a separator: an empty name
    // therefore swallows the next one. Texts longer than the node's fields are cut.
    QByteArray names = "\x01" "Both\x01" + QByteArray(300, 'n') + "\x01";
    QByteArray ips = QByteArray(25, '7') + "\x01";
    WriteInfoBin(InfoBin({ 100, 100, 3 }, ips, names, "", { 0, 0, 99 }));
    const std::vector<Seen> got = Load();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].name, "\x01" "Both");
    EXPECT_EQ(got[1].name, QString(255, 'n'));
    EXPECT_EQ(got[2].name, "");  // the name area is used up
    EXPECT_EQ(got[2].ip, QString(18, '7'));
}

TEST_F(LegacyRecord, NodeCountIsBoundedByTheRecord)
{
    for (int count : { -5, 1000 }) {
        SCOPED_TRACE(count);
        QByteArray bytes = InfoBin({}, "", QByteArray(2047, 'a'), "", {});
        // InfoBin wrote a count of 0 for the empty list; the count under test takes its place.
        bytes.replace(0, 4, Le32(count));
        WriteInfoBin(bytes);
        tree.clear();
        // Every node is a device of type 0: they gather under one frequency point.
        const std::vector<Seen> seen = Load();
        // The added point has type 100, so it stays out of the count.
        const auto devices = std::count_if(seen.begin(), seen.end(), [](const Seen& s) { return s.type == 0; });
        EXPECT_EQ(devices, count < 0 ? 0 : 100);
    }
}

TEST_F(LegacyRecord, RegistryRecordIsUsedWhenChosenAndNoFileMeansAnEmptyTree)
{
    WriteInfoBin(InfoBin({ 100 }, "", "FromFile\x01", "", {}));
    registryRecord.NodeCount = 1;
    registryRecord.NodeTypes[0] = 100;
    // Twelve letters and the separator that ends the name.
    std::memcpy(registryRecord.Names, "FromRegistry\x01", 13);
    ASSERT_EQ(Load(true).size(), 1u);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "FromRegistry");

    // With no file the source is still reported as the legacy record, which then holds no nodes
    // and 2007 as its first port.
    QFile::remove(dir + "/Info.bin");
    EXPECT_TRUE(Load(false).empty());
    EXPECT_EQ(legacy.NodeCount, 0);
    EXPECT_EQ(legacy.Ports[0], 2007);
}
