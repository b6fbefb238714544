// The device tree file "InfoTree.bin" and the older record "Info.bin". A tree file that
// reads (whole, cut short or too deep) is written again and must read whole to the same
// tree; the older record's tree, written as a tree file, must read back the same too, as
// it does at the first close after an upgrade.
#include "fuzz/FuzzSupport.h"
#include "tree/InfoRecord.h"
#include "tree/InfoTreeFile.h"

#include <QBuffer>

#include <cstring>

namespace {

enum Selector { kTreeFile, kInfoRecord, kInfoBinFile };

// ChildCount is the file's structure, refreshed on every write; the children say it.
// Images are not stored: compared only between two readings of tree files.
bool SameNodes(const DevTreeNodes& a, const DevTreeNodes& b, bool withImages)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const DevNodeInfo& x = a[i].Info;
        const DevNodeInfo& y = b[i].Info;
        if (x.Type != y.Type || x.Port != y.Port || std::memcmp(x.Name, y.Name, sizeof x.Name) != 0
            || std::memcmp(x.IpText, y.IpText, sizeof x.IpText) != 0 || (withImages && a[i].Image != b[i].Image)
            || !SameNodes(a[i].Children, b[i].Children, withImages))
            return false;
    }
    return true;
}

TreeFileRead Decode(const QByteArray& bytes, DevTreeNodes& roots)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return DecodeInfoTree(buffer, roots);
}

void RequireWrittenAlike(DevTreeNodes& roots, bool fromTreeFile)
{
    const QByteArray again = EncodeInfoTree(roots);
    DevTreeNodes second;
    FUZZ_REQUIRE(Decode(again, second) == TreeFileRead::Complete);
    FUZZ_REQUIRE(SameNodes(roots, second, fromTreeFile));
}

void TreeFile(const Bytes& file)
{
    DevTreeNodes roots(1);
    roots[0].Info.Type = 7;
    const TreeFileRead read =
        Decode(QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size())), roots);
    if (read == TreeFileRead::BadSignature) {
        FUZZ_REQUIRE(roots.size() == 1 && roots[0].Info.Type == 7);
        return;
    }
    RequireWrittenAlike(roots, true);
}

void RequireRecordTree(const InfoRecord& record)
{
    DevTreeNodes roots = BuildTreeFromInfoRecord(record);
    size_t nodes = 0;
    for (const DevTreeNode& n : roots) {
        nodes += 1 + n.Children.size();
        for (const DevTreeNode& c : n.Children)
            FUZZ_REQUIRE(c.Children.empty());
    }
    // At most one frequency point more than the record holds: the one that takes devices
    // of type 0 found before any frequency point.
    FUZZ_REQUIRE(nodes <= size_t(kInfoRecordMaxNodes) + 1);
    InfoRecordTitle(record);
    InfoRecordLogoFile(record);
    // A top-level record of type 0 would read as the end of the tree file.
    for (const DevTreeNode& n : roots)
        FUZZ_REQUIRE(n.Info.Type != 0);
    RequireWrittenAlike(roots, false);
}

void Record(const Bytes& bytes)
{
    InfoRecord record;
    std::memset(&record, 0, sizeof record);
    if (!bytes.empty())
        std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
    RequireRecordTree(record);
}

Bytes SampleTreeFile()
{
    DevTreeNodes roots(2);
    roots[0].Info.Type = kFreqPointType;
    std::strcpy(roots[0].Info.Name, "474 MHz");
    DevTreeNode device;
    device.Info.Type = 0x70;
    std::strcpy(device.Info.Name, "Scrambler");
    std::strcpy(device.Info.IpText, "192.168.1.70");
    device.Info.Port = 2007;
    device.Image = kImageOffline;
    roots[0].Children = { device, device };
    roots[1].Info.Type = kFreqPointType;
    roots[1].Children = { device };
    roots[1].Children[0].Children = { device };
    const QByteArray file = EncodeInfoTree(roots);
    return Bytes(file.begin(), file.end());
}

Bytes SampleInfoRecord()
{
    InfoRecord record;
    std::memset(&record, 0, sizeof record);
    record.NodeCount = 3;
    record.NodeTypes[0] = kFreqPointType;
    record.NodeTypes[1] = 1;
    record.NodeTypes[2] = 0x70;
    const char names[] = "Point\x01" "Encoder\x01" "Scrambler\x01";
    const char ips[] = "192.168.1.1\x01" "192.168.1.70\x01";
    std::memcpy(record.Names, names, sizeof names - 1);
    std::memcpy(record.IpTexts, ips, sizeof ips - 1);
    std::strcpy(record.Title, "Head-end");
    record.Ports[1] = 1000;
    record.Ports[2] = 2007;
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return Bytes(p, p + sizeof record);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DispatchBySelector(data, size, {
        TreeFile,
        Record,
        [](const Bytes& file) { RequireRecordTree(ReadInfoBin(FuzzFile(file))); },
    });
    return 0;
}

std::vector<Bytes> FuzzSeeds()
{
    const Bytes record = SampleInfoRecord();
    return {
        WithSelector(kTreeFile, SampleTreeFile()),
        WithSelector(kInfoRecord, record),
        WithSelector(kInfoBinFile, Bytes(record.begin(), record.begin() + kInfoRecordWithoutPorts)),
    };
}
