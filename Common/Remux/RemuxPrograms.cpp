/*
 * Keeps a page's program trees, CA lists, PID pass list and program order in step with its device.
 * A typical action checks the selected node, hands copies of the model's data to a DeviceCall, and
 * changes model and controls only once the result is back. Channels count from 1 and the arrays
 * from 0, hence the ch - 1 throughout. Reads note which device they came from; WritePidPass,
 * OrderSet and ModifyCa ask for that note first, so a read has to come before them.
 */
#include "Remux/RemuxPrograms.h"

#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/DeviceTimeouts.h"
#include "DEVFRAME/WriteSequence.h"
#include "ModifyCa/ModifyCaList.h"
#include "ProgramOrderFrame/ProgramInfoDialog.h"
#include "ProgramOrderFrame/program_order_frame.h"
#include "TransparentTransmit/TransparentTransmitDialogs.h"
#include "TransparentTransmit/TransparentTransmitFrame.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/ProgramTree.h"
#include "z/uitext.h"

#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <vector>

bool EditProgramInfo(PrgInfo& record)
{
    return EditProgramInfoRows(record, false) != 0;
}

namespace {

void BuildTree(QTreeWidget* tree, const QString& rootText, const QStringList& channels)
{
    if (!tree)
        return;
    // Node data is released while the items still exist; after clear() there would be no item left
    // to reach it through.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        FreeNodeData(tree->topLevelItem(i));
    tree->clear();
    QTreeWidgetItem* root = AddChildNode(rootText, tree, nullptr, 0, QVariant());
    for (const QString& channel : channels)
        AddChildNode(channel, nullptr, root, 0, QVariant());
    root->setExpanded(true);
}

} // namespace

TRemuxPrograms::TRemuxPrograms(TfmDev* page, const RemuxKind& kind, RemuxProgramsControls controls,
                               RemuxProgramsLabels labels)
    : m_page(page), m_model(page, kind), m_controls(controls), m_labels(std::move(labels)), m_order(page),
      m_pidPass(page)
{
    // Slot ch - 1 holds the mark of channel ch, so each channel's output list can be known as read
    // or not on its own.
    for (int ch = 1; ch <= kind.Tables; ++ch)
        m_outputRead.push_back(std::make_unique<DeviceReadMark>(page));
}

TRemuxPrograms::~TRemuxPrograms()
{
    // Null when EditPidPassEntry never needed the dialog; deleting null does nothing.
    delete m_entryDialog;
}

SelectedPeer TRemuxPrograms::Device() const
{
    // Built afresh for each exchange, so the address is the one the page has at that moment.
    return SelectedPeer(m_page->GetIp());
}

void TRemuxPrograms::ResetTrees()
{
    // BuildTree accepts a null tree, so only the other controls are checked here. The model is
    // left alone: its tables are zeroed by ForgetDevice.
    BuildTree(m_controls.InputTree, UiTextTable[UT_InputProgramInformation], m_labels.InputChannels);
    BuildTree(m_controls.OutputTree, UiTextTable[UT_OutputProgramInformation], m_labels.OutputChannels);
    if (m_controls.InputCa)
        m_controls.InputCa->clear();
    if (m_controls.OutputCa)
        m_controls.OutputCa->clear();
    if (m_controls.PidPass)
        m_controls.PidPass->btnClearClick();
}

void TRemuxPrograms::ShowInputList(int ch, const RemuxListRead& read)
{
    // The range check guards the array index: with 4 tables, channel 4 uses slot 3 and channel 5
    // is ignored.
    if (!read.result || ch < 1 || ch > m_model.Kind.Tables)
        return;
    QTreeWidgetItem* node = m_controls.InputTree ? FindChNode(m_controls.InputTree, ch) : nullptr;
    // Model first, node second: the list is kept even when the tree has no node for the channel.
    m_model.InPrograms[size_t(ch - 1)] = *read.table;
    m_model.InCa[size_t(ch - 1)] = read.ca;
    if (!node)
        return;
    // Without this the programs of the previous read would stay in front of the new ones.
    ClearChildNodes(node);
    FillChannelProgramNodes(m_model.InPrograms[size_t(ch - 1)], node, kAllPrograms);
    node->setExpanded(true);
    ShowCaEmmList(m_model.InCa[size_t(ch - 1)], m_controls.InputCa);
}

