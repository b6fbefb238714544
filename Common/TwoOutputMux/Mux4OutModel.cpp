/*
 * Keeps a two-output multiplexer's program lists in step with three trees and carries the
 * operator's routing and editing commands to the device. A list read takes one path: DeviceCall
 * runs the exchange and hands back raw bytes, ParseMux47PrgList turns them into a table under the
 * stored PrgListFormat, and a fill routine chosen by the node's tree draws it. QueryListFormat
 * therefore has to run before lists are read. Routing reads the device's selection table, changes
 * one entry, writes the table back and redraws from a fresh output list. Both output trees draw
 * from the same output table of a channel, filtered by each record's Selected.
 */
#include "TwoOutputMux/Mux4OutModel.h"

#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/DeviceTimeouts.h"
#include "ProgramOrderFrame/ProgramInfoDialog.h"
#include "TwoOutputMux/ChosenTree.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/ProgramTree.h"
#include "z/devinfo.h"
#include "z/scale.h"
#include "z/uitext.h"

#include <QTreeWidget>

#include <array>
#include <vector>

namespace {

constexpr int kImageRouted = 4;
constexpr int kImageNotRouted = 6;
constexpr int kImageRoot = 0;
constexpr int kImageChannel = 3;
// Indexed by parameter kind: the rate methods pass 0 or 1 and the TS id methods 2 or 3, so the
// order of the ids must match those numbers.
constexpr uint16_t kParamIds[4] = { kMux47RateA, kMux47RateB, kMux47TsIdA, kMux47TsIdB };

// Any output other than 1 or 2 gives an empty suffix, so an unrouted program's text ends with its
// name.
QString RouteSuffix(int output)
{
    return output == 1 ? QStringLiteral("-->A") : output == 2 ? QStringLiteral("-->B") : QString();
}

// Sets the whole text instead of appending to it, so filling a node again replaces the old count.
void SetChannelCount(QTreeWidgetItem* channelNode, int channel, int count)
{
    channelNode->setText(0, ChannelNodeText(channel) + " " + UiTextTable[UT_ProgramCount] + QString::number(count));
}


// What a list exchange hands back from the worker: how it ended and the raw bytes. Parsing waits
// until DeviceCall has returned, so the model's tables are not written while the exchange runs.
struct ListRead {
    ExchangeResult Result;
    std::vector<uint8_t> List;
};

} // namespace

// --- shared tree and message routines ------------------------------------------------------

void ShowServerGetFault(QWidget* parent)
{
    ShowMessage(parent, UiTextTable[UT_ServerGetFault], UiTextTable[UT_ProgramShortName], MsgIcon::None);
}

void ShowServerSetFault(QWidget* parent)
{
    ShowMessage(parent, UiTextTable[UT_ServerSetFault], UiTextTable[UT_ProgramShortName], MsgIcon::None);
}

QTreeWidgetItem* AddTreeChild(const QString& text, QTreeWidget* tree, QTreeWidgetItem* parent, int image, int data)
{
    return AddChildNode(text, tree, parent, image, QVariant(data));
}

QTreeWidgetItem* ResetProgramTree(QTreeWidget* tree, const QString& rootText, int channels)
{
    // clear() deletes the items but knows nothing of what they own through their data, so that has
    // to be released first, while the nodes can still be reached.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        FreeNodeData(tree->topLevelItem(i));
    tree->clear();
    QTreeWidgetItem* root = AddTreeChild(rootText, tree, nullptr, kImageRoot, 0);
    // AddTreeChild takes an int and was given 0; the root is meant to carry no number, so an empty
    // variant replaces it.
    root->setData(0, Qt::UserRole, QVariant());
    for (int ch = 1; ch <= channels; ++ch)
        AddTreeChild(ChannelNodeText(ch), tree, root, kImageChannel, ch);
    return root;
}

void FillProgramTreeChannel(const PrgTable& table, QTreeWidgetItem* channelNode, const QTreeWidget* inputTree,
                            const QTreeWidget* outATree, const QTreeWidget* outBTree)
{
    if (!IsChNode(channelNode))
        return;
    const int ch = GetChNo(channelNode);
    // The node tells which view is meant: its tree is compared with the three pointers, so a
    // caller holding an output table can draw it under A or B without naming the output.
    const QTreeWidget* tree = channelNode->treeWidget();
    if (tree == inputTree)
        FillInputChannelNode(table, channelNode, ch);
    else if (tree == outATree)
        FillOutputChannelNode(table, channelNode, ch, 1);
    else if (tree == outBTree)
        FillOutputChannelNode(table, channelNode, ch, 2);
}

