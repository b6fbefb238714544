// The program multiplex of the encoder-multiplexer's page: the input and output program
// trees, routing programs into the output, editing an output program, and the PID pass
// list. The page keeps the output tables of the device shown, as the last reads brought
// them.
#include "Partial/EnMul/EnMulFrame.h"

#include "PrgEditing/TfrmPrgEditing.h"
#include "TransparentTransmit/TransparentTransmitDialogs.h"
#include "TransparentTransmit/TransparentTransmitFrame.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/ProgramTree.h"
#include "z/ctrls/StatusLamp.h"
#include "z/program.h"
#include "z/storedtext.h"
#include "z/uitext.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <array>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kImageRoot = 0;
constexpr int kImageChannel = 3;
constexpr int kImageSelected = 4;
constexpr int kImageNotSelected = 6;
constexpr int kOutputFilter = 1;
// Bounds each field that goes through Hex16, the program number as well as the PIDs, and so keeps
// its cast to uint16_t lossless.
constexpr int kPidMax = 0xFFFF;
constexpr uint8_t kMaskFromDevice = 0xFF;

QPushButton* Button(QWidget* parent, const char* name)
{
    return Named(new QPushButton(parent), name);
}

// An empty field is no number: it is refused, never written as zero.
uint16_t Hex16(const QString& text)
{
    // A negative result is refused together with values that do not fit: "1FFF" gives 8191 and
    // passes, "10000" gives 65536 and throws. btnModifPrgClick relies on the exception to drop the
    // whole edit.
    const int value = HexFieldToInt(text);
    if (value < 0 || value > kPidMax)
        throw std::invalid_argument("'" + text.toStdString() + "' is not a valid 16-bit number");
    return uint16_t(value);
}

// A name that fills its array has no terminator, so the search for the zero stops at kMaxNameChars
// and the array is never read as a C string.
QByteArray NameBytes(const PrgInfo& record)
{
    const char* begin = record.Name;
    return QByteArray(begin, int(std::find(begin, begin + kMaxNameChars, '\0') - begin));
}

} // namespace

QWidget* TfmEn_Mul::BuildProgramSheet()
{
    // The sheet is created without a parent, so the caller that receives it has to place it. The
    // widgets below are its descendants and are destroyed with it.
    auto* sheet = Named(new QWidget, "TabSheet31");
    tvInputProgram = Named(new QTreeWidget(sheet), "tvInputProgram");
    tvOut1Program = Named(new QTreeWidget(sheet), "tvOut1Program");
    for (QTreeWidget* tree : { tvInputProgram, tvOut1Program })
        tree->setHeaderHidden(true);
    tvInputProgram->setAccessibleName(QStringLiteral("Input Program Information"));
    tvOut1Program->setAccessibleName(QStringLiteral("Output"));
    btnRefreshInput = Button(sheet, "btnRefreshInput");
    btnSelectPrg = Button(sheet, "btnSelectPrg");
    btnUnSelect = Button(sheet, "btnUnSelect");
    btnModifPrg = Button(sheet, "btnModifPrg");
    btnRefreshOut = Button(sheet, "btnRefreshOut");
    // The page is the context object of these connections: Qt drops them when it is destroyed, so
    // no lambda runs on a dead page.
    connect(btnRefreshInput, &QPushButton::clicked, this, [this] { btnRefreshInputClick(); });
    connect(btnSelectPrg, &QPushButton::clicked, this, [this] { btnSelectPrgClick(); });
    connect(btnUnSelect, &QPushButton::clicked, this, [this] { btnUnSelectClick(); });
    connect(btnModifPrg, &QPushButton::clicked, this, [this] { btnModifPrgClick(); });
    connect(btnRefreshOut, &QPushButton::clicked, this, [this] { btnRefreshOutClick(); });

    gbAlarm = Named(new QGroupBox(sheet), "gbAlarm");
    auto* lamps = new QGridLayout(gbAlarm);
    const char* labelNames[] = { "lblAlarm1", "lblAlarm2", "lblAlarm3", "lblAlarm4" };
    const char* shapeNames[] = { "Shape3", "Shape4", "Shape5", "Shape6" };
    // Both name arrays hold four entries, so kEnMulEncoderChannels may not grow past four unless
    // they are extended too. The lamp of channel n + 1 stands in grid row n.
    for (int n = 0; n < kEnMulEncoderChannels; ++n) {
        lblAlarm[std::size_t(n)] = Named(new QLabel(gbAlarm), labelNames[n]);
        Shape[std::size_t(n)] = Named(new TYesNoShape(gbAlarm), shapeNames[n]);
        Shape[std::size_t(n)]->setAccessibleName(QStringLiteral("Channel %1 alarm").arg(n + 1));
        lamps->addWidget(Shape[std::size_t(n)], n, 0);
        lamps->addWidget(lblAlarm[std::size_t(n)], n, 1);
    }

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton* b : { btnRefreshInput, btnSelectPrg, btnUnSelect, btnModifPrg, btnRefreshOut })
        middle->addWidget(b);
    middle->addStretch();
    auto* trees = new QHBoxLayout;
    // Both trees get stretch 1 and share the spare width equally; the button column between them
    // keeps its natural width.
    trees->addWidget(tvInputProgram, 1);
    trees->addLayout(middle);
    trees->addWidget(tvOut1Program, 1);
    auto* layout = new QVBoxLayout(sheet);
    layout->addLayout(trees, 1);
    layout->addWidget(gbAlarm);
    return sheet;
}

