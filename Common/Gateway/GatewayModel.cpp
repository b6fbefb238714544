/*
 * Keeps a gateway's input and output program lists in step with two trees, and changes which input
 * program goes to which output. A selection change takes its numbers from the trees' nodes, reads
 * the device's selection table or flags afresh, alters one element, writes it back and then reads
 * the lists again, so the trees show what the device reports and not what was asked for. A list
 * arrives in a temporary GatewayList and is copied into m_lists only after a successful read.
 * Channels count from 1 in nodes and calls but from 0 in the arrays, hence the channel - 1 at the
 * accesses. SetAddress has to come before the first exchange: until then the address is an empty
 * text and port 0.
 */
#include "Gateway/GatewayModel.h"

#include "Gateway/GatewaySettings.h"
#include "ProgramOrderFrame/ProgramInfoDialog.h"
#include "TwoOutputMux/ChosenTree.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/ProgramTree.h"
#include "z/uitext.h"

#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace {

constexpr int kChannelImage = 3;
constexpr int kSelectedImage = 4;
constexpr int kUnselectedImage = 6;
constexpr int kOutputImage = 0;

QString ChannelText(int channel) { return UiTextTable[UT_Ch] + QString::number(channel); }

// Builds the whole caption anew from channel and count, so a redraw replaces the bare text of
// BuildGatewayTree, or an older count, and never appends to it.
void SetChannelCaption(QTreeWidgetItem* channelNode, int channel, int count)
{
    channelNode->setText(0, ChannelText(channel) + " " + UiTextTable[UT_ProgramCount] + QString::number(count));
}

// Count comes with the device's reply, so it is not used as a loop bound as it stands: a negative
// one gives 0 and one above kMaxPrograms gives kMaxPrograms.
int ProgramCount(const PrgTable& table) { return std::clamp<int>(table.Count, 0, kMaxPrograms); }

} // namespace

// Adds the channel nodes in rising order, so channel ch is the root's child ch - 1;
// RefreshOutputNodes finds its nodes by that position. Earlier nodes are deleted by the clear, so
// no pointer to one may be kept across this call.
void BuildGatewayTree(QTreeWidget* tree, const QString& rootText, int channels)
{
    if (!tree)
        return;
    tree->clear();
    QTreeWidgetItem* root = AddChildNode(rootText, tree, nullptr, 0, QVariant());
    for (int ch = 1; ch <= channels; ++ch)
        AddChildNode(ChannelText(ch), nullptr, root, kChannelImage, QVariant(ch));
    root->setExpanded(true);
}

// --- the lists read -----------------------------------------------------------------------

TGatewayLists::TGatewayLists(QObject* page, int channels)
    : HeldForDevice(page)
    , InCas(std::size_t(channels))
    , OutCas(std::size_t(channels))
    , In(std::size_t(channels))
    , Out(std::size_t(channels))
    , m_channels(std::size_t(channels))
{
}

// The arrays are replaced whole, which is why the length is kept in m_channels. Each channel can
// still be indexed afterwards and simply has no programs.
void TGatewayLists::ForgetDevice()
{
    InCas = ZeroedArray<CaEmmList>(m_channels);
    OutCas = ZeroedArray<CaEmmList>(m_channels);
    In = ZeroedArray<PrgTable>(m_channels);
    Out = ZeroedArray<PrgTable>(m_channels);
}

// --- the shared model --------------------------------------------------------------------

TGatewayMul::TGatewayMul(const TGatewayKind& kind, QWidget* page, QTreeWidget* inTree, QTreeWidget* outTree)
    : m_kind(kind)
    , m_page(page)
    , m_inTree(inTree)
    , m_outTree(outTree)
    , m_lists(page, kind.Channels)
{
}

TGatewayMul::~TGatewayMul() = default;

// Channel 1 is element 0. A chId of 0 turns into the largest size_t, so at() refuses it just as it
// refuses a number past the last channel.
PrgTable& TGatewayMul::GetOutCh(int chId) { return m_lists.Out.at(std::size_t(chId - 1)); }
CaEmmList& TGatewayMul::GetInCas(int chId) { return m_lists.InCas.at(std::size_t(chId - 1)); }
CaEmmList& TGatewayMul::GetOutCas(int chId) { return m_lists.OutCas.at(std::size_t(chId - 1)); }
int TGatewayMul::GetChCount() const { return m_kind.Channels; }

// Only the pointer is stored, so the caller's text must outlive the model or be replaced by
// another call. Null becomes an empty text, which keeps m_ip valid to read.
void TGatewayMul::SetAddress(const char* ip, int port)
{
    m_ip = ip ? ip : "";
    m_port = port;
}