ExchangeResult RefreshOutputTree(QTreeWidget* tree, int channels,
                                 const std::function<ExchangeResult(int, QTreeWidgetItem*)>& read)
{
    // Without a root there is nothing to hang channel nodes on, so no channel is read.
    QTreeWidgetItem* root = tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
    if (!root)
        return ExchangeResult {};
    // Starts as success and is replaced by a failure. With channel 3 answered wrongly and channel
    // 5 silent, channel 3 ends up empty, channels 6 to 8 are not asked, and the result of channel
    // 5 comes back.
    ExchangeResult outcome { ExchangeStatus::Sent, 0 };
    bool anyRead = false;
    for (int ch = 1; ch <= channels; ++ch) {
        QTreeWidgetItem* node = FindChNode(tree, ch);
        if (!node)
            node = AddTreeChild(ChannelNodeText(ch), tree, root, kImageChannel, ch);
        const ExchangeResult r = read(ch, node);
        // Silence takes over the outcome even after an earlier wrong answer, and leaving the loop
        // here spares the operator one timeout for each remaining channel.
        if (Unanswered(r.status)) {
            outcome = r;
            break;
        }
        // An answer came but was no usable list: the node loses its programs and its count, so it
        // does not go on showing an outdated list, and the loop moves on to the next channel.
        if (!r) {
            ClearChildNodes(node);
            node->setText(0, ChannelNodeText(ch));
            if (outcome)
                outcome = r;
        } else {
            anyRead = true;
        }
    }
    // The output opens on what a read gave; a refresh that read no channel leaves it folded
    // or open as it was.
    if (anyRead)
        root->setExpanded(true);
    return outcome;
}

QString ChannelNodeText(int channel)
{
    return UiTextTable[UT_Ch] + QString::number(channel);
}

void FillInputChannelNode(const PrgTable& table, QTreeWidgetItem* channelNode, int channel)
{
    // Count is a signed number that bounds the index into Items, so it is held to 0..kMaxPrograms
    // before the loop trusts it.
    const int count = std::clamp<int>(table.Count, 0, kMaxPrograms);
    for (int i = 0; i < count; ++i) {
        const PrgInfo& record = table.Items[i];
        const QString name = PrgName(record).trimmed() + RouteSuffix(record.Selected);
        AddPrgNodeFull(channelNode, record.Selected != 0 ? kImageRouted : kImageNotRouted, record, name, i + 1);
    }
    SetChannelCount(channelNode, channel, count);
}

void FillOutputChannelNode(const PrgTable& table, QTreeWidgetItem* channelNode, int channel, int output)
{
    const int count = std::clamp<int>(table.Count, 0, kMaxPrograms);
    int added = 0;
    for (int i = 0; i < count; ++i) {
        const PrgInfo& record = table.Items[i];
        if (record.Selected != output)
            continue;
        // The number is the place in the full table, not among the nodes shown. With Selected
        // values 1, 2, 1, output 1 gets nodes numbered 1 and 3 and a count of 2; ModifyProgram
        // depends on this to find the record again from the node.
        AddPrgNodeFull(channelNode, 0, record, PrgName(record), i + 1);
        ++added;
    }
    SetChannelCount(channelNode, channel, added);
}

// --- the model -------------------------------------------------------------------------------

namespace {

// Lists of kMux47Channels tables, all empty: `kept` emptied, or new ones.
ZeroedArray<PrgTable> EmptyLists(ZeroedArray<PrgTable> kept)
{
    if (kept.size() != kMux47Channels)
        return ZeroedArray<PrgTable>(kMux47Channels);
    kept.Clear();
    return kept;
}

} // namespace