// The list and its buttons belong to the embedded frame. The page keeps pointers to them and
// handles the clicks itself, because filling and sending the list needs the device exchanges and
// the page's read marks.
QWidget* TfmEn_Mul::BuildPidPassSheet()
{
    auto* sheet = Named(new QWidget, "TabSheet35");
    fmTransparentTransmit1 = Named(new TfmTransparentTransmit(sheet), "fmTransparentTransmit1");
    (new QVBoxLayout(sheet))->addWidget(fmTransparentTransmit1);
    // Borrowed pointers into the frame: they are valid only as long as fmTransparentTransmit1
    // lives, and the page must not delete them.
    lvTransparentTransmit = fmTransparentTransmit1->lvTransparentTransmit;
    btnAdd = fmTransparentTransmit1->btnAdd;
    btnGetTransparentTransmitTable = fmTransparentTransmit1->btnGetTransparentTransmitTable;
    btnSetTransparentTransmitTable = fmTransparentTransmit1->btnSetTransparentTransmitTable;
    // Rows edited inside the frame go through the same dialog as rows added by btnAddClick, since
    // both end in EditPassEntry.
    fmTransparentTransmit1->EditEntry = [this](TransparentTransmitEntry& entry) { return EditPassEntry(entry); };
    // A new row starts from the page's own entry, not the frame's.
    QObject::disconnect(btnAdd, nullptr, fmTransparentTransmit1, nullptr);
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnGetTransparentTransmitTable, &QPushButton::clicked, this,
            [this] { btnGetTransparentTransmitTableClick(); });
    connect(btnSetTransparentTransmitTable, &QPushButton::clicked, this,
            [this] { btnSetTransparentTransmitTableClick(); });
    return sheet;
}

// Brings a tree back to its bare skeleton: one root with a node for each input channel and no
// programs. Channel ch becomes child ch - 1 of the root, an order ReadAllInputs depends on when it
// matches results to nodes.
void TfmEn_Mul::ResetTree(QTreeWidget* tree, const QString& rootText)
{
    // The data attached to the nodes has to be freed while the items still exist; after clear()
    // there is nothing left to reach it through.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        FreeNodeData(tree->topLevelItem(i));
    tree->clear();
    QTreeWidgetItem* root = AddChildNode(rootText, tree, nullptr, kImageRoot, QVariant());
    for (int ch = 1; ch <= kEnMulInputChannels; ++ch)
        AddChildNode(UiTextTable[UT_Ch] + QString::number(ch), tree, root, kImageChannel, ch);
}

