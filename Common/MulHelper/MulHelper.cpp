/*
 * Keeps two trees of channels and programs in step with the device. A refresh reads one channel's
 * list on a worker, parses it into the table shared by the helper and the channel node, and
 * rebuilds the program nodes, which refer to records by index. Selecting a program reads the
 * device's selection table, changes one byte, writes it back, applies the channel's output and
 * refreshes the output view; modifying sends an edited copy of a record. MulHelperInit must run
 * first and the host must then set Interface.
 */
#include "MulHelper/MulHelper.h"

#include "MulHelper/MulExchange.h"
#include "ProgramOrderFrame/ProgramInfoDialog.h"
#include "Progress/Progress.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/OperationFailed.h"
#include "z/uitext.h"

#include <QTreeWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using TTableNode = TNodeValue<PrgTable>;

void BuildTree(MulHelper* helper, QTreeWidget* tree, const QString& rootText)
{
    if (!tree)
        return;
    // The nodes' data is released while the items still exist; clear() then deletes them.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        FreeNodeData(tree->topLevelItem(i));
    tree->clear();
    QTreeWidgetItem* root = AddChildNode(rootText, tree, nullptr, 0, QVariant());
    for (int channel = 1; channel <= helper->ChannelCount; ++channel) {
        auto table = std::make_shared<TTableNode>();
        // The helper and the node share one table object. With 5 channels the input tree fills
        // Tables[0] to [4] and the output tree [5] to [9].
        helper->Tables.push_back(table);
        AddChildNode(UiTextTable[UT_Ch] + QString::number(channel), nullptr, root, kMulImageChannel,
                     NodeObjectData(table));
    }
    root->setExpanded(true);
}

// True does not mean that the channel was renewed: it also covers a node without a table and a
// reply that could not be used. False is kept for silence, so that a caller with more channels to
// read can stop.
bool RefreshChannel(MulHelper* helper, QTreeWidgetItem* node, bool input, int filter)
{
    PrgTable* table = MulHelperTableOf(node);
    if (!helper->Interface || !table)
        return true;
    const int channel = GetChNo(node);
    MulInterface* host = helper->Interface;
    // The dialog's time-out is one second longer than the list's default, so the exchange normally
    // ends first.
    if (frmProgress)
        frmProgress->Timeout = kMulListTimeoutMs + 1000;
    // The channel number was taken from the node beforehand, since the worker must not touch the
    // tree; the bytes come back by value.
    const auto [length, reply] = RunUnderProgress(node->treeWidget(), [host, input, channel] {
        std::vector<uint8_t> bytes(kMulProgramListSize);
        const int n = input ? host->GetInputPrograms(uint8_t(channel), bytes.data(), kMulProgramListSize)
                            : host->GetOutputPrograms(uint8_t(channel), bytes.data(), kMulProgramListSize);
        return std::pair { n, std::move(bytes) };
    });
    // A list that did not come, or came malformed, leaves the table and the channel as
    // they were: a channel never read shows no count it was not given.
    if (length <= 0 || !ParsePrgListBasic(reply.data(), std::min(length, kMulProgramListSize), *table))
        return length >= 0;
    // The old nodes hold indexes into the table that was just overwritten, so they go before new
    // ones are added.
    ClearChildNodes(node);
    MulHelperFillProgramNodes(helper, *table, node, channel, filter);
    node->setExpanded(true);
    return length >= 0;
}

// A command the host may refuse with EMulCommandFailed; false (the failure shown) then.
template <typename Work>
bool HostCommand(QWidget* owner, Work work)
{
    // An EMulCommandFailed thrown on the worker arrives here on the user-interface thread; other
    // exceptions pass on to the caller.
    try {
        DeviceCall(owner, work);
    } catch (const EMulCommandFailed&) {
        ShowOperationFailed(owner);
        return false;
    }
    return true;
}

} // namespace