// The lists handed over in `reuse` are moved through EmptyLists, so no program of the previous
// model can show up here. m_held is declared after the lists and m_owner, and so is built once
// everything it needs exists.
TMux_4OutMul::TMux_4OutMul(QTreeWidget* inputTree, QTreeWidget* outATree, QTreeWidget* outBTree, QWidget* owner,
                           const TChosenTree* outputChoice, ProgramLists reuse)
    : m_inputTree(inputTree)
    , m_outATree(outATree)
    , m_outBTree(outBTree)
    , m_owner(owner)
    , m_outputChoice(outputChoice)
    , m_in(EmptyLists(std::move(reuse.In)))
    , m_out(EmptyLists(std::move(reuse.Out)))
{
}

// Empties the tables in place, so InTable and OutTable stay usable for channels 1 to 8. With the
// format back at 0, QueryListFormat has to run again before the next device's lists can be parsed.
void TMux_4OutMul::HeldLists::ForgetDevice()
{
    m_model->m_in.Clear();
    m_model->m_out.Clear();
    m_model->PrgListFormat = 0;
}

void TMux_4OutMul::SetAddress(const QString& ip, int port)
{
    // Fifteen characters hold the longest dotted address: four groups of three digits and three
    // dots.
    m_ip = ip.left(15).toStdString();
    m_port = port;
}

void TMux_4OutMul::ShowGetFault() const { ShowServerGetFault(m_owner); }
void TMux_4OutMul::ShowSetFault() const { ShowServerSetFault(m_owner); }

ExchangeResult TMux_4OutMul::QueryListFormat()
{
    struct Query {
        ExchangeResult Result;
        DevInfoAnswer Answer;
    };
    // The worker fills its own Query and returns it whole; PrgListFormat is set after the call,
    // not from the worker.
    const Query query = DeviceCall(m_owner, [peer = ModelPeer()] {
        Query q;
        q.Result = QueryDevInfo(peer, q.Answer);
        return q;
    });
    // Stored whether or not the exchange succeeded, so a failed query does not leave the format of
    // an earlier one in force.
    PrgListFormat = query.Answer.PrgListFormat();
    return query.Result;
}

ExchangeResult TMux_4OutMul::ReadParam(int kind, uint32_t* value)
{
    // The capture below looks up kParamIds[kind], so the range has to be checked before the lambda
    // is formed.
    if (kind < 0 || kind > 3)
        return ExchangeResult {};
    // The lambda writes through the caller's pointer. DeviceCall returns the lambda's own result,
    // so the exchange is over before the caller's variable can go out of scope.
    return DeviceCall(m_owner, [peer = ModelPeer(), id = kParamIds[kind], value] {
        return ReadMux47Param(peer, id, value);
    });
}

ExchangeResult TMux_4OutMul::ReadFlag(int id, bool* on)
{
    return DeviceCall(m_owner, [peer = ModelPeer(), id, on] { return ReadMux47Flag(peer, uint16_t(id), on); });
}

std::optional<uint32_t> TMux_4OutMul::GetParam(int kind)
{
    uint32_t value = 0;
    if (!ReadParam(kind, &value)) {
        ShowGetFault();
        return std::nullopt;
    }
    return value;
}

bool TMux_4OutMul::SetParam(int kind, uint32_t value)
{
    // A kind out of range is refused without a message; the fault box is kept for writes that were
    // tried.
    if (kind < 0 || kind > 3)
        return false;
    const bool ok = DeviceCall(m_owner, [peer = ModelPeer(), id = kParamIds[kind], value] {
        return bool(WriteMux47Param(peer, id, value));
    });
    if (!ok)
        ShowSetFault();
    return ok;
}

std::optional<bool> TMux_4OutMul::GetFlag(int id)
{
    bool on = false;
    if (!ReadFlag(id, &on)) {
        ShowGetFault();
        return std::nullopt;
    }
    return on;
}

bool TMux_4OutMul::SetFlag(int id, bool on)
{
    const bool ok = DeviceCall(m_owner, [peer = ModelPeer(), id, on] {
        return bool(WriteMux47Flag(peer, uint16_t(id), on));
    });
    if (!ok)
        ShowSetFault();
    return ok;
}

std::optional<double> TMux_4OutMul::GetRateMbps(int output)
{
    // The device keeps the rate in kilobits; the scale turns it into the shown value, and
    // SetRateMbps applies the same factor the other way. Any output other than 2 is taken as A.
    const auto kbit = GetParam(output == 2 ? 1 : 0);
    if (!kbit)
        return std::nullopt;
    return UnitsToShown(*kbit, TUnitScale { kMux47KbitPerMbit });
}