void TRemuxPrograms::ShowOutputList(int ch, const RemuxListRead& read, const ShownDevice& source)
{
    if (!read.result || ch < 1 || ch > m_model.Kind.Tables)
        return;
    m_model.OutPrograms[size_t(ch - 1)] = *read.table;
    // The CA list is only stored here, since RefreshOutput shows several channels in a row; a
    // click on an output node draws it through ShowCa.
    m_model.OutCa[size_t(ch - 1)] = read.ca;
    // Reached only by a successful read, hence the plain true. The mark is what later lets
    // ModifyCa work on this channel.
    m_outputRead[size_t(ch - 1)]->MarkReadIf(true, source);
    QTreeWidgetItem* node = m_controls.OutputTree ? FindChNode(m_controls.OutputTree, ch) : nullptr;
    if (!node)
        return;
    ClearChildNodes(node);
    // The input tree is filled with kAllPrograms; this one takes only the programs multiplexed
    // into the output.
    FillChannelProgramNodes(m_model.OutPrograms[size_t(ch - 1)], node, kRemuxMultiplexed);
    node->setExpanded(true);
}

void TRemuxPrograms::ShowCa(QTreeWidgetItem* node, bool output)
{
    const int ch = GetChNoOf(node);
    if (ch < 1 || ch > m_model.Kind.Tables)
        return;
    if (output)
        ShowCaEmmList(m_model.OutCa[size_t(ch - 1)], m_controls.OutputCa);
    else
        ShowCaEmmList(m_model.InCa[size_t(ch - 1)], m_controls.InputCa);
}

ExchangeResult TRemuxPrograms::RefreshInput()
{
    // Having nothing to read counts as success, so a caller that tests the result sees no failure.
    const ExchangeResult nothing { ExchangeStatus::Sent, 0 };
    QTreeWidgetItem* node = m_controls.InputTree ? m_controls.InputTree->currentItem() : nullptr;
    if (!IsChNode(node))
        return nothing;
    const int ch = GetChNo(node);
    if (ch < 1 || ch > m_model.Kind.Tables)
        return nothing;
    const RemuxKind& kind = m_model.Kind;
    RemuxListRead read;
    *read.table = m_model.InPrograms[size_t(ch - 1)];
    read.ca = m_model.InCa[size_t(ch - 1)];
    const int timeoutMs = DeviceTimeoutMs(DeviceTimeout::TransMux);
    // The list travels into the lambda and comes back as the result. Its table is a unique_ptr, so
    // the struct can only be moved: mutable and the explicit std::move on return are both needed.
    // The kind is held by reference and must outlive the exchange.
    read = DeviceCall(m_page, [peer = Device(), &kind, ch, timeoutMs, read = std::move(read)]() mutable {
        read.result = RemuxReadProgramList(peer, kind, kRemuxCmdInputList, ch, timeoutMs, *read.table, read.ca);
        return std::move(read);
    });
    // A list that did not come leaves the channel's programs as the last read showed them.
    if (!read.result) {
        ShowOperationFailed(m_page);
        return read.result;
    }
    ShowInputList(ch, read);
    return read.result;
}

