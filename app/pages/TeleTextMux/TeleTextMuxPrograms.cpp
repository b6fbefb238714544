// The "CH Parameters " page of the teletext multiplexer tab: input and output program
// lists in the device's list format, the routing of programs into the output, program
// changes and the CA lists of the output channels.
#include "pages/TeleTextMux/TTeleTextMuxTab.h"

#include "DEVFRAME/DeviceTimeouts.h"
#include "ModifyCa/ModifyCaList.h"
#include "ProgramOrderFrame/ProgramInfoDialog.h"
#include "Progress/Progress.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/ProgramTree.h"
#include "z/devinfo.h"
#include "z/devnode.h"
#include "z/segmented.h"
#include "z/uitext.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <vector>

namespace {

// Sets the status thread's probe flag back however the read ends.
class TProbePause {
public:
    explicit TProbePause(std::atomic<bool>* flag) : m_flag(flag)
    {
        if (m_flag)
            *m_flag = false;
    }
    ~TProbePause()
    {
        if (m_flag)
            *m_flag = true;
    }
    TProbePause(const TProbePause&) = delete;
    TProbePause& operator=(const TProbePause&) = delete;

private:
    std::atomic<bool>* m_flag;
};

// One list read: format 0 in one datagram (request `single`), formats 1 and 2 segmented
// (47 43 command channel flag). The reply's bytes, or nothing; `silent` (when given) tells
// that the device did not answer at all.
std::optional<std::vector<uint8_t>> ReadList(const SelectedPeer& peer, uint32_t format,
                                             std::span<const uint8_t> single, uint8_t command, uint8_t channel,
                                             uint8_t flag, int timeoutMs, bool* silent = nullptr)
{
    std::vector<uint8_t> reply(kTeleListRoom);
    ExchangeResult r;
    if (format == kPrgListOneDatagram)
        r = Ask(peer, single, single.first(kTeleListEcho), reply, timeoutMs, 0, TraceMode::Off);
    else if (format == kPrgListSegmented || format == kPrgListService)
        r = ReadSegmentedCh(peer, kTeleGroup, command, flag, channel, reply, timeoutMs);
    else
        return std::nullopt;
    if (silent)
        *silent = NothingCame(r);
    if (!r || r.length < 1)
        return std::nullopt;
    reply.resize(size_t(r.length));
    return reply;
}

} // namespace

bool TTeleTextMuxTab::ReadTeleTextMuxPrograms()
{
    // The first question the device leaves unanswered ends the reading.
    if (!ReadListFormat())
        return false;
    bool silent = false;
    const bool outputs = ReadOutputLists(&silent);
    if (silent)
        return false;
    if (QueryDevVersion)
        QueryDevVersion();
    const ShownDevice shown = ShownDeviceOf(tabMulTelet);
    const auto replies = DeviceCall(tabMulTelet, [peer = Device(), timeout = Timeouts.RefreshList] {
        std::vector<std::vector<uint8_t>> read;
        for (int ch = 1; ch <= kTeleChannels; ++ch) {
            std::vector<uint8_t> reply(kTeleListRoom);
            const ExchangeResult r = ReadSegmentedCmd(peer, kTeleGroup, kTeleRefreshList, uint8_t(ch), reply, timeout);
            if (!r || r.length < 1)
                break;
            reply.resize(size_t(r.length));
            read.push_back(std::move(reply));
        }
        return read;
    });
    for (size_t i = 0; i < replies.size(); ++i) {
        const int ch = int(i) + 1;
        // A list that does not hold together ends the reading like a silent channel.
        if (!DecodeTeleProgramList(kPrgListService, replies[i], &TeleTextInTables()[i], &TeleTextInCaLists()[i]))
            return false;
        m_held->InCaRead[i].MarkReadIf(true, shown);
        QTreeWidgetItem* node = FindChNode(TreeView8, ch);
        ClearChildNodes(node);
        FillChannelProgramNodes(TeleTextInTables()[i], node, kAllPrograms);
        node->setExpanded(true);
    }
    if (replies.size() < size_t(kTeleChannels))
        return false;
    ShowCaEmmList(TeleTextInCaLists()[0], lvInCa);
    return outputs;
}

