/*
 * Links a program tree to a page's scramble masks, one byte per program with bit j standing for
 * its stream j. The image of a stream row is the state on screen: ShowMasks paints masks into
 * images, TakeMasks reads them back, and the two toggles work on both. Fill has to run first,
 * because a program's position under the root is its index into the masks. Check boxes are set
 * through SetChecked, which also records a memo that lets OperatorToggled tell a click from a
 * change made by code.
 */
#include "Scrambler/ScramblerTree.h"

#include "z/ctrls/ProgramTree.h"
#include "z/program.h"
#include "z/trace.h"

#include <QKeyEvent>
#include <QTreeWidget>

namespace {

constexpr int kMaskBits = 8;
// The check state a program node had when the page last set or saw it, so that a change
// the operator made can be told from the page's own.
constexpr int kCheckMemoRole = Qt::UserRole + 2;

QString HexDigits(uint32_t value, int digits)
{
    return QString::fromStdString(NumberToHex(value, digits));
}

// Skips the fixed rows Fill puts before the streams; a row added or dropped there must change
// kScramblerTreeFixedChildren too, or the stream indexes shift.
QTreeWidgetItem* Stream(const QTreeWidgetItem* program, int j)
{
    return program->child(kScramblerTreeFixedChildren + j);
}

} // namespace

TScramblerTree::TScramblerTree(QTreeWidget* tree)
    : QObject(nullptr)
    , m_tree(tree)
{
    tree->installEventFilter(this);
}

bool TScramblerTree::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && OnSpace) {
        OnSpace();
        // Returning true keeps the key from the tree, which would otherwise toggle the current
        // row's check box itself. With OnSpace unset the key goes on as usual.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QTreeWidgetItem* TScramblerTree::Root() const
{
    return m_tree->topLevelItem(0);
}

int TScramblerTree::StreamCount(const QTreeWidgetItem* program)
{
    return program ? std::max(program->childCount() - kScramblerTreeFixedChildren, 0) : 0;
}

// Gives -1 for null, for the root and for stream rows, which the other methods use as their test
// that a node is a program.
int TScramblerTree::PositionOf(const QTreeWidgetItem* program) const
{
    return program && program->parent() == Root() ? Root()->indexOfChild(const_cast<QTreeWidgetItem*>(program)) : -1;
}

// Clears nothing, so positions match the list only when the root starts out without children.
// parsed changes the captions alone.
QStringList TScramblerTree::Fill(const std::vector<D70ProgramRecord>& programs, bool parsed)
{
    QTreeWidgetItem* root = Root();
    QStringList names;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const D70ProgramRecord& p = programs[i];
        const QString name = QString::fromLatin1(p.Name.data(), qsizetype(p.Name.size()));
        names.append(name);
        QTreeWidgetItem* node = AddChildNode((parsed ? QStringLiteral("Prg Name:") : QStringLiteral("Prg Name: ")) + name,
                                             m_tree, root, 0, QVariant(int(i)));
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        SetChecked(node, false);
        if (i == 0)
            root->setExpanded(true);
        AddChildNode(QStringLiteral("Program Select") + HexDigits(p.ProgramNumber, 4), m_tree, node, 0, QVariant());
        AddChildNode((parsed ? QStringLiteral("PMT PID:0x") : QStringLiteral("PMT PID: 0x")) + HexDigits(p.PmtPid, 4),
                     m_tree, node, 0, QVariant());
        AddChildNode(QStringLiteral("PCR PID:0x") + HexDigits(p.PcrPid, 4), m_tree, node, 0, QVariant());
        for (int s = 0; s < p.StreamCount; ++s)
            AddChildNode(QString::asprintf("%s: 0x%.2X", StreamTypeText(p.StreamType[s]).c_str(),
                                           unsigned(p.StreamPid[s])),
                         m_tree, node, kScramblerImageClear, QVariant());
    }
    return names;
}

void TScramblerTree::SetChecked(QTreeWidgetItem* program, bool checked)
{
    if (!program)
        return;
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    // Both changes reach the tree's item change; neither is the operator's.
    const bool outer = m_settingCheck;
    m_settingCheck = true;
    program->setData(0, kCheckMemoRole, int(state));
    program->setCheckState(0, state);
    m_settingCheck = outer;
}