// --- trees ------------------------------------------------------------------------------------

void TfmEn_Mul::RefreshInputNode(QTreeWidgetItem* node)
{
    // Only a channel node of the input tree will do: a program node has no list of its own, and a
    // channel node of the output tree would be filled with the wrong list.
    if (!IsChNode(node) || node->treeWidget() != tvInputProgram)
        return;
    const int ch = GetChNo(node);
    auto table = std::make_unique<PrgTable>();
    // The lambda writes through a raw pointer into the table. That holds because the unique_ptr
    // stays in this function until DeviceCall has returned its result.
    const ExchangeResult r = DeviceCall(this, [peer = SelectedPeer(m_ip.toStdString()), ch,
                                               timeout = InputListTimeoutMs, t = table.get()] {
        return EnMulReadInputList(peer, ch, t, timeout);
    });
    ClearChildNodes(node);
    FillChannelProgramNodes(*table, node, kAllPrograms);
    node->setExpanded(true);
    if (!r)
        ShowOperationFailed(this);
}

// Reads the input lists in one device call and then redraws the tree from the results. It shows no
// message: the outcome tells the caller whether each list was read, some answer was unusable, or
// the device fell silent.
TfmEn_Mul::ReadOutcome TfmEn_Mul::ReadAllInputs()
{
    // Without a root there are no channel nodes to fill, so nothing is asked and this does not
    // count as a failure.
    if (tvInputProgram->topLevelItemCount() == 0)
        return ReadOutcome::Read;
    QTreeWidgetItem* root = tvInputProgram->topLevelItem(0);
    struct Read {
        std::array<ExchangeResult, kEnMulInputChannels> results {};
        // The number of channels asked, which is also how many entries of results mean anything.
        // If channel 3 stays silent, asked is 3 and the later entries are only defaults.
        int asked = 0;
    };
    auto tables = std::make_unique<PrgTable[]>(kEnMulInputChannels);
    const Read read = DeviceCall(this, [peer = SelectedPeer(m_ip.toStdString()), timeout = InputListTimeoutMs,
                                        t = tables.get()] {
        Read r;
        for (int ch = 1; ch <= kEnMulInputChannels; ++ch) {
            r.results[std::size_t(ch - 1)] = EnMulReadInputList(peer, ch, &t[ch - 1], timeout);
            r.asked = ch;
            // Each list may take half a minute: a silent device is not asked for the rest.
            if (NothingCame(r.results[std::size_t(ch - 1)]))
                break;
        }
        return r;
    });
    bool silent = false;
    bool all = true;
    // Runs over the channels asked, not over the whole range. With silence at channel 3, channels
    // 1 and 2 are redrawn, while 3 and those after it keep their nodes.
    for (int ch = 1; ch <= read.asked && ch <= root->childCount(); ++ch) {
        const ExchangeResult& r = read.results[std::size_t(ch - 1)];
        all = all && bool(r);
        // The channel the device did not answer keeps what it showed.
        if (NothingCame(r)) {
            silent = true;
            continue;
        }
        QTreeWidgetItem* node = root->child(ch - 1);
        ClearChildNodes(node);
        FillChannelProgramNodes(tables[ch - 1], node, kAllPrograms);
        node->setExpanded(true);
    }
    root->setExpanded(true);
    // Silence takes precedence over a failed answer, so a caller can tell a device that is not
    // there from one that replied badly.
    if (silent)
        return ReadOutcome::Silent;
    return all ? ReadOutcome::Read : ReadOutcome::Failed;
}

void TfmEn_Mul::RefreshAllInputs()
{
    if (ReadAllInputs() != ReadOutcome::Read)
        ShowOperationFailed(this);
}

void TfmEn_Mul::btnRefreshInputClick()
{
    RefreshInputNode(tvInputProgram->currentItem());
}