ExchangeResult TRemuxPrograms::RefreshOutput(bool report, bool reportSilence)
{
    if (!m_controls.OutputTree)
        return {};
    const RemuxKind& kind = m_model.Kind;
    // Only the page's own InCount channels are asked here, while ReadPidPass goes on to Tables.
    std::vector<RemuxListRead> reads(size_t(kind.InCount));
    for (int ch = 1; ch <= kind.InCount; ++ch) {
        *reads[size_t(ch - 1)].table = m_model.OutPrograms[size_t(ch - 1)];
        reads[size_t(ch - 1)].ca = m_model.OutCa[size_t(ch - 1)];
    }
    const int timeoutMs = DeviceTimeoutMs(DeviceTimeout::TransMux);
    // Taken before the exchange, so the marks name the device that was asked and not one shown by
    // the time the answer arrives.
    const ShownDevice source = ShownDeviceOf(m_page);
    reads = DeviceCall(m_page, [peer = Device(), &kind, timeoutMs, reads = std::move(reads)]() mutable {
        // A silent device would keep the operator waiting a list time-out per channel.
        for (size_t i = 0; i < reads.size(); ++i) {
            reads[i].result = RemuxReadProgramList(peer, kind, kRemuxCmdOutputList, int(i) + 1, timeoutMs,
                                                   *reads[i].table, reads[i].ca);
            if (Unanswered(reads[i].result.status)) {
                // Keeps the silent channel as the last entry so its failure is still seen. With 3
                // channels and silence on channel 2, two entries remain: 1 is shown, 2 counts as
                // failed, 3 keeps its old nodes.
                reads.resize(i + 1);
                break;
            }
        }
        return std::move(reads);
    });
    ExchangeResult first { ExchangeStatus::Sent, 0 };
    for (int ch = 1; ch <= int(reads.size()); ++ch) {
        const RemuxListRead& read = reads[size_t(ch - 1)];
        // Starts as Sent, so only the first failure is stored and later ones do not replace it.
        // Failed entries are still passed on, as ShowOutputList ignores them.
        if (!read.result && first)
            first = read.result;
        ShowOutputList(ch, read, source);
    }
    if (QTreeWidgetItem* root = m_controls.OutputTree->topLevelItem(0))
        root->setExpanded(true);
    // Only the first failure decides. A wrong answer on channel 1 followed by silence on channel 2
    // is therefore reported even with reportSilence false.
    if (!first && report && (reportSilence || !Unanswered(first.status)))
        ShowOperationFailed(m_page);
    return first;
}

TRemuxPrograms::Selection TRemuxPrograms::ChangeSelection(int ch, int index, uint8_t value)
{
    const RemuxKind& kind = m_model.Kind;
    struct Outcome {
        ExchangeResult set;
        ExchangeResult applied;
        std::vector<uint8_t> table;
    };
    // The worker changes a copy of the selection table. The model takes it over only after the
    // device accepted it, so a failed write leaves the model as it was.
    Outcome outcome { {}, {}, m_model.PrgOnOff };
    const int applyMs = ApplyTimeoutMs;
    outcome = DeviceCall(m_page, [peer = Device(), &kind, ch, index, value, applyMs,
                                  outcome = std::move(outcome)]() mutable {
        outcome.set = RemuxSetPrgOnOff(peer, kind, ch, index, value, outcome.table);
        // Applying makes sense only for a table the device has taken; after a failed write the
        // apply is not sent.
        if (outcome.set)
            outcome.applied = RemuxApplySelection(peer, kind, ch, applyMs);
        return std::move(outcome);
    });
    if (!outcome.set) {
        ShowOperationFailed(m_page);
        return Selection::Failed;
    }
    m_model.PrgOnOff = std::move(outcome.table);
    if (outcome.applied)
        return Selection::Applied;
    // The table is the device's now; an apply that did not answer is told, and the output
    // read that follows (unless the device fell silent) shows what the device does.
    ShowOperationFailed(m_page);
    return Unanswered(outcome.applied.status) ? Selection::ApplySilent : Selection::ApplyFailed;
}

void TRemuxPrograms::RefreshAfter(Selection selection)
{
    // After ApplyFailed the read runs without a report, because ChangeSelection has already shown
    // a message. After ApplySilent nothing is read, which spares the operator another wait for a
    // device that does not answer.
    if (selection == Selection::Applied)
        RefreshOutput();
    else if (selection == Selection::ApplyFailed)
        RefreshOutput(false);
}