// Made anew for each exchange, so the next request goes by whatever m_ip and m_port hold at that
// moment.
Peer TGatewayMul::DevicePeer() const { return Peer { m_ip, m_port }; }

// Appends to the node without emptying it; ReadInputChannel clears the old programs first,
// otherwise they would stand twice.
void TGatewayMul::FillInputNode(const PrgTable& table, QTreeWidgetItem* channelNode, int channel)
{
    if (!channelNode)
        return;
    const int count = ProgramCount(table);
    for (int i = 0; i < count; ++i) {
        const PrgInfo& record = table.Items[i];
        QString text = PrgName(record).trimmed();
        // Selected is the output's number and 0 means none: a program with Selected 3 gets " -->
        // 3" after its name and the selected image.
        if (record.Selected != 0)
            text += " --> " + QString::number(record.Selected);
        AddPrgNodeFull(channelNode, record.Selected != 0 ? kSelectedImage : kUnselectedImage, record, text, i + 1);
    }
    SetChannelCaption(channelNode, channel, count);
}

// The plain form draws the table through FillPrgNodes. RefreshOutputNodes calls this virtually, so
// TD69Mul can draw a filtered list with the same walk.
void TGatewayMul::FillOutputNode(const PrgTable& table, QTreeWidgetItem* channelNode, int channel)
{
    FillPrgNodes(table, channelNode, channel);
}

// Each step that can fail comes before the first change to m_lists or the tree.
bool TGatewayMul::ReadInputChannel(int channel, bool first, QTreeWidgetItem* channelNode)
{
    int timeoutMs = 0;
    // The time-out check stands last because it can show a message: a missing node or a channel
    // out of range returns quietly before it.
    if (!channelNode || channel < 1 || channel > m_kind.Channels || !DecoderListTimeoutOrShow(m_page, &timeoutMs))
        return false;
    // On the heap because a list is large. The lambda only borrows the bare pointer; ownership
    // stays here.
    auto list = std::make_unique<GatewayList>();
    const bool read = DeviceCall(m_page, [peer = DevicePeer(), request = GatewayInputListRequest(m_kind, channel, first),
                                          timeoutMs, out = list.get()] {
        return bool(GatewayReadList(peer, request, timeoutMs, out));
    });
    if (!read)
        return false;
    // Programs and CA lists come from one read and are stored together, so they stay a pair. The
    // node is then drawn from the stored copy, since the temporary list is gone when the method
    // returns.
    m_lists.In[std::size_t(channel - 1)] = list->Table;
    m_lists.InCas[std::size_t(channel - 1)] = list->Ca;
    ClearChildNodes(channelNode);
    FillInputNode(m_lists.In[std::size_t(channel - 1)], channelNode, channel);
    channelNode->setExpanded(true);
    return true;
}

// The channel is not checked here, so callers pass one they have already bounded. After false the
// contents of *list must not be used.
bool TGatewayMul::ReadOutputList(int channel, bool afterChange, GatewayList* list)
{
    // The fixed wait holds for the selection-table gateways; with the Flags style the operator's
    // own time-out replaces it.
    int timeoutMs = kGatewayOutputListTimeoutMs;
    if (m_kind.Select == GatewaySelectStyle::Flags && !DecoderListTimeoutOrShow(m_page, &timeoutMs))
        return false;
    return DeviceCall(m_page, [peer = DevicePeer(), request = GatewayOutputListRequest(m_kind, channel, afterChange),
                               timeoutMs, list] { return bool(GatewayReadList(peer, request, timeoutMs, list)); });
}