bool TMux_4OutMul::SetRateMbps(int output, double mbps)
{
    return SetParam(output == 2 ? 1 : 0, ScaleToUnits(mbps, kMux47KbitPerMbit));
}

std::optional<int32_t> TMux_4OutMul::GetTsId(int output)
{
    const auto id = GetParam(output == 2 ? 3 : 2);
    if (!id)
        return std::nullopt;
    // The 32-bit word is taken over as signed and SetTsId casts it back, so 0xFFFFFFFF shows as -1
    // and goes out again unchanged.
    return int32_t(*id);
}

bool TMux_4OutMul::SetTsId(int output, int32_t value)
{
    return SetParam(output == 2 ? 3 : 2, uint32_t(value));
}

ExchangeResult TMux_4OutMul::ReadPidPassTables(Mux47PidPassTables* tables)
{
    return DeviceCall(m_owner, [peer = ModelPeer(), tables] { return ReadMux47PidPassTables(peer, tables); });
}

bool TMux_4OutMul::WritePidPassTables(const Mux47PidPassTables& tables)
{
    // Channel by channel, each only once the device took the one before it.
    const WriteOutcome outcome = DeviceCall(m_owner, [peer = ModelPeer(), &tables] {
        WriteSteps writes;
        // The steps run inside this call, so they may refer to `tables`; ch is copied into each
        // step because the loop variable has moved on by the time Run calls it.
        for (int ch = 1; ch <= kMux47Channels; ++ch)
            writes.Add([&, ch] { return WritePidPassChannel(peer, kMux47Type, ch, tables[std::size_t(ch)]); });
        return writes.Run();
    });
    return ReportWrites(m_owner, Log, QStringLiteral("Send"), outcome);
}

// --- lists and trees -----------------------------------------------------------------------------

void TMux_4OutMul::RefreshInputChannel()
{
    QTreeWidgetItem* node = m_inputTree->currentItem();
    if (!IsChNode(node))
        return;
    const int ch = GetChNo(node);
    if (ch < 1 || ch > kMux47Channels)
        return;
    const ListRead read = DeviceCall(m_owner, [peer = ModelPeer(), ch, timeout = DeviceTimeoutMs(DeviceTimeout::Out4Mux)] {
        ListRead r;
        r.Result = ReadMux47InputList(peer, ch, timeout, &r.List);
        return r;
    });
    PrgTable& table = InTable(ch);
    // The node is cleared further down, so a failed read leaves the programs on show as they were.
    // When the exchange failed, the parser is not called at all.
    if (!read.Result || !ParseMux47PrgList(PrgListFormat, read.List, table)) {
        ShowGetFault();
        return;
    }
    ClearChildNodes(node);
    FillChannelNode(table, node);
    node->setExpanded(true);
}

// `flag` goes out as the fifth byte of the request: SetProgramRoute asks with 1, ModifyProgram
// with 0.
bool TMux_4OutMul::ReadOutputTableInto(int channel, PrgTable& table, int flag)
{
    const ListRead read = DeviceCall(m_owner, [peer = SelectedPeer(m_ip), channel, flag,
                                              timeout = DeviceTimeoutMs(DeviceTimeout::Out4Mux)] {
        ListRead r;
        r.Result = ReadMux47OutputList(peer, channel, flag, timeout, &r.List);
        return r;
    });
    if (!read.Result || !ParseMux47PrgList(PrgListFormat, read.List, table)) {
        ShowGetFault();
        return false;
    }
    return true;
}

bool TMux_4OutMul::ReadOutputTable(int channel, int flag)
{
    if (channel < 1 || channel > kMux47Channels)
        return false;
    return ReadOutputTableInto(channel, OutTable(channel), flag);
}

void TMux_4OutMul::FillChannelNode(const PrgTable& table, QTreeWidgetItem* channelNode)
{
    FillProgramTreeChannel(table, channelNode, m_inputTree, m_outATree, m_outBTree);
}