void TRemuxPrograms::MarkInputProgram(int ch, int index, bool selected)
{
    if (QTreeWidgetItem* input = FindProgram(m_controls.InputTree, ch, index))
        SetNodeImage(input, selected ? kRemuxImageMultiplexed : kRemuxImageNotMultiplexed);
}

QTreeWidgetItem* TRemuxPrograms::FindProgram(QTreeWidget* tree, int ch, int index) const
{
    QTreeWidgetItem* channel = FindChNode(tree, ch);
    if (!channel)
        return nullptr;
    // Compares the index stored in the node, not its place in the list. When the output shows
    // programs 0, 2 and 5, index 2 is found at position 1.
    for (int i = 0; i < channel->childCount(); ++i)
        if (GetPrgIndex(channel->child(i)) == index)
            return channel->child(i);
    return nullptr;
}

void TRemuxPrograms::SelectProgram()
{
    QTreeWidgetItem* node = m_controls.InputTree ? m_controls.InputTree->currentItem() : nullptr;
    if (!IsPrgNode(node))
        return;
    const int ch = GetChNo(node->parent());
    const int index = GetPrgIndex(node);
    const Selection selection = ChangeSelection(ch, index, kRemuxMultiplexed);
    if (selection == Selection::Failed)
        return;
    // Also done when only the apply failed, since the device's selection table has changed by
    // then.
    SetNodeImage(node, kRemuxImageMultiplexed);
    RefreshAfter(selection);
    // RefreshAfter rebuilds the output tree only, so the input node can still be used here,
    // whereas UnSelect has to look its neighbour up again.
    QTreeWidgetItem* channel = node->parent();
    // Past the last program child() gives null, and the selection stays where it is.
    if (QTreeWidgetItem* next = channel->child(channel->indexOfChild(node) + 1))
        m_controls.InputTree->setCurrentItem(next);
}

void TRemuxPrograms::UnSelect()
{
    QTreeWidgetItem* node = m_controls.OutputTree ? m_controls.OutputTree->currentItem() : nullptr;
    if (!IsPrgNode(node))
        return;
    QTreeWidgetItem* channel = node->parent();
    const int ch = GetChNo(channel);
    const int index = GetPrgIndex(node);
    const Selection selection = ChangeSelection(ch, index, kRemuxNotMultiplexed);
    if (selection == Selection::Failed)
        return;
    MarkInputProgram(ch, index, false);

    // The output tree is rebuilt below: the neighbour is kept by its data, not by pointer.
    const int position = channel->indexOfChild(node);
    // The following program is preferred, the one before it only at the end of the list. With
    // programs 0, 2 and 5, removing 2 leads to 5, and removing 5 leads back to 2.
    QTreeWidgetItem* neighbour = channel->child(position + 1);
    if (!neighbour && position > 0)
        neighbour = channel->child(position - 1);
    const int neighbourIndex = neighbour ? GetPrgIndex(neighbour) : -1;
    RefreshAfter(selection);
    // Zero is a valid index, so -1 stands for no neighbour. The lookup may also find nothing when
    // the new list no longer has that program.
    if (neighbourIndex >= 0)
        if (QTreeWidgetItem* again = FindProgram(m_controls.OutputTree, ch, neighbourIndex))
            m_controls.OutputTree->setCurrentItem(again);
}

