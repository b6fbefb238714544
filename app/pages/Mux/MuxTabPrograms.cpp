// The "CH Parameters " page of the multiplexer tab: input and output program lists, the
// routing of programs into the output, program changes, and Remote Load's reader.
#include "pages/Mux/TMuxTab.h"

#include "DEVFRAME/DeviceTimeouts.h"
#include "Multiplexer/MuxTabWidgets.h"
#include "Multiplexer/MuxTree.h"
#include "OutputProgramDialog/OutputProgramDialog.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/ProgramTree.h"
#include "z/uitext.h"

#include <QLineEdit>
#include <QTreeWidget>

#include <vector>

namespace {

// Gives the low 16 bits as four uppercase hex digits: 0x1FF becomes "01FF" and 0x12345 becomes
// "2345".
QString Hex4(unsigned value)
{
    return QString::asprintf("%.4X", value & 0xFFFF);
}

// The number of an output program node: the digit at text position 4 (1-based) and the
// one after it when that is a digit ("Prg12   name" gives 12).
int OutputNodeNumber(const QString& text)
{
    // Position 4 counted from one is index 3 here. A result of 0 means the text has no number
    // there, and ReadMuxOutputPrograms skips such nodes.
    if (text.size() < 4 || !text[3].isDigit())
        return 0;
    int n = text[3].digitValue();
    if (text.size() > 4 && text[4].isDigit())
        n = n * 10 + text[4].digitValue();
    return n;
}

} // namespace

// Writes only the pairs the list holds: a count of 1 leaves emm2 and cas2 as they were, and a
// count of 0 leaves all four. A caller that wants blanks for missing pairs has to clear the edits
// first, as BitBtn3Click does.
void TMuxTab::ShowCaEdits(const CaEmmList& ca, QLineEdit* emm1, QLineEdit* cas1, QLineEdit* emm2, QLineEdit* cas2)
{
    if (ca.Count >= 1) {
        emm1->setText(Hex4(ca.EmmPid[0]));
        cas1->setText(Hex4(ca.CaSystemId[0]));
    }
    if (ca.Count >= 2) {
        emm2->setText(Hex4(ca.EmmPid[1]));
        cas2->setText(Hex4(ca.CaSystemId[1]));
    }
}

// Reads the input program list of the selected channel into its table and rebuilds that channel's
// nodes. The CA edits of input and output are cleared up front, even if the selection then turns
// out to be no channel or the read fails.
void TMuxTab::BitBtn3Click()
{
    for (QLineEdit* e : { Edit90, Edit91, Edit98, Edit99, Edit88, Edit89, Edit100, Edit101 })
        e->clear();
    QTreeWidgetItem* node = TreeView2->currentItem();
    if (!IsChNode(node)) {
        ShowMessage(tabMux, UiTextTable[UT_PleaseSelectChannelNumber], QString(), MsgIcon::Warning);
        return;
    }
    const int ch = GetChNo(node);
    // Noted before the exchange, so that MarkTableRead ties the table to the device shown when the
    // request went out.
    const ShownDevice shown = ShownDeviceOf(tabMux);
    std::vector<uint8_t> reply(kMuxListReplyRoom);
    const auto request = MuxInputListCmd(ch);
    const ExchangeResult r = Exchange(request, request, reply, DeviceTimeoutMs(DeviceTimeout::Out2Mux));
    // A list that does not come, or does not read whole, keeps the table it would have
    // replaced; the operator hears of it once.
    if (!SayIfNotRead(r
                      && DecodeMuxProgramList(std::span(reply).first(size_t(r.length)), ch,
                                              &MuxTables()[size_t(ch - 1)], &m_held->InCa.Edit())))
        return;
    MarkTableRead(ch, true, shown);
    // The old program nodes go only after the new list has been decoded, so a failed read leaves
    // the tree as it was.
    ClearChildNodes(node);
    mux::FillChannelProgramNodes(MuxTables()[size_t(ch - 1)], node, ch, kAllPrograms);
    node->setExpanded(true);
    ShowCaEdits(*m_held->InCa, Edit90, Edit91, Edit98, Edit99);
}