void TGatewayMul::RefreshOutputNodes(bool sayFailure)
{
    // WriteAndRefresh comes here whether or not the page has an output tree, so a null or still
    // unbuilt tree is a normal case and simply ends the refresh.
    if (!m_outTree || m_outTree->topLevelItemCount() == 0)
        return;
    // A wait typed wrong is said by its own check, and no read goes.
    int timeoutMs = 0;
    // The value read here is not used, since ReadOutputList fetches it again for each channel.
    // Without this check a wrong entry would fail there on channel 1 and, with sayFailure, bring a
    // second message.
    if (m_kind.Select == GatewaySelectStyle::Flags && !DecoderListTimeoutOrShow(m_page, &timeoutMs))
        return;
    QTreeWidgetItem* root = m_outTree->topLevelItem(0);
    // One buffer serves the whole walk: each pass copies it into m_lists before the next read
    // fills it again.
    auto list = std::make_unique<GatewayList>();
    // Bounded by both the tree and the kind, so child(ch - 1) exists and m_lists has the element:
    // 12 nodes with 13 channels walk 12.
    for (int ch = 1; ch <= std::min(root->childCount(), m_kind.Channels); ++ch) {
        // If channel 5 fails, channels 1 to 4 already show their new lists, while 5 and those
        // after it keep the old ones.
        if (!ReadOutputList(ch, false, list.get())) {
            if (sayFailure)
                ShowOperationFailed(m_page);
            return;
        }
        m_lists.Out[std::size_t(ch - 1)] = list->Table;
        m_lists.OutCas[std::size_t(ch - 1)] = list->Ca;
        QTreeWidgetItem* channelNode = root->child(ch - 1);
        ClearChildNodes(channelNode);
        FillOutputNode(m_lists.Out[std::size_t(ch - 1)], channelNode, ch);
        channelNode->setExpanded(true);
    }
    root->setExpanded(true);
}

// --- 0x59 and 0x67: the selection table ----------------------------------------------------

TSelectionTableMul::TSelectionTableMul(const TGatewayKind& kind, QWidget* page, QTreeWidget* inTree,
                                       QTreeWidget* outTree)
    : TGatewayMul(kind, page, inTree, outTree)
    , m_selection(page)
{
}

// Goes by the input tree's current item at the time of the call; after SelectProgram that leads to
// the channel the program was chosen in.
void TSelectionTableMul::RefreshInput(bool first)
{
    QTreeWidgetItem* channelNode = m_inTree ? GetChNode(m_inTree->currentItem()) : nullptr;
    if (!channelNode)
        return;
    ReadInputChannel(GetChNo(channelNode), first, channelNode);
}

void TSelectionTableMul::RefreshOutputs(bool sayFailure) { RefreshOutputNodes(sayFailure); }

bool TSelectionTableMul::ReadSelection()
{
    // The read fills a local copy, and m_selection takes it over only on success, so a failed read
    // cannot leave a half-changed table behind.
    GatewaySelectionTable table = *m_selection;
    const bool read = DeviceCall(m_page, [peer = DevicePeer(), type = m_kind.Type, &table] {
        return bool(GatewayReadSelection(peer, type, &table));
    });
    if (read)
        m_selection.Set(table);
    return read;
}

// Sends one entry, not the table. The entry is copied into the lambda, and the range check must
// come before that copy because it indexes with outputChannel - 1.
bool TSelectionTableMul::WriteSelection(int outputChannel)
{
    if (outputChannel < 1 || outputChannel > kGatewaySelectionEntries)
        return false;
    return DeviceCall(m_page, [peer = DevicePeer(), type = m_kind.Type,
                               entry = m_selection.Get()[std::size_t(outputChannel - 1)]] {
        return bool(GatewayWriteSelectionEntry(peer, type, entry));
    });
}

// Changes only the held table; nothing reaches the device until WriteSelection. Input 2, program
// index 4 and output 7 put { 2, 5, 7 } into element 6, the program being counted from 1 there.
void TSelectionTableMul::SetSelection(int inputChannel, int programIndex, int outputChannel)
{
    if (outputChannel < 1 || outputChannel > kGatewaySelectionEntries)
        return;
    m_selection.Edit()[std::size_t(outputChannel - 1)] = { uint8_t(inputChannel), uint8_t(programIndex + 1),
                                                           uint8_t(outputChannel) };
}

// The trees are read again even after a failed write, so they show what the device really holds.
void TSelectionTableMul::WriteAndRefresh(int outputChannel)
{
    if (!WriteSelection(outputChannel))
        ShowOperationFailed(m_page);
    RefreshOutputs();
    RefreshInput(false);
}

void TSelectionTableMul::SelectProgram()
{
    if (!m_inTree || !m_outTree)
        return;
    QTreeWidgetItem* program = m_inTree->currentItem();
    QTreeWidgetItem* output = m_outTree->currentItem();
    if (!IsPrgNode(program) || !IsChNode(output))
        return;
    // All three numbers are taken from the nodes before any exchange, because the refreshes at the
    // end clear program nodes away.
    const int inputChannel = GetChNoOf(program);
    const int index = GetPrgIndex(program);
    const int outputChannel = GetChNo(output);
    if (!ReadSelection()) {
        ShowOperationFailed(m_page);
        return;
    }
    SetSelection(inputChannel, index, outputChannel);
    WriteAndRefresh(outputChannel);
}