ExchangeResult TMux_4OutMul::RefreshOutput(QTreeWidget* tree)
{
    // Reports failures through the result alone, so RefreshOutputTree can decide per channel
    // whether to empty the node or stop. The tables are shared, so refreshing one output tree also
    // renews the lists the other one is drawn from.
    return RefreshOutputTree(tree, kMux47Channels, [this](int ch, QTreeWidgetItem* node) {
        const ListRead read = DeviceCall(m_owner, [peer = SelectedPeer(m_ip), ch,
                                                  timeout = DeviceTimeoutMs(DeviceTimeout::Out4Mux)] {
            ListRead r;
            r.Result = ReadMux47OutputList(peer, ch, 0, timeout, &r.List);
            return r;
        });
        if (!read.Result)
            return read.Result;
        // Bytes came but made no list: this is passed on as ShortReply with the received length,
        // so it counts as a failure although the exchange itself succeeded.
        if (!ParseMux47PrgList(PrgListFormat, read.List, OutTable(ch)))
            return ExchangeResult { ExchangeStatus::ShortReply, read.Result.length };
        ClearChildNodes(node);
        FillChannelNode(OutTable(ch), node);
        return read.Result;
    });
}

ExchangeResult TMux_4OutMul::RefreshOutputA() { return RefreshOutput(m_outATree); }
ExchangeResult TMux_4OutMul::RefreshOutputB() { return RefreshOutput(m_outBTree); }

QTreeWidgetItem* TMux_4OutMul::FindInputProgramNode(int channel, int index)
{
    return FindPrgNode(m_inputTree, channel, index);
}

// The format text must take an int and then a UTF-8 string. Index 4, name " News " and output 1
// fill it with 5 and "News-->A".
QString InputProgramText(const PrgInfo& record, int index, int output)
{
    const QString name = PrgName(record).trimmed() + RouteSuffix(output);
    return QString::asprintf(UiTextTable[UT_ProgramFmt].toUtf8().constData(), index + 1, name.toUtf8().constData());
}

void TMux_4OutMul::UpdateInputProgramNode(int channel, int index, int output)
{
    QTreeWidgetItem* node = FindInputProgramNode(channel, index);
    if (!node || channel < 1 || channel > kMux47Channels || index < 0 || index >= kMaxPrograms)
        return;
    // The route comes from the argument and not from the record, whose Selected still holds what
    // the last input list said.
    node->setText(0, InputProgramText(InTable(channel).Items[index], index, output));
    SetNodeImage(node, output > 0 ? kImageRouted : kImageNotRouted);
}

bool TMux_4OutMul::SetProgramRoute(QTreeWidgetItem* node, int output)
{
    if (!node || !node->parent())
        return false;
    const int ch = GetChNo(node->parent());
    const int index = GetPrgIndex(node);
    if (ch < 1 || ch > kMux47Channels || index < 0 || output < 0 || output > 2)
        return false;

    // Tells the two messages apart: ReadFailed shows the get fault, NoPlace and WriteFailed both
    // show the set fault.
    enum class Outcome { Done, ReadFailed, NoPlace, WriteFailed };
    // The device takes the selection table as a whole, so one program is changed by reading the
    // table, setting one entry and writing it back. Reading it afresh each time keeps the routes
    // of the other programs as the device has them.
    const Outcome outcome = DeviceCall(m_owner, [peer = ModelPeer(), selected = SelectedPeer(m_ip), ch, index, output] {
        Mux47RoutingTable table;
        if (!ReadMux47RoutingTable(peer, &table))
            return Outcome::ReadFailed;
        if (!SetMux47Route(&table, ch, index, output))
            return Outcome::NoPlace;
        return WriteMux47RoutingTable(selected, table) ? Outcome::Done : Outcome::WriteFailed;
    });
    if (outcome == Outcome::ReadFailed) {
        ShowGetFault();
        return false;
    }
    if (outcome != Outcome::Done) {
        ShowSetFault();
        return false;
    }

    // From here on the device has taken the route, so the trees may follow. A failure to read the
    // output list below shows its message but still returns true.
    UpdateInputProgramNode(ch, index, output);
    if (output == 0) {
        QTreeWidgetItem* parent = node->parent();
        ClearChildNodes(parent);   // node is gone from here on
        if (ReadOutputTable(ch, 1))
            FillChannelNode(OutTable(ch), parent);
        parent->setExpanded(true);
        return true;
    }
    // A program may have moved from one output to the other, so both channel nodes are emptied and
    // refilled from a single read of the list.
    QTreeWidgetItem* a = FindChNode(m_outATree, ch);
    QTreeWidgetItem* b = FindChNode(m_outBTree, ch);
    for (QTreeWidgetItem* n : { a, b })
        ClearChildNodes(n);
    if (ReadOutputTable(ch, 1)) {
        FillChannelNode(OutTable(ch), a);
        FillChannelNode(OutTable(ch), b);
    }
    for (QTreeWidgetItem* n : { b, a })
        if (n)
            n->setExpanded(true);
    return true;
}