void TRemuxPrograms::ModifyProgram()
{
    QTreeWidgetItem* node = m_controls.OutputTree ? m_controls.OutputTree->currentItem() : nullptr;
    if (!IsPrgNode(node)) {
        ShowMessage(m_page, UiTextTable[UT_PleaseSelectProgramNumber], QString(), MsgIcon::Warning, MsgButtons::Ok);
        return;
    }
    const int ch = GetChNo(node->parent());
    const int index = GetPrgIndex(node);
    if (ch < 1 || ch > m_model.Kind.Tables)
        return;
    const PrgTable& table = m_model.OutPrograms[size_t(ch - 1)];
    // Count is clamped before it is trusted as a bound, so an odd value in the table cannot let
    // the index run past kMaxPrograms.
    if (index < 0 || index >= std::clamp<int>(table.Count, 0, kMaxPrograms))
        return;
    // The dialog edits a copy: the page's table changes only by the refresh that follows.
    auto copy = std::make_unique<PrgInfo>(table.Items[index]);
    if (!EditProgramInfo(*copy))
        return;
    const RemuxKind& kind = m_model.Kind;
    const ExchangeResult sent = DeviceCall(m_page, [peer = Device(), &kind, record = *copy] {
        return RemuxModifyProgram(peer, kind, record);
    });
    if (!sent) {
        ShowOperationFailed(m_page);
        return;
    }
    RefreshOutput();
}

void TRemuxPrograms::InputTreeClick()
{
    // A click asks nothing of the device; ShowCa draws the list the model already holds.
    if (m_controls.InputTree)
        ShowCa(m_controls.InputTree->currentItem(), false);
}

void TRemuxPrograms::OutputTreeClick()
{
    if (m_controls.OutputTree)
        ShowCa(m_controls.OutputTree->currentItem(), true);
}

void TRemuxPrograms::ModifyCa()
{
    if (!m_controls.OutputTree)
        return;
    const int ch = GetChNoOf(m_controls.OutputTree->currentItem());
    if (ch < 1 || ch > m_model.Kind.Tables)
        return;
    // The mark is the channel's own: having read channel 1 does not open channel 2 for changes.
    if (!RequireRead(m_page, *m_outputRead[size_t(ch - 1)]))
        return;
    ModifyCaList(0x47, m_model.Kind.Type, kRemuxCmdModify, Device(), ch, m_controls.OutputCa,
                 m_model.OutCa[size_t(ch - 1)]);
}

void TRemuxPrograms::ReadPidPass()
{
    TfmTransparentTransmit* list = m_controls.PidPass;
    if (!list)
        return;
    const RemuxKind& kind = m_model.Kind;
    const ShownDevice source = ShownDeviceOf(m_page);
    struct ChannelRead {
        ExchangeResult result;
        PidPassTable table;
    };
    // Seeded from the model like the program lists, so the worker fills copies and the model
    // changes only for channels that were read.
    std::vector<ChannelRead> reads(size_t(kind.Tables));
    for (int ch = 1; ch <= kind.Tables; ++ch)
        reads[size_t(ch - 1)].table = m_model.PidPass[size_t(ch - 1)];
    reads = DeviceCall(m_page, [peer = Device(), &kind, reads = std::move(reads)]() mutable {
        // The channels after one that got no reply at all are not asked.
        for (size_t i = 0; i < reads.size(); ++i) {
            reads[i].result = RemuxReadPidPass(peer, kind, int(i) + 1, reads[i].table);
            if (Unanswered(reads[i].result.status)) {
                reads.resize(i + 1);
                break;
            }
        }
        return std::move(reads);
    });
    // Channels beyond the page's inputs are asked too and may stay silent; a silent input
    // of the page is a failed read. The rows of a channel not read stay as they were.
    bool failed = false;
    // One bucket per channel plus a last one for rows with a channel outside 1 to Tables. With 4
    // tables, channel 2 goes to bucket 1 and channel 9 to bucket 4. Refilling from the buckets
    // puts the rows in channel order.
    std::vector<std::vector<TransparentTransmitEntry>> rows(size_t(kind.Tables) + 1);
    QTreeWidget* shown = list->lvTransparentTransmit;
    for (int r = 0; r < shown->topLevelItemCount(); ++r) {
        if (const TransparentTransmitEntry* entry = TransparentEntryOf(shown->topLevelItem(r))) {
            const int ch = entry->InputChannel;
            // True only for a channel that was asked and answered well. Its old rows are dropped
            // in favour of the new table; rows of other channels are carried over.
            const bool read = ch >= 1 && ch <= int(reads.size()) && reads[size_t(ch - 1)].result;
            if (!read)
                rows[ch >= 1 && ch <= kind.Tables ? size_t(ch - 1) : size_t(kind.Tables)].push_back(*entry);
        }
    }
    for (int ch = 1; ch <= int(reads.size()); ++ch) {
        const ChannelRead& read = reads[size_t(ch - 1)];
        if (!read.result) {
            // With 3 inputs and 4 tables, a failure on channel 4 is passed over, while one on
            // channel 3 counts.
            failed = failed || ch <= kind.InCount;
            continue;
        }
        PidPassTable& table = m_model.PidPass[size_t(ch - 1)];
        table = read.table;
        for (int i = 0; i < std::clamp<int>(table.Count, 0, kMaxPidPassEntries); ++i) {
            TransparentTransmitEntry entry;
            entry.InputChannel = uint8_t(ch);
            entry.OutputChannel = table.Entries[i].OutputMask;
            entry.OldPid = table.Entries[i].OldPid;
            entry.NewPid = table.Entries[i].NewPid;
            rows[size_t(ch - 1)].push_back(entry);
        }
    }
    // Cleared only now, because the rows to be kept had to be copied out of the list first.
    list->btnClearClick();
    for (const auto& channel : rows)
        for (const TransparentTransmitEntry& entry : channel)
            list->AddEntryRow(entry);
    // Only a list of every input channel of this device may replace its tables: a channel
    // not read would be cleared by rows it never had.
    m_pidPass.MarkReadIf(!failed && int(reads.size()) >= kind.InCount, source);
    if (failed)
        ShowOperationFailed(m_page);
}