// Reads one channel's output list, keeps it as the page's table for that channel and redraws its
// node. The flag travels as the last byte of the request: SelectProgram passes 1, btnModifPrgClick
// passes 0.
void TfmEn_Mul::RefreshOutputNode(int channel, int flag)
{
    QTreeWidgetItem* node = FindChNode(tvOut1Program, channel);
    auto table = std::make_shared<PrgTable>();
    const SelectedPeer peer(m_ip.toStdString());
    // Taken before the call, together with the peer, so that the read mark names the device that
    // was asked even if the page shows another one by the time the answer arrives.
    const ShownDevice shown = ShownDeviceOf(this);
    const ExchangeResult r = DeviceCall(this, [peer, channel, flag, t = table.get()] {
        return EnMulReadOutputList(peer, channel, flag, t);
    });
    // Table and read mark change together and only on success. Otherwise btnModifPrgClick could
    // pass its RequireRead check with a table that never came from the device.
    if (r) {
        m_out.Edit()[std::size_t(channel - 1)] = table;
        m_outRead[std::size_t(channel - 1)].MarkReadIf(true, shown);
    }
    if (node) {
        ClearChildNodes(node);
        FillChannelProgramNodes(*table, node, kOutputFilter);
        node->setExpanded(true);
    }
    if (!r)
        ShowOperationFailed(this);
}

// The output counterpart of ReadAllInputs, with the same outcomes. Besides the tree it updates the
// tables held in m_out and their read marks, channel by channel, so a partly failed pass still
// keeps the lists that did arrive.
TfmEn_Mul::ReadOutcome TfmEn_Mul::ReadAllOutputs()
{
    auto tables = std::make_unique<PrgTable[]>(kEnMulInputChannels);
    std::array<ExchangeResult, kEnMulInputChannels> results {};
    const SelectedPeer peer(m_ip.toStdString());
    const ShownDevice shown = ShownDeviceOf(this);
    // Yields the last channel asked, which is the silent one if the loop stopped early. The
    // results are captured by reference and filled in place, as the tables are through their
    // pointer.
    const int asked = DeviceCall(this, [peer, t = tables.get(), &results] {
        for (int ch = 1; ch <= kEnMulInputChannels; ++ch) {
            results[std::size_t(ch - 1)] = EnMulReadOutputList(peer, ch, 0, &t[ch - 1]);
            if (NothingCame(results[std::size_t(ch - 1)]))
                return ch;
        }
        return kEnMulInputChannels;
    });
    bool silent = false;
    bool all = true;
    for (int ch = 1; ch <= asked; ++ch) {
        const ExchangeResult& r = results[std::size_t(ch - 1)];
        all = all && bool(r);
        if (NothingCame(r)) {
            silent = true;
            continue;
        }
        // An answer that came but failed gets past the silence test above, so success is tested
        // again here before the held table is replaced.
        if (r) {
            m_out.Edit()[std::size_t(ch - 1)] = std::make_shared<const PrgTable>(tables[ch - 1]);
            m_outRead[std::size_t(ch - 1)].MarkReadIf(true, shown);
        }
        if (QTreeWidgetItem* node = FindChNode(tvOut1Program, ch)) {
            ClearChildNodes(node);
            FillChannelProgramNodes(tables[ch - 1], node, kOutputFilter);
        }
    }
    if (tvOut1Program->topLevelItemCount() > 0)
        tvOut1Program->expandAll();
    if (silent)
        return ReadOutcome::Silent;
    return all ? ReadOutcome::Read : ReadOutcome::Failed;
}

void TfmEn_Mul::btnRefreshOutClick()
{
    if (ReadAllOutputs() != ReadOutcome::Read)
        ShowOperationFailed(this);
}