void TMux_4OutMul::SelectTo(int output)
{
    QTreeWidgetItem* node = m_inputTree->currentItem();
    if (!IsPrgNode(node))
        return;
    QTreeWidgetItem* parent = node->parent();
    // Routing to A or B changes only the text and image of input nodes, so this position still
    // holds afterwards. The selection then moves on, and the operator can route a run of programs
    // by repeating the command.
    const int next = parent->indexOfChild(node) + 1;
    if (!SetProgramRoute(node, output))
        return;
    if (next < parent->childCount())
        m_inputTree->setCurrentItem(parent->child(next));
}

void TMux_4OutMul::SelectToA() { SelectTo(1); }
void TMux_4OutMul::SelectToB() { SelectTo(2); }

void TMux_4OutMul::Unselect()
{
    // The program of the output tree the operator went into last; none chosen, nothing.
    QTreeWidgetItem* node = m_outputChoice ? m_outputChoice->Program() : nullptr;
    if (!node)
        return;
    QTreeWidget* tree = node->treeWidget();
    QTreeWidgetItem* parent = node->parent();
    const int at = parent->indexOfChild(node);
    QTreeWidgetItem* neighbour = at + 1 < parent->childCount() ? parent->child(at + 1)
                                 : at > 0                      ? parent->child(at - 1)
                                                               : nullptr;
    // SetProgramRoute deletes and rebuilds the nodes under this parent, so the neighbour is
    // remembered by its program index and not by its pointer. With programs 2, 5 and 7 shown and 5
    // taken off, 7 is selected; with 7 taken off, 5 is.
    const int neighbourIndex = neighbour ? GetPrgIndex(neighbour) : -1;
    if (!SetProgramRoute(node, 0) || neighbourIndex < 0)
        return;
    for (int i = 0; i < parent->childCount(); ++i)
        if (GetPrgIndex(parent->child(i)) == neighbourIndex) {
            tree->setCurrentItem(parent->child(i));
            return;
        }
}

bool TMux_4OutMul::SendModifiedProgram(const PrgInfo& record)
{
    const bool ok = DeviceCall(m_owner, [peer = ModelPeer(), record, format = PrgListFormat] {
        return bool(SendMux47ModifiedProgram(peer, record, format));
    });
    if (!ok)
        ShowSetFault();
    return ok;
}

void TMux_4OutMul::ModifyProgram()
{
    QTreeWidgetItem* node = m_outputChoice ? m_outputChoice->Program() : nullptr;
    if (!node) {
        ShowMessage(m_owner, UiTextTable[UT_PleaseSelectProgramNumber], QString(), MsgIcon::Warning);
        return;
    }
    QTreeWidgetItem* parent = node->parent();
    const int ch = GetChNo(parent);
    const int index = GetPrgIndex(node);
    // The node was drawn from an earlier state of the table, so its index is checked against the
    // current count before it is used.
    if (ch < 1 || ch > kMux47Channels || index < 0 || index >= std::clamp<int>(OutTable(ch).Count, 0, kMaxPrograms))
        return;
    // The dialog works on a copy, so a cancelled edit or a refused send leaves the held list as it
    // was.
    PrgInfo record = OutTable(ch).Items[index];
    if (EditProgramInfoEx(record) != 1)
        return;
    if (!SendModifiedProgram(record))
        return;
    // Kept before the list is read again: if that read gets no answer, the table still holds what
    // the device accepted, although the channel node is left empty.
    OutTable(ch).Items[index] = record;
    ClearChildNodes(parent);
    if (ReadOutputTable(ch, 0))
        FillChannelNode(OutTable(ch), parent);
    parent->setExpanded(true);
}