void TRemuxPrograms::WritePidPass()
{
    TfmTransparentTransmit* list = m_controls.PidPass;
    if (!list || !RequireRead(m_page, m_pidPass))
        return;
    const RemuxKind& kind = m_model.Kind;
    // Every input channel gets a table, even one without rows. It goes out with Count 0, so
    // deleting all rows of a channel empties that channel's table.
    std::vector<PidPassTable> tables(size_t(kind.InCount));
    for (PidPassTable& table : tables)
        table.Count = 0;
    QTreeWidget* rows = list->lvTransparentTransmit;
    for (int r = 0; r < rows->topLevelItemCount(); ++r) {
        const TransparentTransmitEntry* entry = TransparentEntryOf(rows->topLevelItem(r));
        // Rows of channels the device reports beyond the page's inputs are not written back.
        if (!entry || entry->InputChannel < 1 || entry->InputChannel > kind.InCount)
            continue;
        PidPassTable& table = tables[size_t(entry->InputChannel - 1)];
        // Checked before the row is added, so a full table passes and the next row stops
        // everything. No channel has been sent at this point, and the device keeps all its tables.
        if (table.Count >= kMaxPidPassEntries) {
            // A table holds 64 entries; rows beyond them would be lost without a word.
            ShowMessage(m_page, LangText("每个输入通道最多 64 个 PID", "At most 64 PIDs per input channel"),
                        QString(), MsgIcon::Warning, MsgButtons::Ok);
            return;
        }
        // The old Count is the slot and the new one the number of entries: the first row lands in
        // Entries[0] and leaves Count at 1.
        PidPassEntry& e = table.Entries[table.Count++];
        e = PidPassEntry {};
        e.OutputMask = uint8_t(entry->OutputChannel);
        e.OldPid = entry->OldPid;
        e.NewPid = entry->NewPid;
    }
    // The tables go out channel by channel and stop at the first the device did not take.
    WriteSteps writes;
    const SelectedPeer peer = Device();
    for (size_t i = 0; i < tables.size(); ++i)
        writes.Add([peer, kind, ch = int(i) + 1, table = tables[i]] { return RemuxWritePidPass(peer, kind, ch, table); });
    const WriteOutcome outcome = DeviceCall(m_page, [writes] { return writes.Run(); });
    // Only tables the device took enter the model. With three channels and the second refused,
    // Done is 1 and just channel 1 is updated.
    for (int i = 0; i < outcome.Done && i < int(tables.size()); ++i)
        m_model.PidPass[size_t(i)] = tables[size_t(i)];
    ReportWrites(m_page, QStringLiteral("PID pass Set"), outcome);
}

