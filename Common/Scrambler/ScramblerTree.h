#pragma once
// The program tree of the scramblers' pages (the stand-alone scrambler's tab and the page
// of type 0x70): under the root, one node per program of the input with a check box, its
// three information children (program select, PMT PID, PCR PID) and one child per
// elementary stream whose image is its mark, scrambled or clear. Byte i of a page's
// scramble masks belongs to the program at position i, bit j to its stream j; streams past
// the eighth have no bit.
#include "Scrambler/ScramblerRecord.h"

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

constexpr int kScramblerTreeFixedChildren = 3;
constexpr int kScramblerImageScrambled = 4;
constexpr int kScramblerImageClear = 6;

class TScramblerTree : public QObject {
public:
    explicit TScramblerTree(QTreeWidget* tree);

    // Space in the tree goes here instead of to the tree's own check box handling.
    std::function<void()> OnSpace;

    QTreeWidgetItem* Root() const;
    static int StreamCount(const QTreeWidgetItem* program);
    // One program node per record, in list order ("Prg Name:" and the name after a parse,
    // "Prg Name: " after a list read), unticked, its streams clear; the root is expanded.
    // The programs' whole names, in order.
    QStringList Fill(const std::vector<D70ProgramRecord>& programs, bool parsed);
    // Ticks or clears a program's box as the page's own change, not the operator's.
    void SetChecked(QTreeWidgetItem* program, bool checked);
    // For the tree's item change: true once per change the operator made to a program's
    // box, with *checked its new state; false for the page's own changes and other nodes.
    bool OperatorToggled(QTreeWidgetItem* node, bool* checked);
    void MarkStreams(QTreeWidgetItem* program, bool scrambled);
    // The streams' marks from the masks (programs at the positions the masks cover); a
    // program with a scrambled stream is ticked, another one cleared when clearOthers, else
    // left as it was.
    void ShowMasks(std::span<const uint8_t> masks, bool clearOthers);
    // The bits of the streams the tree shows; the other bits keep what they hold, so a
    // program the tree does not list keeps the marks the device gave.
    void TakeMasks(std::span<uint8_t> masks) const;
    // A click on a stream: its mark changes, and its bit with it. False for other nodes.
    bool ToggleStream(QTreeWidgetItem* stream, std::span<uint8_t> masks);
    // Space on a program with streams: every stream clear when one was scrambled, else
    // every stream scrambled; the low n bits follow for n streams up to eight. Returns
    // whether the streams are scrambled now; nothing changes (and false) for a node that
    // is no program with streams.
    bool ToggleProgram(QTreeWidgetItem* program, std::span<uint8_t> masks);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int PositionOf(const QTreeWidgetItem* program) const;

    QTreeWidget* m_tree;
    bool m_settingCheck = false;
};