// Reads the output lists of all channels, then updates tables, marks and TreeView3 channel by
// channel. It returns true only if every list came and decoded. On false, the channels before the
// failing one are already updated, so SaveConfig and LoadConfig stop there. It shows no message
// itself; the callers do that.
bool TMuxTab::ReadOutputLists()
{
    const Peer device = Device();
    const ShownDevice shown = ShownDeviceOf(tabMux);
    // One worker call for the eight reads; the trees follow in channel order.
    struct ChannelList {
        std::vector<uint8_t> reply;
    };
    const auto lists = DeviceCall(tabMux, [device, timeout = Timeouts.OutputList] {
        std::vector<ChannelList> read;
        for (int ch = 1; ch <= kMuxChannels; ++ch) {
            std::vector<uint8_t> reply(kMuxListReplyRoom);
            const auto request = MuxOutputListCmd(ch, false);
            const ExchangeResult r =
                Ask(device, request, std::span(request).first(kMuxListEcho), reply, timeout, 0, TraceMode::Off);
            // Stopping at the first failure keeps the replies without gaps, so lists[i] is always
            // the reply of channel i + 1.
            if (!r)
                break;
            // Cut to the length received, so the decoder does not take the unused rest of the
            // buffer for data.
            reply.resize(size_t(r.length));
            read.push_back({ std::move(reply) });
        }
        return read;
    });
    bool whole = lists.size() == size_t(kMuxChannels);
    for (size_t i = 0; i < lists.size(); ++i) {
        const int ch = int(i) + 1;
        // If the third list does not decode, channels 1 and 2 keep their new tables, marks and
        // nodes, while the nodes of channel 3 and up are not redrawn.
        if (!DecodeMuxProgramList(lists[i].reply, ch, &MuxTables()[i], &m_held->OutCa.Edit())) {
            whole = false;
            break;
        }
        MarkTableRead(ch, true, shown);
        // Each program list is decoded into OutCa as well, so the first one that reads whole
        // already makes the CA list count as read from this device.
        m_held->OutCaRead.MarkReadIf(true, shown);
        QTreeWidgetItem* node = FindChNode(TreeView3, ch);
        ClearChildNodes(node);
        mux::FillChannelProgramNodes(MuxTables()[i], node, ch, 1);
        node->setExpanded(true);
    }
    ShowCaEdits(*m_held->OutCa, Edit88, Edit89, Edit100, Edit101);
    if (TreeView3->topLevelItemCount() > 0)
        TreeView3->topLevelItem(0)->setExpanded(true);
    return whole;
}

// Reports a failed read itself, so RouteProgram, BitBtn11Click and MuxAfterFactoryReset can call
// it as their last reading step without checking a result.
void TMuxTab::BitBtn45Click()
{
    SayIfNotRead(ReadOutputLists());
}