namespace {

// How long the device-information question waits for its answer.
constexpr int kFormatWaitMs = 200;

// What one channel's Input Ch brought on the worker: the list format the device gave, the
// list (none when it did not come), and whether the device said nothing at all.
struct InputRead {
    uint32_t format = 0;
    std::optional<std::vector<uint8_t>> list;
    bool silent = false;
};

// Input Ch of channel `ch` on the worker: the device's list format (asked `formatAsks`
// times, as the button and its reader each ask it), then the list in that format. Each ends
// a step of the dialog. The first question left unanswered ends the read.
InputRead ReadInputOnWorker(const SelectedPeer& peer, int ch, int formatAsks, int timeoutMs,
                            const ProgressSteps& steps)
{
    InputRead result;
    for (int ask = 0; ask < formatAsks; ++ask) {
        DevInfoAnswer answer;
        result.silent = NothingCame(QueryDevInfo(peer, answer));
        result.format = answer.PrgListFormat();
        if (result.silent)
            return result;
    }
    steps.Done();
    const auto single = TeleInputListCmd(ch);
    result.list = ReadList(peer, result.format, single, kTeleInputList, uint8_t(ch), 0, timeoutMs, &result.silent);
    steps.Done();
    return result;
}

// The dialog's steps of Input Ch of channel `ch`: its format, then its list.
void AddInputSteps(std::vector<ProgressStep>* steps, int ch, int formatAsks, int timeoutMs, const QString& device)
{
    steps->push_back({ QStringLiteral("CH%1: the device's list format. %2").arg(ch).arg(device),
                       formatAsks * kFormatWaitMs });
    steps->push_back({ QStringLiteral("CH%1: the input list. %2").arg(ch).arg(device), timeoutMs });
}

} // namespace

void TTeleTextMuxTab::BitBtn58Click()
{
    const bool answered = ReadListFormat();
    // The channel the operator chose on this device, none on a device not yet worked on.
    QTreeWidgetItem* node = TreeView8->currentItem();
    if (!IsChNode(node) || GetChNo(node) != *m_held->InputChannel) {
        ShowMessage(tabMulTelet, UiTextTable[UT_PleaseSelectChannelNumber], QString(), MsgIcon::Warning);
        return;
    }
    // A device that does not answer its format is not asked for a list.
    SayIfNotRead(answered && ReadInputChannels({ node }, 1, QStringLiteral("Input Ch")));
}

bool TTeleTextMuxTab::ReadInputChannels(const std::vector<QTreeWidgetItem*>& nodes, int formatAsks,
                                        const QString& title)
{
    const int timeout = DeviceTimeoutMs(DeviceTimeout::Out2TextMux);
    const ShownDevice shown = ShownDeviceOf(tabMulTelet);
    std::vector<int> channels;
    std::vector<ProgressStep> steps;
    const QString device = DeviceWaitText(QString::fromStdString(GetSelectedDevIp()));
    for (QTreeWidgetItem* node : nodes) {
        channels.push_back(GetChNo(node));
        AddInputSteps(&steps, channels.back(), formatAsks, timeout, device);
    }
    const auto reads = RunUnderProgress(
        tabMulTelet, title, std::move(steps),
        [peer = Device(), channels, formatAsks, timeout, flag = TeleTextProbeEnabled](const ProgressSteps& done) {
            // The status thread leaves the device alone while its lists travel.
            const TProbePause pause(flag);
            std::vector<InputRead> read;
            for (const int ch : channels) {
                read.push_back(ReadInputOnWorker(peer, ch, formatAsks, timeout, done));
                // A device that does not answer is not asked for the channels after.
                if (read.back().silent)
                    break;
            }
            return read;
        });
    // Channel by channel, as the operator would have chosen each and pressed Input Ch: the
    // tree shows each list that came whole; one that did not keeps the channel as it was.
    bool whole = reads.size() == nodes.size();
    for (size_t i = 0; i < reads.size(); ++i) {
        const int ch = channels[i];
        QTreeWidgetItem* node = nodes[i];
        TreeView8->setCurrentItem(node);
        m_held->ListFormat.Set(reads[i].format);
        PrgTable& table = TeleTextInTables()[size_t(ch - 1)];
        if (!reads[i].list
            || !DecodeTeleProgramList(reads[i].format, *reads[i].list, &table, &TeleTextInCaLists()[size_t(ch - 1)])) {
            whole = false;
            continue;
        }
        m_held->InCaRead[size_t(ch - 1)].MarkReadIf(true, shown);
        ShowInputChannel(ch, node);
    }
    return whole;
}