// Routes a program into the output (value 1) or takes it out (value 0). The node may come from
// either tree, since only its channel and index are used. The output list is then read back from
// the device, not patched locally.
void TfmEn_Mul::SelectProgram(QTreeWidgetItem* node, uint8_t value)
{
    if (!IsPrgNode(node))
        return;
    const int ch = GetChNoOf(node);
    const int index = GetPrgIndex(node);
    // The same ranges that EnMulSetSelected accepts, tested before any exchange so that a node
    // with bad numbers costs no traffic.
    if (ch < 1 || ch > kEnMulInputChannels || index < 0 || index >= kEnMulRowSize) {
        ShowOperationFailed(this);
        return;
    }
    // The table is read, changed in one byte and written back: a table that could not be
    // read is never written.
    const bool written = DeviceCall(this, [peer = SelectedPeer(m_ip.toStdString()), ch, index, value] {
        EnMulSelection selection;
        if (!EnMulReadSelection(peer, &selection) || !EnMulSetSelected(&selection, ch, index, value))
            return false;
        return bool(EnMulWriteSelection(peer, selection));
    });
    if (!written) {
        ShowOperationFailed(this);
        return;
    }
    // The input tree shows the selection by its icon only, so one image is changed there. The
    // output tree gains or loses a node and is rebuilt by the read below.
    if (QTreeWidgetItem* input = FindPrgNode(tvInputProgram, ch, index))
        SetNodeImage(input, value == 0 ? kImageNotSelected : kImageSelected);
    RefreshOutputNode(ch, 1);
}

void TfmEn_Mul::btnSelectPrgClick()
{
    QTreeWidgetItem* node = tvInputProgram->currentItem();
    if (!IsPrgNode(node))
        return;
    SelectProgram(node, 1);
    // The node is still valid here because SelectProgram rebuilds only output nodes. Moving on to
    // the next sibling lets repeated clicks route one program after another; on the last program
    // the selection stays.
    QTreeWidgetItem* parent = node->parent();
    const int next = parent->indexOfChild(node) + 1;
    if (next < parent->childCount())
        tvInputProgram->setCurrentItem(parent->child(next));
}

void TfmEn_Mul::btnUnSelectClick()
{
    QTreeWidgetItem* node = tvOut1Program->currentItem();
    if (!IsPrgNode(node))
        return;
    // Position and channel are taken now, while the node exists; they are what the new selection
    // is worked out from after the rebuild.
    const int position = node->parent()->indexOfChild(node);
    const int ch = GetChNoOf(node);
    SelectProgram(node, 0);   // rebuilds the channel's nodes: node is gone
    QTreeWidgetItem* channelNode = FindChNode(tvOut1Program, ch);
    if (!channelNode || channelNode->childCount() == 0)
        return;
    // Selects the program that moved into the freed place, or the new last one. Removing the
    // fourth of four gives position 3 with three children left, so min(3, 2) picks child 2.
    tvOut1Program->setCurrentItem(channelNode->child(std::min(position, channelNode->childCount() - 1)));
}