bool TRemuxPrograms::EditPidPassEntry(TransparentTransmitEntry& entry)
{
    // Made at the first edit and used again afterwards, so its texts are localised once.
    if (!m_entryDialog) {
        m_entryDialog = new TfrmTransparentTransmitTpl(m_page);
        LocaliseTransparentTransmitTpl(m_entryDialog);
    }
    m_entryDialog->lblOutput_chunnel->setEnabled(false);
    m_entryDialog->edtOutChId->setEnabled(false);
    m_entryDialog->lblInChIdRange->setText(m_labels.PidPassRange);
    // Editing happens on a copy: a cancelled dialog or a refused channel leaves the caller's entry
    // unchanged.
    TransparentTransmitEntry edited = entry;
    if (!EditTransparentTransmitEntry(m_entryDialog, edited))
        return false;
    if (edited.InputChannel < 1 || edited.InputChannel > m_model.Kind.InCount) {
        // A row of a channel the page does not write would vanish at the next write.
        ShowMessage(m_page,
                    LangText("输入通道超出范围 ", "Input channel out of range ") + m_labels.PidPassRange,
                    QString(), MsgIcon::Warning, MsgButtons::Ok);
        return false;
    }
    entry = edited;
    return true;
}

void TRemuxPrograms::InstallPidPassEditor()
{
    // The list keeps a function that points to this object, so it must not call EditEntry once
    // this object is gone.
    if (m_controls.PidPass)
        m_controls.PidPass->EditEntry = [this](TransparentTransmitEntry& entry) { return EditPidPassEntry(entry); };
}

void TRemuxPrograms::OrderGet()
{
    if (!m_controls.ProgramOrder)
        return;
    const RemuxKind& kind = m_model.Kind;
    const ShownDevice source = ShownDeviceOf(m_page);
    struct OrderRead {
        ExchangeResult result;
        std::array<uint8_t, kProgramOrderBlockSize> block {};
    };
    // The block is filled in a local of the worker and returned by value; the held block and the
    // controls stay as they were if the read fails.
    const OrderRead read = DeviceCall(m_page, [peer = Device(), &kind] {
        OrderRead r;
        r.result = GetPrgOrder(peer, kind.Type, r.block, kOrderTimeoutMs);
        return r;
    });
    if (!read.result) {
        ShowOperationFailed(m_page);
        return;
    }
    // Stored together with the device it came from, which is what OrderSet checks before sending.
    m_order.TakeRead(read.block, source);
    ProgramOrderFromBuffer(m_controls.ProgramOrder, m_order.data(), int(m_order.size()));
}

void TRemuxPrograms::OrderSet()
{
    if (!m_controls.ProgramOrder)
        return;
    // The block carries the device's old indexes and numbers: without a read of this
    // device there is nothing true to send.
    if (!RequireRead(m_page, m_order))
        return;
    // The controls' values are written over a copy of the block last read, so bytes they do not
    // touch go back as the device gave them. The held block stays unchanged if anything below
    // fails.
    std::array<uint8_t, kProgramOrderBlockSize> block = m_order;
    // A negative result means the controls gave no usable order, and nothing is sent.
    if (ProgramOrderToBuffer(m_controls.ProgramOrder, block.data(), int(block.size())) < 0)
        return;
    const RemuxKind& kind = m_model.Kind;
    const ExchangeResult sent = DeviceCall(m_page, [peer = Device(), &kind, block] {
        return SetPrgOrder(peer, kind.Type, block);
    });
    if (!sent) {
        ShowOperationFailed(m_page);
        return;
    }
    // The accepted block becomes the held one, so a second Set starts from what the device now has
    // without another read.
    m_order.TakeEdited(block);
}