// Switches one program into or out of the output: it writes the whole selection with one cell
// changed, calls written, has the channel's output rebuilt and reads the outputs again. The node
// must be a program node, since its parent gives the channel. After a true result, a node from
// TreeView3 must not be used any more, because the reading has replaced the program nodes there.
bool TMuxTab::RouteProgram(QTreeWidgetItem* node, bool output, const std::function<void(int ch, int idx)>& written)
{
    const int ch = GetChNo(node->parent());
    const int idx = GetPrgIndex(node);
    const Peer device = Device();
    // The selection carries every channel's row: each must be this device's, read whole.
    if (!AllTablesFromDevice(ShownDeviceOf(tabMux))) {
        SayReadTheDeviceFirst(tabMux);
        return false;
    }
    // Keeps the index inside the channel's own row of the selection; a larger one would land in
    // the cells of the next channel.
    if (idx < 0 || idx >= kMuxSelectionRecords) {
        ShowOperationFailed(tabMux);
        return false;
    }
    std::array<const PrgTable*, kMuxChannels> tables;
    for (int i = 0; i < kMuxChannels; ++i)
        tables[size_t(i)] = &MuxTables()[size_t(i)];
    // Starts from the selection the held tables give, so the other programs keep their state in
    // the write.
    MuxSelection selection = MuxSelectionOf(tables);
    // Each channel owns kMuxSelectionRecords cells in a row. Channel 1 with index 3 is cell 3, and
    // channel 2 with index 3 is cell kMuxSelectionRecords + 3.
    selection[size_t((ch - 1) * kMuxSelectionRecords + idx)] = output ? 1 : 0;
    m_held->Selection.Set(selection);
    const auto request = MuxSelectionWriteCmd(selection);
    std::array<uint8_t, 64> reply {};
    if (!Exchange(request, std::span(request).first(2), reply, Timeouts.SelectionWrite)) {
        ShowOperationFailed(tabMux);
        return false;
    }
    // Runs once the selection write is answered, so the tree shows the new state even if the apply
    // step below fails. It also has to come before the final reading, while a node from TreeView3
    // still exists.
    written(ch, idx);
    // The device takes the channel's new output, and a moment to build it.
    const auto apply = MuxOutputListCmd(ch, true);
    if (!ApplyChannel(device, apply, apply, reply, Timeouts.Apply, Timeouts.ApplyPause)) {
        ShowOperationFailed(tabMux);
        return false;
    }
    // A failed reading is reported there and does not change the result: the program itself has
    // been routed.
    BitBtn45Click();
    return true;
}

// Routes the selected input program into the output and moves the selection on, so that repeated
// clicks take one program after the other.
void TMuxTab::BitBtn4Click()
{
    QTreeWidgetItem* node = TreeView2->currentItem();
    if (!IsPrgNode(node)) {
        ShowMessage(tabMux, UiTextTable[UT_PleaseSelectProgramNumber], QString(), MsgIcon::Warning);
        return;
    }
    if (!RouteProgram(node, true, [node](int, int) { SetNodeImage(node, 4); }))
        return;
    TreeView2->viewport()->update();
    // The node is still valid here, because RouteProgram rebuilds the nodes of TreeView3 and not
    // those of TreeView2.
    QTreeWidgetItem* parent = node->parent();
    const int at = parent->indexOfChild(node);
    // The last program of a channel has no next sibling and stays selected. With five programs,
    // index 2 moves on to 3, while index 4 stays.
    if (at + 1 < parent->childCount())
        TreeView2->setCurrentItem(parent->child(at + 1));
    TreeView2->setFocus();
}

// Takes the selected program out of the output. The node may be deleted once RouteProgram has
// succeeded, so nothing below that call uses it.
void TMuxTab::BitBtn5Click()
{
    QTreeWidgetItem* node = TreeView3->currentItem();
    if (!IsPrgNode(node)) {
        ShowMessage(tabMux, UiTextTable[UT_PleaseSelectProgramNumber], QString(), MsgIcon::Warning);
        return;
    }
    // The selected node is in the output tree, so its counterpart among the inputs is looked up by
    // channel and index. If the input tree has no such node, there is no image to change.
    const auto unmark = [this](int ch, int idx) {
        if (QTreeWidgetItem* input = FindPrgNode(TreeView2, ch, idx))
            SetNodeImage(input, 6);
    };
    if (!RouteProgram(node, false, unmark))
        return;
    TreeView3->setFocus();
    TreeView2->viewport()->update();
}

