#include "tree/InfoRecord.h"

#include "tree/TextField.h"
#include "z/bytes.h"

#include <QFile>
#include <algorithm>

namespace {

constexpr auto RecordFields = [](auto& c, auto& r) {
    FieldLeS32(c, r.NodeCount);
    for (auto& type : r.NodeTypes)
        FieldLeS32(c, type);
    FieldBytes(c, r.IpTexts);
    FieldBytes(c, r.Names);
    FieldBytes(c, r.Title);
    FieldBytes(c, r.LogoFile);
    for (auto& port : r.Ports)
        FieldLeS32(c, port);
};

int CountedNodes(const InfoRecord& r)
{
    return std::clamp<int32_t>(r.NodeCount, 0, kInfoRecordMaxNodes);
}

// One text of a 0x01-separated area, starting at `pos`: the character there is taken
// whatever it is, then the characters up to the next 0x01, which is skipped. The text
// keeps at most `capacity - 1` bytes and stops at a NUL, as it goes into a C string.
void TakeText(const char (&area)[2048], int& pos, char* out, int capacity)
{
    int length = 0;
    bool ended = false;  // a NUL ends the text, not the reading
    auto keep = [&](char c) {
        if (c == '\0')
            ended = true;
        if (!ended && length < capacity - 1)
            out[length++] = c;
    };
    const int end = int(sizeof area);
    if (pos < end)
        keep(area[pos++]);
    while (pos < end && area[pos] != '\x01')
        keep(area[pos++]);
    if (pos < end)
        ++pos;
    out[length] = '\0';
}
}

std::array<uint8_t, kInfoRecordSize> EncodeInfoRecord(const InfoRecord& record)
{
    return EncodeRecord<kInfoRecordSize>(record, RecordFields);
}

bool DecodeInfoRecord(std::span<const uint8_t> in, InfoRecord* record)
{
    return DecodeRecord(in, kInfoRecordSize, record, RecordFields);
}

InfoRecord ReadInfoBin(const QString& path)
{
    InfoRecord r {};
    std::fill(std::begin(r.Ports), std::end(r.Ports), kLegacyDefaultPort);
    // The file's bytes lie over the preset record: a short file keeps the rest of it.
    auto bytes = EncodeInfoRecord(r);
    qint64 got = 0;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        got = std::max<qint64>(f.read(reinterpret_cast<char*>(bytes.data()), qint64(bytes.size())), 0);
    DecodeInfoRecord(bytes, &r);
    if (got < qint64(kInfoRecordSize)) {
        for (int i = 0; i < CountedNodes(r); ++i) {
            const uint8_t type = uint8_t(r.NodeTypes[i] & 0xFF);
            if (type == 1 || type == 9)
                r.Ports[i] = kLegacyEncoderPort;
        }
    }
    return r;
}

DevTreeNodes BuildTreeFromInfoRecord(const InfoRecord& record)
{
    DevTreeNodes roots;
    int freqPoint = -1;  // index in roots of the current frequency point
    int ipPos = 0;
    int namePos = 0;
    for (int i = 0; i < CountedNodes(record); ++i) {
        DevTreeNode node;
        DevNodeInfo& info = node.Info;
        info.Type = uint8_t(record.NodeTypes[i] & 0xFF);
        info.Port = record.Ports[i];
        info.ChildCount = 0;
        TakeText(record.Names, namePos, info.Name, int(sizeof info.Name));
        if (info.Type != kFreqPointType)
            TakeText(record.IpTexts, ipPos, info.IpText, int(sizeof info.IpText));
        if (info.Type == kFreqPointType) {
            node.Image = kImageFreqPoint;
            roots.push_back(std::move(node));
            freqPoint = int(roots.size()) - 1;
        } else {
            node.Image = kImageOffline;
            // A top-level record of type 0 ends the tree file: such a device would take
            // every node after it with it at the next start. It goes under a frequency
            // point without a name instead, which the operator can rename or remove.
            if (freqPoint < 0 && info.Type == 0) {
                DevTreeNode holder;
                holder.Info.Type = kFreqPointType;
                holder.Image = kImageFreqPoint;
                roots.push_back(std::move(holder));
                freqPoint = int(roots.size()) - 1;
            }
            if (freqPoint < 0)
                roots.push_back(std::move(node));
            else
                roots[size_t(freqPoint)].Children.push_back(std::move(node));
        }
    }
    return roots;
}

QString InfoRecordTitle(const InfoRecord& record)
{
    return FieldText(record.Title, sizeof record.Title);
}

QString InfoRecordLogoFile(const InfoRecord& record)
{
    return FieldText(record.LogoFile, sizeof record.LogoFile);
}