void TTeleTextMuxTab::ShowInputChannel(int ch, QTreeWidgetItem* node)
{
    ClearChildNodes(node);
    FillChannelProgramNodes(TeleTextInTables()[size_t(ch - 1)], node, kAllPrograms);
    node->setExpanded(true);
    ShowCaEmmList(TeleTextInCaLists()[size_t(ch - 1)], lvInCa);
}

void TTeleTextMuxTab::btnD47WholeRefreshClick()
{
    SayIfNotRead(ReadAllInputChannels());
}

bool TTeleTextMuxTab::ReadAllInputChannels()
{
    if (TreeView8->topLevelItemCount() == 0)
        return true;
    QTreeWidgetItem* root = TreeView8->topLevelItem(0);
    std::vector<QTreeWidgetItem*> nodes;
    for (int i = 0; i < root->childCount(); ++i)
        nodes.push_back(root->child(i));
    // Every channel in turn, as Input Ch reads one (its format asked by the button and by
    // its reader), under one dialog.
    return ReadInputChannels(nodes, 2, QStringLiteral("Input"));
}

bool TTeleTextMuxTab::ReadOutputLists(bool* silent)
{
    const ShownDevice shown = ShownDeviceOf(tabMulTelet);
    const uint32_t format = TeleTextListFormat();
    bool unanswered = false;
    const auto lists = DeviceCall(tabMulTelet, [peer = Device(), format, timeout = Timeouts.OutputList, &unanswered] {
        std::vector<std::vector<uint8_t>> read;
        for (int ch = 1; ch <= kTeleChannels; ++ch) {
            const auto single = TeleOutputListCmd(ch, false);
            auto list = ReadList(peer, format, single, kTeleOutputList, uint8_t(ch), 0, timeout, &unanswered);
            if (!list)
                break;
            read.push_back(std::move(*list));
        }
        return read;
    });
    if (silent)
        *silent = unanswered;
    bool whole = lists.size() == size_t(kTeleChannels);
    for (size_t i = 0; i < lists.size(); ++i) {
        const int ch = int(i) + 1;
        if (!DecodeTeleProgramList(format, lists[i], &TeleTextOutTables()[i], &TeleTextOutCaLists()[i])) {
            whole = false;
            break;
        }
        MarkTableRead(ch, true, shown);
        m_held->OutCaRead[i].MarkReadIf(true, shown);
        QTreeWidgetItem* node = FindChNode(TreeView9, ch);
        ClearChildNodes(node);
        FillChannelProgramNodes(TeleTextOutTables()[i], node, 1);
        node->setExpanded(true);
    }
    m_held->OutFormat.Set(format);
    if (!lists.empty())
        ShowCaEmmList(TeleTextOutCaLists()[lists.size() - 1], lvOutCa);
    return whole;
}

void TTeleTextMuxTab::BitBtn61Click()
{
    SayIfNotRead(ReadListFormat() && ReadOutputLists());
}