// Changes the selected output program: the dialog is filled from the held record, its texts are
// converted and checked, and one modify command carries the result. The held table is not written
// here; the reading at the end brings in what the device now has.
void TMuxTab::BitBtn11Click()
{
    QTreeWidgetItem* node = TreeView3->currentItem();
    if (!IsPrgNode(node)) {
        ShowMessage(tabMux, UiTextTable[UT_PleaseSelectProgramNumber], QString(), MsgIcon::Warning);
        return;
    }
    const int ch = GetChNo(node->parent());
    const int idx = GetPrgIndex(node);
    const ShownDevice shown = ShownDeviceOf(tabMux);
    const PrgTable& table = MuxTables()[size_t(ch - 1)];
    // The change carries the program's fields the dialog does not show and the output CA
    // list: both must be this device's.
    if (!TableFromDevice(ch, shown) || !m_held->OutCaRead.ReadFrom(shown)) {
        SayReadTheDeviceFirst(tabMux);
        return;
    }
    // The index comes from the tree node, so it is checked against the table before it is used to
    // reach a record.
    if (idx < 0 || idx >= table.Count) {
        ShowOperationFailed(tabMux);
        return;
    }
    // A copy, so edits that are cancelled, refused or not taken by the device leave the held table
    // unchanged.
    PrgInfo record = table.Items[idx];
    // Limited to the eight stream edits of the dialog, which is also the number of stream words
    // filled below.
    const int streams = std::min<int>(record.StreamCount, 8);
    const int ecms = std::min<int>(record.EcmCount, kMaxEcmPids);

    TAboutBox3* d = AboutBox3;
    QLineEdit* pidEdits[8] = { d->edtVideoPid,  d->edtAudio1Pid, d->edtAudio2Pid, d->edtAudio3Pid,
                               d->edtAudio4Pid, d->edtAudio5Pid, d->edtAudio6Pid, d->edtAudio7Pid };
    // The dialog object is reused, and only the edits this program has values for are filled
    // below; the others would keep the texts of the previous program.
    for (QLineEdit* e : d->findChildren<QLineEdit*>())
        e->clear();
    d->edtPrgName->setText(PrgName(record));
    d->edtPrgNum->setText(Hex4(record.ProgramNumber));
    d->edtPmt_Pid->setText(Hex4(record.PmtPid));
    d->edtPcr_Pid->setText(Hex4(record.PcrPid));
    for (int s = 0; s < streams; ++s)
        pidEdits[s]->setText(Hex4(record.StreamPid[s]));
    if (ecms >= 1)
        d->edtEcm1Pid->setText(Hex4(record.EcmPid[0]));
    if (ecms >= 2)
        d->edtEcm2Pid->setText(Hex4(record.EcmPid[1]));
    if (ExecModal(d) != QDialog::Accepted)
        return;

    MuxProgramEntry entry;
    // An edit the program fills that is left empty is no number, never a 0; the stream
    // slots past the program's streams go as the empty slots they are.
    try {
        entry.PmtPid = uint16_t(HexFieldToInt(d->edtPmt_Pid->text()));
        entry.PcrPid = uint16_t(HexFieldToInt(d->edtPcr_Pid->text()));
        for (int s = 0; s < 8; ++s) {
            // Each word holds the low three bits of the stream type in its top bits and the 13-bit
            // PID below. Type 2 with PID 0x0100 gives 0x4000 | 0x0100, which is 0x4100.
            const int type = s < streams ? record.StreamType[s] & 0x07 : 0;
            const int pid = s < streams ? HexFieldToInt(pidEdits[s]->text()) : HexStrToInt(pidEdits[s]->text());
            entry.StreamWords[size_t(s)] = uint16_t(type << 13 | (pid & 0x1FFF));
        }
        // The ECM PIDs and the program number are changed in the record copy, while the other
        // edited fields go into entry. MuxProgramModifyCmd gets both, so the record also supplies
        // what the dialog does not show.
        if (ecms >= 1)
            record.EcmPid[0] = uint16_t(HexFieldToInt(d->edtEcm1Pid->text()));
        if (ecms >= 2)
            record.EcmPid[1] = uint16_t(HexFieldToInt(d->edtEcm2Pid->text()));
        record.ProgramNumber = uint32_t(HexFieldToInt(d->edtPrgNum->text()) & 0xFFFF);
    } catch (const EConvertError& e) {
        // The dialog has already closed by now: the error is shown, nothing is sent, and the edits
        // have to be entered again.
        ShowConvertError(tabMux, e);
        return;
    }
    const QString name = d->edtPrgName->text();
    // toLatin1 replaces what Latin-1 cannot hold, so converting back and comparing reveals such
    // characters: a name with € comes back different and is refused. The size test also keeps the
    // copy below inside the fixed Name array.
    const QByteArray nameBytes = name.toLatin1();
    if (nameBytes.size() > int(entry.Name.size()) || QString::fromLatin1(nameBytes) != name) {
        ShowMessage(tabMux, QStringLiteral("A program name holds at most 15 Latin-1 characters."));
        return;
    }
    std::copy(nameBytes.begin(), nameBytes.end(), entry.Name.begin());
    entry.Selected = 1;
    const auto request = MuxProgramModifyCmd(ch, record, entry, *m_held->OutCa);
    if (!request) {
        ShowOperationFailed(tabMux);
        return;
    }
    std::array<uint8_t, 136> reply {};
    if (!Exchange(*request, std::span(*request).first(kMuxModifyEcho), reply, Timeouts.Modify)) {
        ShowOperationFailed(tabMux);
        return;
    }
    TreeView3->setFocus();
    // The selection moves to the channel node first, because the reading below deletes the program
    // nodes but keeps the channel nodes.
    TreeView3->setCurrentItem(node->parent());
    BitBtn45Click();
}