bool TScramblerTree::OperatorToggled(QTreeWidgetItem* node, bool* checked)
{
    if (m_settingCheck || PositionOf(node) < 0)
        return false;
    const QVariant state = node->data(0, Qt::CheckStateRole);
    const QVariant memo = node->data(0, kCheckMemoRole);
    // Item changes also come for texts and images; the state then equals the memo and is no
    // toggle. After a click on an unticked program the memo still says Unchecked while the state
    // says Checked.
    if (!state.isValid() || (memo.isValid() && memo.toInt() == state.toInt()))
        return false;
    *checked = state.toInt() == Qt::Checked;
    // Brings the memo up to date, so the same click is not reported twice and the next one is
    // seen.
    SetChecked(node, *checked);
    return true;
}

void TScramblerTree::MarkStreams(QTreeWidgetItem* program, bool scrambled)
{
    for (int j = 0; j < StreamCount(program); ++j)
        SetNodeImage(Stream(program, j), scrambled ? kScramblerImageScrambled : kScramblerImageClear);
}

void TScramblerTree::ShowMasks(std::span<const uint8_t> masks, bool clearOthers)
{
    QTreeWidgetItem* root = Root();
    for (int p = 0; p < root->childCount() && std::size_t(p) < masks.size(); ++p) {
        QTreeWidgetItem* program = root->child(p);
        bool scrambled = false;
        for (int j = 0; j < StreamCount(program); ++j) {
            // Mask 0x05 marks streams 0 and 2. A ninth stream has no bit and shows as clear.
            const bool on = j < kMaskBits && (masks[std::size_t(p)] >> j & 1) != 0;
            SetNodeImage(Stream(program, j), on ? kScramblerImageScrambled : kScramblerImageClear);
            scrambled = scrambled || on;
        }
        // Without clearOthers a program with no scrambled stream keeps its check as it was.
        if (scrambled || clearOthers)
            SetChecked(program, scrambled);
    }
}

void TScramblerTree::TakeMasks(std::span<uint8_t> masks) const
{
    QTreeWidgetItem* root = Root();
    for (int p = 0; p < root->childCount() && std::size_t(p) < masks.size(); ++p) {
        const QTreeWidgetItem* program = root->child(p);
        for (int j = 0; j < kMaskBits && j < StreamCount(program); ++j) {
            const uint8_t bit = uint8_t(1u << j);
            uint8_t& mask = masks[std::size_t(p)];
            // Only the bits of existing streams are written: with three streams, bits 3 to 7 keep
            // their old values.
            mask = GetNodeImage(Stream(program, j)) == kScramblerImageScrambled ? uint8_t(mask | bit)
                                                                               : uint8_t(mask & ~bit);
        }
    }
}

bool TScramblerTree::ToggleStream(QTreeWidgetItem* stream, std::span<uint8_t> masks)
{
    QTreeWidgetItem* program = stream ? stream->parent() : nullptr;
    const int p = PositionOf(program);
    if (p < 0)
        return false;
    const int j = program->indexOfChild(stream) - kScramblerTreeFixedChildren;
    const int image = GetNodeImage(stream);
    // A fixed row gives a negative j and changes nothing, yet the result is true: it says the node
    // lies directly below a program, not that an image changed.
    if (j >= 0 && (image == kScramblerImageClear || image == kScramblerImageScrambled)) {
        const bool scramble = image == kScramblerImageClear;
        SetNodeImage(stream, scramble ? kScramblerImageScrambled : kScramblerImageClear);
        if (std::size_t(p) < masks.size() && j < kMaskBits) {
            const uint8_t bit = uint8_t(1u << j);
            uint8_t& mask = masks[std::size_t(p)];
            mask = scramble ? uint8_t(mask | bit) : uint8_t(mask & ~bit);
        }
    }
    return true;
}

bool TScramblerTree::ToggleProgram(QTreeWidgetItem* program, std::span<uint8_t> masks)
{
    const int p = PositionOf(program);
    const int n = StreamCount(program);
    if (p < 0 || n == 0)
        return false;
    bool anyScrambled = false;
    for (int j = 0; j < n; ++j)
        anyScrambled = anyScrambled || GetNodeImage(Stream(program, j)) == kScramblerImageScrambled;
    MarkStreams(program, !anyScrambled);
    if (n <= kMaskBits && std::size_t(p) < masks.size()) {
        // With three streams low is 0x07: mask 0x40 becomes 0x47 when scrambling and returns to
        // 0x40 when clearing. Eight streams give 256 - 1 = 0xFF.
        const uint8_t low = uint8_t((1u << n) - 1);
        uint8_t& mask = masks[std::size_t(p)];
        mask = anyScrambled ? uint8_t(mask & ~low) : uint8_t(mask | low);
    }
    // The new state of the program; false also stands for a node that is no program or has no
    // streams.
    return !anyScrambled;
}
