#pragma once
// "InfoTree.bin": the device tree kept from one run to the next. A 37-byte signature
// text with its NUL, a 32-bit version (1), the node records in pre-order (each record's
// ChildCount says how many of the following records are its direct children), and a
// record of 284 zero bytes at the end. Numbers little-endian.
//
// The codec works on a plain node model so that it is tested without a window; the
// tree view side is in DevTree.h.
#include "z/devnode.h"

#include <QByteArray>
#include <cstddef>
#include <vector>

class QIODevice;

// Node images (indexes into the main window's image list).
constexpr int kImageFreqPoint = 0;  // frequency point, and every top-level node of a tree file
constexpr int kImageOnline = 47;    // device found by the status thread
constexpr int kImageOffline = 48;   // device offline or not probed yet

struct DevTreeNode {
    DevNodeInfo Info {};
    int Image = kImageFreqPoint;
    std::vector<DevTreeNode> Children;
};
using DevTreeNodes = std::vector<DevTreeNode>;

extern const char kInfoTreeSignature[37];
constexpr int kInfoTreeVersion = 1;
constexpr int kInfoTreeHeaderSize = 37 + 4;
// No operator's inventory goes this deep; a file that claims more is damaged, and
// following it would only exhaust the stack of every routine that walks the tree.
constexpr int kMaxTreeDepth = 256;

enum class TreeFileRead {
    NotOpened,     // no file, or it could not be opened: nothing read
    BadSignature,  // not a tree file: nothing read
    Complete,      // every record up to the terminator
    Truncated,     // the file ends before its terminator: the whole records read so far
    TooDeep,       // nesting beyond kMaxTreeDepth: the records up to there
};

// True when the file was read to its end marker; anything else leaves a file that the
// program must not overwrite without keeping it first.
inline bool TreeFileIntact(TreeFileRead r) { return r == TreeFileRead::Complete; }

// The whole file for the given top-level nodes. Refreshes every record's ChildCount.
QByteArray EncodeInfoTree(DevTreeNodes& roots);

// The file's bytes built record by record, in file order (a node, then its children), into
// a buffer sized once for the records announced: a tree of thousands of devices is
// written without growing and copying its buffer again and again.
class InfoTreeWriter {
public:
    explicit InfoTreeWriter(std::size_t records);
    void Add(const DevNodeInfo& record);
    // The header, every record added and the end marker.
    QByteArray Finish();

private:
    QByteArray m_out;
};

// Reads a tree file from an open device. With a matching signature `roots` is replaced
// by what the file holds (top-level nodes get image 0, deeper ones 0 for a frequency
// point and 48 for a device); otherwise `roots` is left as it was.
TreeFileRead DecodeInfoTree(QIODevice& in, DevTreeNodes& roots);