void TTeleTextMuxTab::btnD47ChRefreshClick()
{
    // The channel the operator chose on this device.
    QTreeWidgetItem* node = TreeView9->currentItem();
    if (!IsChNode(node) || GetChNo(node) != *m_held->OutputChannel)
        return;
    const int ch = GetChNo(node);
    const ShownDevice shown = ShownDeviceOf(tabMulTelet);
    const auto list = DeviceCall(tabMulTelet, [peer = Device(), ch, timeout = Timeouts.OutputList] {
        const auto single = TeleOutputListCmd(ch, false);
        return ReadList(peer, kPrgListService, single, kTeleOutputList, uint8_t(ch), 0, timeout);
    });
    const size_t i = size_t(ch - 1);
    if (!SayIfNotRead(list
                      && DecodeTeleProgramList(kPrgListService, *list, &TeleTextOutTables()[i],
                                               &TeleTextOutCaLists()[i])))
        return;
    // Read in format 2 whatever the device's format: a selection then waits for " Output".
    MarkTableRead(ch, *m_held->OutFormat == kPrgListService, shown);
    m_held->OutCaRead[i].MarkReadIf(true, shown);
    ClearChildNodes(node);
    FillChannelProgramNodes(TeleTextOutTables()[i], node, 1);
    node->setExpanded(true);
    ShowCaEmmList(TeleTextOutCaLists()[i], lvOutCa);
}

void TTeleTextMuxTab::TreeView8Click()
{
    BitBtn58->setEnabled(false);
    BitBtn57->setEnabled(false);
    QTreeWidgetItem* node = TreeView8->currentItem();
    if (!node)
        return;
    BitBtn58->setEnabled(IsChNode(node));
    BitBtn57->setEnabled(IsPrgNode(node));
    if (const int ch = GetChNoOf(node); ch >= 1 && ch <= kTeleChannels)
        ShowChannelCa(TeleTextInCaLists()[size_t(ch - 1)], m_held->InCaRead[size_t(ch - 1)], lvInCa);
}

void TTeleTextMuxTab::TreeView9Click()
{
    btnD47ChRefresh->setEnabled(false);
    BitBtn59->setEnabled(false);
    BitBtn60->setEnabled(false);
    QTreeWidgetItem* node = TreeView9->currentItem();
    if (!node)
        return;
    btnD47ChRefresh->setEnabled(IsChNode(node));
    BitBtn59->setEnabled(IsPrgNode(node));
    BitBtn60->setEnabled(IsPrgNode(node));
    if (const int ch = GetChNoOf(node); ch >= 1 && ch <= kTeleChannels)
        ShowChannelCa(TeleTextOutCaLists()[size_t(ch - 1)], m_held->OutCaRead[size_t(ch - 1)], lvOutCa);
}

void TTeleTextMuxTab::ShowChannelCa(const CaEmmList& ca, const DeviceReadMark& read, QTreeWidget* list)
{
    // A channel this device's lists never brought shows no CA list, not another device's.
    if (read.ReadFrom(ShownDeviceOf(tabMulTelet)))
        ShowCaEmmList(ca, list);
    else
        list->clear();
}

// --- routing ------------------------------------------------------------------------------

bool TTeleTextMuxTab::SetTeleTextPrgSelected(bool selected, QTreeWidgetItem* node)
{
    if (!IsPrgNode(node)) {
        ShowMessage(tabMulTelet, UiTextTable[UT_PleaseSelectProgramNumber], QString(), MsgIcon::Warning);
        return false;
    }
    QTreeWidget* tree = node->treeWidget();
    SetNodeImage(node, 4);
    const int ch = GetChNo(node->parent());
    const int idx = GetPrgIndex(node);
    const Peer device = Device();
    // The selection carries every channel's row: each must be this device's, read whole, in
    // the format the write takes.
    if (!AllTablesFromDevice(ShownDeviceOf(tabMulTelet)) || *m_held->OutFormat != TeleTextListFormat()) {
        SayReadTheDeviceFirst(tabMulTelet);
        return false;
    }
    std::array<const PrgTable*, kTeleChannels> tables;
    for (int i = 0; i < kTeleChannels; ++i)
        tables[size_t(i)] = &TeleTextOutTables()[size_t(i)];
    const auto request = TeleSelectionWriteCmd(TeleTextListFormat(), tables, ch, idx, selected);
    if (!request) {
        ShowOperationFailed(tabMulTelet);
        return false;
    }
    std::array<uint8_t, 64> reply {};
    const bool taken = bool(Exchange(*request, TeleEcho(*request), reply, Timeouts.SelectionWrite));
    bool done = false;
    if (taken) {
        TeleTextOutTables()[size_t(ch - 1)].Items[idx].Selected = selected ? 1 : 0;
        const auto apply = TeleOutputListCmd(ch, true);
        done = bool(ApplyChannel(device, apply, TeleEcho(apply), reply, Timeouts.Apply, Timeouts.ApplyPause));
    }
    // The device hears of the change whether or not the write came through.
    const auto notice = TelePrgSelectNotice(selected, ch, idx);
    DeviceCall(tabMulTelet, [device, notice] { return SendOnly(device, notice, TraceMode::Off); });
    if (!done) {
        ShowOperationFailed(tabMulTelet);
        return false;
    }
    TreeView9->setCurrentItem(FindChNode(TreeView9, ch));
    QTreeWidgetItem* parent = node->parent();
    const int at = parent->indexOfChild(node);
    QTreeWidgetItem* sibling = at + 1 < parent->childCount() ? parent->child(at + 1)
                               : at > 0                      ? parent->child(at - 1)
                                                             : nullptr;
    const int siblingIdx = sibling ? GetPrgIndex(sibling) : -1;
    BitBtn61Click();
    if (siblingIdx >= 0)
        if (QTreeWidgetItem* again = FindPrgNode(tree, ch, siblingIdx))
            tree->setCurrentItem(again);
    tree->setFocus();
    return true;
}

