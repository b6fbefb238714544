#include "tree/InfoTreeFile.h"

#include "z/bytes.h"

#include <QIODevice>
#include <algorithm>
#include <array>
#include <cstring>

const char kInfoTreeSignature[37] = "BBAF5C7F_F958_4B02_94A9_EE20D568F505";

namespace {
std::size_t CountNodes(const DevTreeNodes& nodes)
{
    std::size_t n = nodes.size();
    for (const DevTreeNode& node : nodes)
        n += CountNodes(node.Children);
    return n;
}

void AppendNodes(InfoTreeWriter& out, DevTreeNodes& nodes)
{
    for (DevTreeNode& n : nodes) {
        n.Info.ChildCount = int32_t(n.Children.size());
        out.Add(n.Info);
        AppendNodes(out, n.Children);
    }
}

// One whole record, or false when the file has fewer bytes left.
bool ReadRecord(QIODevice& in, DevNodeInfo& rec)
{
    std::array<uint8_t, kDevNodeInfoSize> bytes {};
    if (in.read(reinterpret_cast<char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size())
        || !DecodeDevNodeInfo(bytes, &rec))
        return false;
    // Texts from a file end inside their fields, whatever the file says.
    rec.Name[sizeof rec.Name - 1] = '\0';
    rec.IpText[sizeof rec.IpText - 1] = '\0';
    return true;
}
}

InfoTreeWriter::InfoTreeWriter(std::size_t records)
{
    m_out.reserve(qsizetype(kInfoTreeHeaderSize + (records + 1) * kDevNodeInfoSize));
    m_out.append(kInfoTreeSignature, sizeof kInfoTreeSignature);
    AppendLe32(m_out, uint32_t(kInfoTreeVersion));
}

void InfoTreeWriter::Add(const DevNodeInfo& record)
{
    const auto bytes = EncodeDevNodeInfo(record);
    m_out.append(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

QByteArray InfoTreeWriter::Finish()
{
    m_out.append(qsizetype(kDevNodeInfoSize), '\0');
    return std::move(m_out);
}

QByteArray EncodeInfoTree(DevTreeNodes& roots)
{
    InfoTreeWriter out(CountNodes(roots));
    AppendNodes(out, roots);
    return out.Finish();
}

TreeFileRead DecodeInfoTree(QIODevice& in, DevTreeNodes& roots)
{
    char signature[sizeof kInfoTreeSignature];
    if (in.read(signature, sizeof signature) != qint64(sizeof signature)
        || std::memcmp(signature, kInfoTreeSignature, sizeof signature) != 0)
        return TreeFileRead::BadSignature;
    char version[4];
    in.read(version, sizeof version);  // any version is read alike

    roots.clear();
    // Child lists still being read, innermost last: where the next record goes and how
    // many more records that list announced. Kept on the heap so that a deep file never
    // deepens the call stack.
    struct Level {
        DevTreeNodes* list;
        int remaining;
    };
    std::vector<Level> open;
    for (;;) {
        DevNodeInfo rec;
        if (!ReadRecord(in, rec))
            return TreeFileRead::Truncated;
        DevTreeNode* node;
        if (open.empty()) {
            if (rec.Type == 0)
                return TreeFileRead::Complete;
            roots.push_back(DevTreeNode { rec, kImageFreqPoint, {} });
            node = &roots.back();
        } else {
            Level& level = open.back();
            level.list->push_back(
                DevTreeNode { rec, rec.Type == kFreqPointType ? kImageFreqPoint : kImageOffline, {} });
            --level.remaining;
            node = &level.list->back();
        }
        if (node->Info.ChildCount > 0) {
            // The node itself is level open.size() + 1; its children one deeper.
            if (int(open.size()) + 2 > kMaxTreeDepth)
                return TreeFileRead::TooDeep;
            // Room for the children the file can still hold, whatever the count says.
            node->Children.reserve(std::size_t(std::min<qint64>(node->Info.ChildCount,
                                                                in.bytesAvailable() / qint64(kDevNodeInfoSize))));
            open.push_back(Level { &node->Children, node->Info.ChildCount });
        }
        while (!open.empty() && open.back().remaining == 0)
            open.pop_back();
    }
}