void TfmEn_Mul::btnModifPrgClick()
{
    QTreeWidgetItem* node = tvOut1Program->currentItem();
    if (!IsPrgNode(node))
        return;
    const int ch = GetChNoOf(node);
    const int index = GetPrgIndex(node);
    // Count is clamped before it is used as a bound, so an index within it is also within Items,
    // whatever count the table carries.
    if (ch < 1 || ch > kEnMulInputChannels || index < 0 || index >= std::clamp(OutputTable(ch).Count, 0, kMaxPrograms))
        return;
    // The program goes back whole, fields the dialog does not show included.
    if (!RequireRead(this, m_outRead[std::size_t(ch - 1)]))
        return;
    // A copy: the table held may be replaced while the dialog is up.
    const PrgInfo record = OutputTable(ch).Items[index];
    // Used for filling the grid and for reading it back, so both loops cover the same rows and
    // stay inside the stream arrays.
    const int streams = std::min<int>(record.StreamCount, kMaxStreams);

    TfrmPrgEditing dialog(this);
    dialog.edtPcr_Pid->setText(QString::asprintf("%X", unsigned(record.PcrPid)));
    dialog.edtPmtPid->setText(QString::asprintf("%X", unsigned(record.PmtPid)));
    dialog.edtPrgName->setText(StoredText(NameBytes(record)));
    dialog.edtPrgNum->setText(QString::asprintf("%X", unsigned(record.ProgramNumber)));
    // Column 0 shows the stream type as text and is not read back; only the PID in column 1
    // returns to the record.
    dialog.sgPids->setColumnCount(2);
    dialog.sgPids->setRowCount(streams);
    for (int i = 0; i < streams; ++i) {
        dialog.sgPids->setItem(i, 0, new QTableWidgetItem(QString::fromStdString(StreamTypeText(record.StreamType[i]))));
        dialog.sgPids->setItem(i, 1, new QTableWidgetItem(QString::asprintf("%X", unsigned(record.StreamPid[i]))));
    }
    if (ExecModal(&dialog) != QDialog::Accepted)
        return;

    // The edits go into a copy, so a text that does not convert changes nothing.
    PrgInfo edited = record;
    try {
        edited.PcrPid = Hex16(dialog.edtPcr_Pid->text());
        edited.PmtPid = Hex16(dialog.edtPmtPid->text());
        edited.ProgramNumber = Hex16(dialog.edtPrgNum->text());
        for (int i = 0; i < streams; ++i) {
            const QTableWidgetItem* cell = dialog.sgPids->item(i, 1);
            // A missing cell counts as an empty field, which Hex16 refuses, so a PID is never
            // silently replaced.
            edited.StreamPid[i] = Hex16(cell ? cell->text() : QString());
        }
    } catch (const std::exception& error) {
        ShowConvertError(this, error);
        return;
    }
    const QByteArray stored = NameBytes(record);
    // An untouched name keeps its stored bytes exactly. A changed one is encoded with the codec
    // found from the old bytes, and its limit is counted in encoded bytes, not in typed
    // characters.
    if (!SameStoredText(stored, dialog.edtPrgName->text())) {
        QByteArray typed;
        if (!EncodeText(dialog.edtPrgName->text(), CodecOf(stored), &typed) || typed.size() > kMaxNameChars) {
            ShowMessage(this, UiTextTable[UT_ProgramName] + QStringLiteral(": at most %1 characters").arg(kMaxNameChars));
            return;
        }
        // The array is cleared first because a shorter name would leave the old tail behind:
        // "News" written over "Movies" would read "Newses".
        std::fill(std::begin(edited.Name), std::end(edited.Name), '\0');
        std::copy(typed.begin(), typed.end(), edited.Name);
    }

    const ExchangeResult sent = DeviceCall(this, [peer = SelectedPeer(m_ip.toStdString()), edited] {
        return EnMulSendModifiedProgram(peer, edited);
    });
    // This only says that the datagram went out, as the command is sent without waiting for an
    // acknowledgement. The read at the end shows what the device really holds.
    if (!sent) {
        ShowOperationFailed(this);
        return;
    }
    // The table the device took the program into, as it stands after the write.
    if (m_outRead[std::size_t(ch - 1)].ReadFrom(ShownDeviceOf(this))) {
        auto table = std::make_shared<PrgTable>(OutputTable(ch));
        table->Items[index] = edited;
        m_out.Edit()[std::size_t(ch - 1)] = table;
    }
    RefreshOutputNode(ch, 0);
}

// --- PID pass list ------------------------------------------------------------------------------

bool TfmEn_Mul::EditPassEntry(TransparentTransmitEntry& entry)
{
    TfrmTransparentTransmit2 dialog(this);
    LocaliseTransparentTransmitTpl(&dialog);
    return EditTransparentTransmitEntry(&dialog, entry);
}

void TfmEn_Mul::btnAddClick()
{
    TransparentTransmitEntry entry;
    entry.InputChannel = kEnMulInputChannels;
    // Cast to uint8_t when the list is sent, -1 becomes 0xFF, the same output mask that entries
    // read from the device are given.
    entry.OutputChannel = -1;
    entry.OldPid = 1;
    entry.NewPid = 1;
    // A new row: the dialog opens with nothing the operator has not given.
    const TAddingTransparentRow adding;
    if (EditPassEntry(entry))
        fmTransparentTransmit1->AddEntryRow(entry);
}