void TSelectionTableMul::UnselectProgram()
{
    if (!m_outTree)
        return;
    QTreeWidgetItem* program = m_outTree->currentItem();
    if (!IsPrgNode(program))
        return;
    const int outputChannel = GetChNoOf(program);
    // Needed here because the entry is edited directly below, without the range check that
    // SetSelection makes.
    if (outputChannel < 1 || outputChannel > kGatewaySelectionEntries)
        return;
    if (!ReadSelection()) {
        ShowOperationFailed(m_page);
        return;
    }
    // The entry's other bytes go back as they were read: { 2, 5, 7 } becomes { 2, 5, 0 }.
    // WriteAndRefresh still gets the real output number, since it finds the entry by position and
    // not by this byte.
    m_selection.Edit()[std::size_t(outputChannel - 1)].OutputChannel = 0;
    WriteAndRefresh(outputChannel);
}

// --- 0x69: select flags --------------------------------------------------------------------

TD69Mul::TD69Mul(QWidget* page, QTreeWidget* inTree, QTreeWidget* outTree)
    : TGatewayMul(kD69Gateway, page, inTree, outTree)
{
    // m_outputChoice then stays null, which ModifyProgram treats as no program chosen.
    if (!page || !outTree)
        return;
    m_outputChoice = new TChosenTree(page, { outTree }, {});
    // The column of commands beside the trees acts on what the operator chose in them.
    if (QWidget* sheet = outTree->parentWidget())
        for (QPushButton* command : sheet->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
            m_outputChoice->AddCommands({ command });
}

TD69Mul::~TD69Mul()
{
    // The page may already have deleted this child of its own. The QPointer is null in that case,
    // and deleting null does nothing.
    delete m_outputChoice.data();
}

// Takes the channel from the caller and not from the tree's current item, so UnselectProgram can
// refresh the input that the device named as the source.
void TD69Mul::RefreshInput(bool first, int channel)
{
    ReadInputChannel(channel, first, FindChNode(m_inTree, channel));
}

void TD69Mul::RefreshOutputs(bool sayFailure) { RefreshOutputNodes(sayFailure); }

// Neither the list nor the result is kept, so a failure here changes nothing; SelectProgram goes
// on to the ordinary output reads.
void TD69Mul::RefreshOutputAfterChange(int channel)
{
    auto dropped = std::make_unique<GatewayList>();
    ReadOutputList(channel, true, dropped.get());
}

void TD69Mul::FillOutputNode(const PrgTable& table, QTreeWidgetItem* channelNode, int channel)
{
    if (!channelNode)
        return;
    // Counts apart from i because unselected records are skipped: Selected values 1, 0, 2 give two
    // nodes numbered 1 and 2, and a caption count of 2.
    int shown = 0;
    for (int i = 0; i < ProgramCount(table); ++i) {
        const PrgInfo& record = table.Items[i];
        if (record.Selected == 0)
            continue;
        ++shown;
        AddPrgNodeFull(channelNode, kOutputImage, record, PrgName(record), shown);
    }
    SetChannelCaption(channelNode, channel, shown);
}

// *flags is replaced only on success; after false it holds what the caller had in it.
bool TD69Mul::ReadSelectFlags(int inputChannel, std::vector<uint8_t>* flags)
{
    std::vector<uint8_t> read;
    const bool ok = DeviceCall(m_page, [peer = DevicePeer(), channel = uint8_t(inputChannel), &read] {
        return bool(D69ReadSelectFlags(peer, channel, &read));
    });
    if (ok)
        *flags = std::move(read);
    return ok;
}

// Sends the input's whole flag list, so the caller must start from a list just read, or the other
// programs' flags would change too.
bool TD69Mul::WriteSelectFlags(int inputChannel, const std::vector<uint8_t>& flags)
{
    return DeviceCall(m_page, [peer = DevicePeer(), channel = uint8_t(inputChannel), flags] {
        return bool(D69WriteSelectFlags(peer, channel, flags));
    });
}

// Counts programs from 0 on this side and from 1 on the device's: index 4 is asked as 5, and an
// answered position 5 comes back as 4.
bool TD69Mul::QuerySourceProgram(int outputChannel, int programIndex, int* inputChannel, int* inputIndex)
{
    uint8_t channel = 0;
    uint8_t position = 0;
    const bool ok = DeviceCall(m_page, [peer = DevicePeer(), och = uint8_t(outputChannel),
                                        p = uint8_t(programIndex + 1), &channel, &position] {
        return bool(D69QuerySource(peer, och, p, &channel, &position));
    });
    // An exchange that succeeds but names no valid channel or position counts as a failure too,
    // and leaves both results untouched.
    if (!ok || channel < 1 || channel > m_kind.Channels || position < 1)
        return false;
    *inputChannel = channel;
    *inputIndex = position - 1;
    return true;
}

// Position counts from 1 and is sent as given, unlike in QuerySourceProgram, which adds the 1
// itself. No result is returned; ModifyProgram reads the output list again afterwards.
void TD69Mul::SendModifiedProgram(const PrgInfo& record, int channel, int position)
{
    DeviceCall(m_page, [peer = DevicePeer(), channel = uint8_t(channel), position = uint8_t(position), &record] {
        return D69SendModifiedProgram(peer, channel, position, record);
    });
}

bool TD69Mul::ChangeFlag(int inputChannel, int programIndex, uint8_t value)
{
    std::vector<uint8_t> flags;
    // The length of the list read decides which programs have a flag: 20 flags allow indexes 0 to
    // 19. The read stands first because the size means nothing before it.
    if (!ReadSelectFlags(inputChannel, &flags) || programIndex < 0 || std::size_t(programIndex) >= flags.size()) {
        ShowOperationFailed(m_page);
        return false;
    }
    flags[std::size_t(programIndex)] = value;
    // A failed write is shown but still returns true, so the callers go on to refresh the trees
    // from the device.
    if (!WriteSelectFlags(inputChannel, flags))
        ShowOperationFailed(m_page);
    return true;
}

void TD69Mul::SelectProgram()
{
    QTreeWidgetItem* program = m_inTree ? m_inTree->currentItem() : nullptr;
    if (!IsPrgNode(program))
        return;
    const int inputChannel = GetChNoOf(program);
    if (!ChangeFlag(inputChannel, GetPrgIndex(program), 1))
        return;
    RefreshOutputAfterChange(inputChannel);
    RefreshOutputs();
    // The input is read again as well because its nodes carry the " --> " mark and image, which
    // come from the Selected value the device reports.
    RefreshInput(false, inputChannel);
}

void TD69Mul::UnselectProgram()
{
    QTreeWidgetItem* program = m_outTree ? m_outTree->currentItem() : nullptr;
    if (!IsPrgNode(program))
        return;
    int inputChannel = 0;
    int inputIndex = 0;
    // The flag belongs to an input program, while the node only tells the output and the place in
    // it, so the device is asked for the source. An answer of input 2, index 4 clears flag 4 of
    // input 2.
    if (!QuerySourceProgram(GetChNoOf(program), GetPrgIndex(program), &inputChannel, &inputIndex)) {
        ShowOperationFailed(m_page);
        return;
    }
    if (!ChangeFlag(inputChannel, inputIndex, 0))
        return;
    RefreshOutputs();
    RefreshInput(false, inputChannel);
}

void TD69Mul::ModifyProgram()
{
    QTreeWidgetItem* program = m_outputChoice ? m_outputChoice->Program() : nullptr;
    if (!program) {
        ShowMessage(m_page, UiTextTable[UT_PleaseSelectProgramNumber], QString(), MsgIcon::Warning);
        return;
    }
    const int channel = GetChNoOf(program);
    const int index = GetPrgIndex(program);
    // The channel is tested before GetOutCh, which throws for a number out of range, and the index
    // before Items is read.
    if (channel < 1 || channel > m_kind.Channels || index < 0 || index >= ProgramCount(GetOutCh(channel)))
        return;
    // A copy, so a cancelled dialog leaves the held list as it was.
    PrgInfo record = GetOutCh(channel).Items[index];
    if (!EditProgramInfoEx(record))
        return;
    SendModifiedProgram(record, channel, index + 1);
    // Must be fetched before the clearing: program is a child of this node and may not be used
    // afterwards.
    QTreeWidgetItem* channelNode = GetChNode(program);
    ClearChildNodes(channelNode);
    auto list = std::make_unique<GatewayList>();
    if (ReadOutputList(channel, true, list.get())) {
        m_lists.Out[std::size_t(channel - 1)] = list->Table;
        m_lists.OutCas[std::size_t(channel - 1)] = list->Ca;
        FillPrgNodes(m_lists.Out[std::size_t(channel - 1)], channelNode, channel);
    } else {
        // The channel shows again what it showed: the device's list did not come.
        FillOutputNode(m_lists.Out[std::size_t(channel - 1)], channelNode, channel);
    }
    channelNode->setExpanded(true);
}