// Brings the page in line with a device that has been reset: the held selection starts afresh, the
// outputs are read again, and the input programs are removed from TreeView2.
void TMuxTab::MuxAfterFactoryReset()
{
    m_held->Selection.Set(MuxSelection {});
    BitBtn45Click();
    ClearChannelNodes(TreeView2, kMuxChannels);
}

// Reads the output list of every channel and adds the selected programs, with their details, under
// the channel nodes of TreeView3. Nothing here removes nodes that are already there. The result is
// false if a list is missing or does not decode; the channels before it stay shown.
bool TMuxTab::ReadMuxOutputPrograms()
{
    const Peer device = Device();
    const auto replies = DeviceCall(tabMux, [device, timeout = Timeouts.OutputPrograms] {
        std::vector<std::vector<uint8_t>> read;
        for (int k = 1; k <= kMuxChannels; ++k) {
            std::vector<uint8_t> reply(2048);
            const auto request = MuxOutputListCmd(k, false);
            const ExchangeResult r =
                Ask(device, request, std::span(request).first(kMuxListEcho), reply, timeout, 0, TraceMode::Off);
            // As in ReadOutputLists, stopping at the first failure keeps replies[i] matched to
            // channel i + 1.
            if (!r)
                break;
            reply.resize(size_t(r.length));
            read.push_back(std::move(reply));
        }
        return read;
    });
    bool caShown = false;
    for (size_t i = 0; i < replies.size(); ++i) {
        const int k = int(i) + 1;
        // The list read apart from the tab's tables: this reader only shows what is output.
        auto table = std::make_unique<PrgTable>();
        CaEmmList ca {};
        // A list that runs past its datagram ends the reading like a silent channel.
        if (!DecodeMuxProgramList(replies[i], k, table.get(), &ca))
            return false;
        QTreeWidgetItem* inputNode = FindChNode(TreeView2, k);
        QTreeWidgetItem* outputNode = FindChNode(TreeView3, k);
        if (table->Count != 0)
            SetNodeImage(inputNode, 7);
        int shown = 0;
        for (int p = 0; p < table->Count; ++p) {
            const PrgInfo& rec = table->Items[p];
            if (rec.Selected == 0)
                continue;
            // Counts the selected programs only. The first one also sets the channel's image and
            // expands its node, so a channel without output stays plain.
            ++shown;
            if (shown == 1)
                SetNodeImage(outputNode, 7);
            const bool withEcm = k == 1 && rec.Scrambled == 1;
            // The CA edits are filled at most once, by the first selected program of channel 1
            // that is marked scrambled. A zero value is skipped and leaves its edit as it was.
            if (withEcm && !caShown) {
                caShown = true;
                const auto show = [](QLineEdit* edit, uint16_t value) {
                    if (Hex4(value) != QLatin1String("0000"))
                        edit->setText(Hex4(value));
                };
                if (ca.Count >= 1) {
                    show(Edit89, ca.CaSystemId[0]);
                    show(Edit88, ca.EmmPid[0]);
                }
                if (ca.Count >= 2) {
                    show(Edit101, ca.CaSystemId[1]);
                    show(Edit100, ca.EmmPid[1]);
                }
            }
            const QString name = PrgName(rec).left(14);
            // The label carries the program's place in the whole table, not among the selected
            // ones, and the node's data holds the index from zero. The record at index 11 becomes
            // "Prg12" with data 11, even if it is the first one shown.
            QTreeWidgetItem* prg = AddChildNode(QStringLiteral("Prg%1   %2").arg(p + 1).arg(name), nullptr,
                                                outputNode, 0, QVariant(p));
            if (shown == 1)
                outputNode->setExpanded(true);
            const auto line = [prg](const QString& text) { AddChildNode(text, nullptr, prg, 0, QVariant()); };
            line(QStringLiteral("PrgName:") + name);
            if (rec.ProgramNumber != 0)
                line(QStringLiteral("PrgNumber:0x") + Hex4(rec.ProgramNumber));
            if (rec.PmtPid != 0)
                line(QStringLiteral("PmtPid: 0x") + Hex4(rec.PmtPid));
            if (rec.PcrPid != 0)
                line(QStringLiteral("PcrPid: 0x") + Hex4(rec.PcrPid));
            if (withEcm) {
                // An ECM line needs both a PID in the record and an entry in the CA list, with two
                // at most: a record with 2 and a list with 1 give one line.
                const int ecms = std::min<int>(rec.EcmCount, std::min<int>(ca.Count, 2));
                for (int e = 0; e < ecms; ++e)
                    if (rec.EcmPid[e] != 0)
                        line(QStringLiteral("EcmPid%1: 0x").arg(e + 1) + Hex4(rec.EcmPid[e]));
            }
            for (int s = 0; s < std::min<int>(rec.StreamCount, 8); ++s)
                if (rec.StreamPid[s] != 0)
                    line((rec.StreamType[s] <= 2 ? QStringLiteral("VideoPid: 0x") : QStringLiteral("AudioPid: 0x"))
                         + Hex4(rec.StreamPid[s]));
        }
        outputNode->setText(0, QStringLiteral("CH%1  PrgNum%2").arg(k).arg(shown));
        // Marks the input programs that are in the output, provided the channel's input nodes are
        // there.
        if (table->Count != 0 && inputNode->childCount() > 0)
            for (int c = 0; c < outputNode->childCount(); ++c) {
                const int n = OutputNodeNumber(outputNode->child(c)->text(0));
                // The label counts from one and the children from zero, so "Prg12" marks child 11.
                // The range test drops a label without a number and one beyond the input nodes.
                if (n >= 1 && n <= inputNode->childCount())
                    SetNodeImage(inputNode->child(n - 1), 4);
            }
    }
    // Tested only after the loop, so the channels that did answer are shown even though the
    // reading counts as failed.
    if (replies.size() < size_t(kMuxChannels))
        return false;
    TreeView3->viewport()->update();
    // The callback may be unset, so it is tested before the call. It is reached only when every
    // channel was read and shown.
    if (QueryDevVersion)
        QueryDevVersion();
    return true;
}