void TfmEn_Mul::btnGetTransparentTransmitTableClick()
{
    auto tables = std::make_unique<PidPassTable[]>(kEnMulPassChannels);
    const SelectedPeer peer(m_ip.toStdString());
    const ShownDevice shown = ShownDeviceOf(this);
    // Stops at the first channel that fails. The list on screen is cleared only after each channel
    // has been read, so a failed read leaves the rows as they were.
    const bool read = DeviceCall(this, [peer, t = tables.get()] {
        for (int ch = 1; ch <= kEnMulInputChannels; ++ch)
            if (!EnMulReadPidPass(peer, ch, &t[ch - 1]))
                return false;
        return true;
    });
    if (!read) {
        ShowOperationFailed(this);
        return;
    }
    fmTransparentTransmit1->btnClearClick();
    for (int ch = 1; ch <= kEnMulInputChannels; ++ch) {
        const PidPassTable& t = tables[ch - 1];
        for (int i = 0; i < t.Count; ++i) {
            TransparentTransmitEntry entry;
            entry.InputChannel = uint8_t(ch);
            entry.OutputChannel = t.Entries[i].OutputMask;
            entry.OldPid = t.Entries[i].OldPid;
            entry.NewPid = t.Entries[i].NewPid;
            fmTransparentTransmit1->AddEntryRow(entry);
        }
    }
    // Set last, once the list shows the complete read. btnSetTransparentTransmitTableClick refuses
    // to write without this mark.
    m_passRead.MarkReadIf(true, shown);
}

void TfmEn_Mul::btnSetTransparentTransmitTableClick()
{
    // Every channel's table is written: one the list never showed would be cleared.
    if (!RequireRead(this, m_passRead))
        return;
    // The tables start empty, so a channel with no row in the list is sent with a count of 0,
    // which is how deleting its rows reaches the device.
    auto tables = std::make_unique<PidPassTable[]>(kEnMulPassChannels);
    for (int i = 0; i < lvTransparentTransmit->topLevelItemCount(); ++i) {
        const TransparentTransmitEntry* entry = TransparentEntryOf(lvTransparentTransmit->topLevelItem(i));
        if (!entry)
            continue;
        // Rows name input channels 1..6 and a table holds 64 entries; anything else is not
        // sent at all rather than sent in part.
        const int ch = entry->InputChannel;
        // The channel is tested first because it indexes the table whose count is tested next.
        // Nothing has been sent at this point, so returning leaves the device as it was.
        if (ch < 1 || ch > kEnMulPassChannels || tables[ch - 1].Count >= kMaxPidPassEntries) {
            ShowMessage(this, QStringLiteral("PID pass: input channels 1 to %1, at most %2 entries each.")
                                  .arg(kEnMulPassChannels)
                                  .arg(kMaxPidPassEntries));
            return;
        }
        // The old count is the free slot and is raised in the same step: the first row for channel
        // 2 goes to tables[1].Entries[0] and leaves Count at 1.
        PidPassEntry& e = tables[ch - 1].Entries[tables[ch - 1].Count++];
        e.OutputMask = uint8_t(entry->OutputChannel);
        e.OldPid = entry->OldPid;
        e.NewPid = entry->NewPid;
    }
    const WriteOutcome outcome = DeviceCall(this, [peer = SelectedPeer(m_ip.toStdString()), t = tables.get()] {
        WriteSteps writes;
        // The steps are only collected here and carried out by Run inside the same device call,
        // while the tables behind t are still alive.
        for (int ch = 1; ch <= kEnMulInputChannels; ++ch)
            writes.Add([peer, ch, t] { return EnMulWritePidPass(peer, ch, t[ch - 1]); });
        return writes.Run();
    });
    ReportWrites(this, Log(), UiTextTable[UT_Transparent], outcome);
}