void TTeleTextMuxTab::BitBtn57Click()
{
    SetTeleTextPrgSelected(true, TreeView8->currentItem());
}

void TTeleTextMuxTab::BitBtn60Click()
{
    QTreeWidgetItem* node = TreeView9->currentItem();
    if (!IsPrgNode(node)) {
        ShowMessage(tabMulTelet, UiTextTable[UT_PleaseSelectProgramNumber], QString(), MsgIcon::Warning);
        return;
    }
    if (QTreeWidgetItem* input = FindPrgNode(TreeView8, GetChNo(node->parent()), GetPrgIndex(node)))
        SetNodeImage(input, 6);
    SetTeleTextPrgSelected(false, node);
}

void TTeleTextMuxTab::BitBtn59Click()
{
    QTreeWidgetItem* node = TreeView9->currentItem();
    if (!IsPrgNode(node)) {
        ShowMessage(tabMulTelet, UiTextTable[UT_PleaseSelectProgramNumber], QString(), MsgIcon::Warning);
        return;
    }
    QTreeWidgetItem* channelNode = node->parent();
    const int ch = GetChNo(channelNode);
    const int idx = GetPrgIndex(node);
    const PrgTable& table = TeleTextOutTables()[size_t(ch - 1)];
    // The change carries the program's fields the dialog does not show.
    if (!TableFromDevice(ch, ShownDeviceOf(tabMulTelet))) {
        SayReadTheDeviceFirst(tabMulTelet);
        return;
    }
    if (idx < 0 || idx >= table.Count) {
        ShowOperationFailed(tabMulTelet);
        return;
    }
    PrgInfo record = table.Items[idx];
    FillProgramInfoRows(AboutBox13, record, false);
    if (ExecModal(AboutBox13) != QDialog::Accepted)
        return;
    if (!ReadProgramInfoRows(AboutBox13, record, false))
        return;
    const auto request = TeleProgramModifyCmd(*m_held->OutFormat, record);
    if (!request) {
        ShowOperationFailed(tabMulTelet);
        return;
    }
    if (!AnsweredWrite(*request, Timeouts.Modify))
        return;
    TreeView9->setCurrentItem(channelNode);
    BitBtn61Click();
}

void TTeleTextMuxTab::btnModifCAClick()
{
    // The channel the operator chose on this device.
    const int ch = *m_held->OutputChannel;
    if (ch < 1 || ch > kTeleChannels)
        return;
    // The list sent replaces the channel's: the rows shown must be this device's.
    if (!RequireRead(tabMulTelet, m_held->OutCaRead[size_t(ch - 1)]))
        return;
    try {
        ModifyCaList(0x47, kTeleGroup, 0x07, Device(), ch, lvOutCa, TeleTextOutCaLists()[size_t(ch - 1)]);
    } catch (const EConvertError& e) {
        ShowConvertError(tabMulTelet, e);
    }
}