PrgTable* MulHelperTableOf(QTreeWidgetItem* channelNode)
{
    if (!IsChNode(channelNode))
        return nullptr;
    auto* table = dynamic_cast<TTableNode*>(GetNodeObject(channelNode));
    return table ? &table->Value : nullptr;
}

void MulHelperInit(MulHelper* helper, QTreeWidget* inputTree, QTreeWidget* outputTree, int channelCount)
{
    helper->InputTree = inputTree;
    helper->OutputTree = outputTree;
    helper->ChannelCount = std::max(0, channelCount);
    // BuildTree appends, so the list is emptied once, before both trees, and the input tables come
    // first.
    helper->Tables.clear();
    BuildTree(helper, inputTree, UiTextTable[UT_InputProgramInformation]);
    BuildTree(helper, outputTree, UiTextTable[UT_OutputProgramInformation]);
}

bool MulHelperRefreshInput(MulHelper* helper, QTreeWidgetItem* node)
{
    return RefreshChannel(helper, node, true, kMulAllPrograms);
}

bool MulHelperRefreshOutput(MulHelper* helper, QTreeWidgetItem* node, int filter)
{
    return RefreshChannel(helper, node, false, filter);
}

int MulHelperFillProgramNodes(MulHelper* helper, const PrgTable& table, QTreeWidgetItem* channelNode, int channel,
                              int filter)
{
    int added = 0;
    // The count is held within the array whatever the table says.
    const int count = std::clamp<int>(table.Count, 0, kMaxPrograms);
    for (int i = 0; i < count; ++i) {
        const PrgInfo& record = table.Items[i];
        if (filter != kMulAllPrograms && filter != record.Selected)
            continue;
        helper->Interface->AddProgramNode(channelNode, record.Selected ? kMulImageSelected : kMulImageUnselected,
                                          record, PrgName(record).trimmed(), record.Index + 1);
        ++added;
    }
    // The text shows the nodes added, not the table's count: 10 records of which 3 match the
    // filter read as 3.
    channelNode->setText(0, UiTextTable[UT_Ch] + QString::number(channel) + " " + UiTextTable[UT_ProgramCount]
                                + QString::number(added));
    return added;
}

bool MulHelperSetSelectionByte(uint8_t* table, int length, int programsPerChannel, int channel, int index,
                               uint8_t value)
{
    // An index past the channel's slots would land in the next channel: with 32 slots, index 32 of
    // channel 1 is the first byte of channel 2. Channel 2, index 5 gives 32 x 1 + 5 = 37. Too high
    // a channel is caught by the length: channel 6 starts at 160, outside a table of 160 bytes.
    if (programsPerChannel <= 0 || channel < 1 || index < 0 || index >= programsPerChannel)
        return false;
    const long long position = (long long)programsPerChannel * (channel - 1) + index;
    if (position >= length)
        return false;
    table[position] = value;
    return true;
}

void MulHelperSelectProgram(MulHelper* helper, QTreeWidgetItem* node, int programsPerChannel, int value)
{
    if (!helper->Interface || !IsPrgNode(node))
        return;
    MulInterface* host = helper->Interface;
    QTreeWidgetItem* channelNode = node->parent();
    QTreeWidget* tree = node->treeWidget();
    const int channel = GetChNo(channelNode);
    const int index = GetPrgIndex(node);

    // The table is written back only as the device gave it, with the one byte changed.
    struct Selection {
        bool read = false;
        int length = kMulSelectionSize;
        std::vector<uint8_t> bytes = std::vector<uint8_t>(kMulSelectionSize, 0);
    };
    Selection selection = DeviceCall(tree, [host] {
        Selection s;
        s.read = host->ReadSelection(s.bytes.data(), &s.length);
        return s;
    });
    const int length = selection.length;
    // The length is checked before it serves as the bound for the byte, because the buffer holds
    // kMulSelectionSize bytes.
    if (!selection.read || length <= 0 || length > kMulSelectionSize
        || !MulHelperSetSelectionByte(selection.bytes.data(), length, programsPerChannel, channel, index,
                                      uint8_t(value))) {
        ShowOperationFailed(tree);
        return;
    }
    const bool written = DeviceCall(tree, [host, table = std::move(selection.bytes), length] {
        return host->WriteSelection(table.data(), length);
    });
    if (!written) {
        ShowOperationFailed(tree);
        return;
    }

    // The icon follows the selection table, which the device has taken by now, so it stays changed
    // even when the apply below fails.
    QTreeWidgetItem* inputNode = host->FindInputNode(channel, index);
    if (inputNode)
        SetNodeImage(inputNode, value == 1 ? kMulImageSelected : kMulImageUnselected);

    // The node may belong to the output tree, which the refresh below rebuilds: its
    // neighbour is kept by channel and index, not by pointer.
    int neighbourChannel = 0;
    int neighbourIndex = -1;
    const int position = channelNode->indexOfChild(node);
    // Equal nodes mean that the click came from the input tree, which is not rebuilt: the
    // selection moves to the next program, and on the last one it stays.
    if (inputNode == node) {
        if (QTreeWidgetItem* next = channelNode->child(position + 1); next && tree)
            tree->setCurrentItem(next);
    } else {
        // The next sibling is preferred, then the previous one. A program alone in its channel
        // leaves neighbourIndex at -1, and nothing is selected after the refresh.
        QTreeWidgetItem* neighbour = channelNode->child(position + 1);
        if (!neighbour && position > 0)
            neighbour = channelNode->child(position - 1);
        if (neighbour) {
            neighbourChannel = GetChNoOf(neighbour);
            neighbourIndex = GetPrgIndex(neighbour);
        }
    }

    if (!HostCommand(tree, [host, channel] { host->ApplyOutput(uint8_t(channel)); }))
        return;
    host->RefreshOutputView();

    if (neighbourIndex >= 0 && helper->OutputTree) {
        // When the lookup finds nothing, the current item stays as the refresh left it.
        if (QTreeWidgetItem* again = FindPrgNode(helper->OutputTree, neighbourChannel, neighbourIndex))
            helper->OutputTree->setCurrentItem(again);
    }
}

bool MulHelperEditProgramInfo(PrgInfo& record)
{
    return EditProgramInfoRows(record, false) != 0;
}

void MulHelperModifyProgram(MulHelper* helper, QTreeWidgetItem* node)
{
    if (!IsPrgNode(node)) {
        ShowMessage(node ? node->treeWidget() : nullptr, UiTextTable[UT_PleaseSelectProgramNumber], QString(),
                    MsgIcon::Warning, MsgButtons::Ok);
        return;
    }
    const PrgTable* table = MulHelperTableOf(node->parent());
    const int index = GetPrgIndex(node);
    // The node may outlast its record, as after MulHelperForgetTables, so its index is checked
    // against the table's present count.
    if (!helper->Interface || !table || index < 0 || index >= std::clamp<int>(table->Count, 0, kMaxPrograms))
        return;
    // The dialog works on a copy: after a cancel or a refused command the table still holds what
    // the device gave.
    PrgInfo copy = table->Items[index];
    if (!MulHelperEditProgramInfo(copy))
        return;
    MulInterface* host = helper->Interface;
    if (!HostCommand(node->treeWidget(), [host, copy] { host->ModifyProgram(copy); }))
        return;
    host->RefreshOutputView();
}

void MulHelperFree(MulHelper* helper, bool freeHelper)
{
    if (!helper)
        return;
    // This drops the helper's share; a table that a channel node still holds lives on until the
    // node lets it go.
    helper->Tables.clear();
    if (freeHelper)
        delete helper;
}

void MulHelperForgetTables(MulHelper* helper)
{
    // The values are replaced inside the objects, so the channel nodes' data stays valid.
    for (const TNodeObjectPtr& object : helper->Tables)
        if (auto* table = dynamic_cast<TTableNode*>(object.get()))
            table->Value = PrgTable {};
}
