/*
 * Runs the page of device type 0x79 on top of TfmMul12In2Out, adding the original network id of
 * each output, the EIT switches of twelve channels, the PMT flag and an undo history. A read goes
 * out through DeviceCall and fills the widgets; a Set takes the widgets' values, sends them and
 * calls ConfigurationChanged once the device has answered. The history is a list of snapshot files
 * taken from the device: PushUndoSnapshot adds one, and Step uploads one back and then rereads the
 * page. Since another device may be chosen while a call runs, the snapshot and undo code compares
 * ShownDeviceOf before and after the call.
 */
#include "Partial/Mul12In2Out/D79Frame.h"

#include "platform/gui/EditWidth.h"
#include "Partial/Mul12In2Out/UndoRedo.h"
#include "TwoOutputMux/Mux4OutModel.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/BoxValue.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/devdata.h"
#include "z/devnode.h"
#include "z/program.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <stdexcept>

// The channel boxes take their captions from the consecutive texts CH1 .. CH12.
static_assert(UT_Ch12 == UT_Ch1 + 11);

// Builds the type's own controls on the sheet the base class has made, in rows 2 to 4 of its
// parameter grid. The widgets get object names but no captions here; InitFrame supplies the texts.
TfmD79::TfmD79(QWidget* owner)
    : TfmMul12In2Out(owner, kMul12Kind79)
{
    QWidget* sheet = tbsRemoteParameters;
    // One pass per output: output 1 is channel A in column 0, output 2 is channel B in column 1.
    // The click handlers get the output number, so one pair of methods serves both groups.
    for (int output : { 1, 2 }) {
        const bool a = output == 1;
        auto* group = Named(new QGroupBox(sheet), a ? "gbChAOrg_network_id" : "gbChBOrg_network_id");
        auto* prefix = new QLabel(QStringLiteral("0x"), group);
        auto* edit = Named(new QLineEdit(group), a ? "edtChAOrg_network_id" : "edtChBOrg_network_id");
        prefix->setBuddy(edit);
        SetWidestText(edit, QStringLiteral("FFFF"));
        auto* get = Named(new QPushButton(group), a ? "btnChAOrg_network_idGet" : "btnChBOrg_network_idGet");
        // Channel A's Set button has no btn prefix, in its object name as in its member; code that
        // looks widgets up by name must use it as it stands.
        auto* set = Named(new QPushButton(group), a ? "ChAOrg_network_idSet" : "btnChBOrg_network_idSet");
        auto* row = new QHBoxLayout(group);
        for (QWidget* w : std::initializer_list<QWidget*> { prefix, edit, get, set })
            row->addWidget(w);
        (a ? gbChAOrg_network_id : gbChBOrg_network_id) = group;
        (a ? edtChAOrg_network_id : edtChBOrg_network_id) = edit;
        (a ? btnChAOrg_network_idGet : btnChBOrg_network_idGet) = get;
        (a ? ChAOrg_network_idSet : btnChBOrg_network_idSet) = set;
        ParametersGrid()->addWidget(group, 2, output - 1);
        connect(get, &QPushButton::clicked, this, [this, output] { btnNetworkIdGetClick(output); });
        connect(set, &QPushButton::clicked, this, [this, output] { btnNetworkIdSetClick(output); });
    }
    rgMultiplexing = Named(new QGroupBox(sheet), "rgMultiplexing");
    auto* grid = new QGridLayout(rgMultiplexing);
    // The EIT boxes and the PMT flag are values of the device once read or clicked: as made,
    // or as another device left them, they stand for nothing this one holds.
    for (int ch = 1; ch <= kMul12Channels; ++ch) {
        chkCh[std::size_t(ch - 1)] = Named(new QCheckBox(rgMultiplexing), QStringLiteral("chkCh%1").arg(ch));
        HoldBoxValue(chkCh[std::size_t(ch - 1)]);
        // Six boxes to a row: channel 1 goes to row 0, column 0, channel 7 to row 1, column 0 and
        // channel 12 to row 1, column 5. That leaves column 6 for Get and Set.
        grid->addWidget(chkCh[std::size_t(ch - 1)], (ch - 1) / 6, (ch - 1) % 6);
    }
    btnMulGet = Named(new QPushButton(rgMultiplexing), "btnMulGet");
    btnMulSet = Named(new QPushButton(rgMultiplexing), "btnMulSet");
    grid->addWidget(btnMulGet, 0, 6);
    grid->addWidget(btnMulSet, 1, 6);
    ParametersGrid()->addWidget(rgMultiplexing, 3, 0, 1, 2);
    auto* pmt = new QWidget(sheet);
    chkCA_PMT = Named(new QCheckBox(pmt), "chkCA_PMT");
    HoldBoxValue(chkCA_PMT);
    btnCA_PMT_GET = Named(new QPushButton(pmt), "btnCA_PMT_GET");
    btnCA_PMT_SET = Named(new QPushButton(pmt), "btnCA_PMT_SET");
    auto* row = new QHBoxLayout(pmt);
    for (QWidget* w : std::initializer_list<QWidget*> { chkCA_PMT, btnCA_PMT_GET, btnCA_PMT_SET })
        row->addWidget(w);
    ParametersGrid()->addWidget(pmt, 4, 0, 1, 2);
    connect(btnMulGet, &QPushButton::clicked, this, [this] { btnMulGetClick(); });
    connect(btnMulSet, &QPushButton::clicked, this, [this] { btnMulSetClick(); });
    connect(btnCA_PMT_GET, &QPushButton::clicked, this, [this] { btnCA_PMT_GETClick(); });
    connect(btnCA_PMT_SET, &QPushButton::clicked, this, [this] { btnCA_PMT_SETClick(); });
}

// Sets the captions from the text table and the language pairs, for the base class's widgets as
// well as this page's own. A button added to the page needs a place in one of the two lists below,
// or it stays without this text.
void TfmD79::InitFrame()
{
    TfmMul12In2Out::InitFrame();
    for (QPushButton* b : { btnGet_Output_stream_A, btnGet_Output_stream_B, btnGetStreamId_A, btnGetStreamId_B,
                            btnChASdtInsertGet, btnChBSdtInsertGet, btnChANitInsertGet, btnChBNitInsertGet,
                            btnChAOrg_network_idGet, btnChBOrg_network_idGet, btnMulGet, btnCA_PMT_GET })
        b->setText(UiTextTable[UT_Get]);
    for (QPushButton* b : { btnSet_Output_stream_A, btnSet_Output_stream_B, btnSetStreamId_A, btnSetStreamId_B,
                            btnChASdtInsertSet, btnChBSdtInsertSet, btnChANitInsertSet, btnChBNitInsertSet,
                            ChAOrg_network_idSet, btnChBOrg_network_idSet, btnMulSet, btnCA_PMT_SET })
        b->setText(UiTextTable[UT_Set]);
    const std::pair<QGroupBox*, UiTextId> outputGroups[] = {
        { gbBitRateA, UT_BitRateSp }, { gbSDT_InsertA, UT_Sdt }, { gbTS_IDA, UT_TsId }, { rgChaNitInsert, UT_NitInsert },
        { gbBitRateB, UT_BitRateSp }, { gbSDT_InsertB, UT_Sdt }, { gbTS_IDB, UT_TsId }, { rgChbNitInsert, UT_NitInsert },
    };
    // The parent decides the prefix: a group inside gbChunnelA gets the A channel text, the others
    // the B channel text. The table therefore needs no channel column.
    for (const auto& [group, text] : outputGroups)
        group->setTitle(UiTextTable[group->parentWidget() == gbChunnelA ? UT_AChannel : UT_BChannel] + UiTextTable[text]);
    gbChAOrg_network_id->setTitle(UiTextTable[UT_AChannel] + " " + UiTextTable[UT_OriginalNetworkIdHex]);
    gbChBOrg_network_id->setTitle(UiTextTable[UT_BChannel] + " " + UiTextTable[UT_OriginalNetworkIdHex]);
    lblAPort->setText(UiTextTable[UT_Port]);
    lblBPort->setText(UiTextTable[UT_Port]);
    for (int ch = 1; ch <= kMul12Channels; ++ch)
        chkCh[std::size_t(ch - 1)]->setText(UiTextTable[UiTextId(UT_Ch1 + ch - 1)]);
    chbEnableAIpOut->setText(LangText("A通道IP输出", "A Channel IP Out"));
    chbEnableBIpOut->setText(LangText("B通道IP输出", "B Channel IP Out"));
    chkCA_PMT->setText(LangText("PMT描述符标志", "PMT Descriptor Flag"));
    rgMultiplexing->setTitle(LangText("EIT复用", "EIT Multiplexing"));
}

void TfmD79::FactorySetting()
{
    // Goes through the button, so what is connected to it runs as for a user's click; Qt ignores
    // click() on a disabled button.
    btnGet->click();
}

// --- type 0x79's own values ---------------------------------------------------------------------

ExchangeResult TfmD79::ReadNetworkId(int output)
{
    // The call fills this local by reference, and the edit is touched after it has returned. After
    // a failure the edit keeps its old text.
    uint16_t id = 0;
    const ExchangeResult r = DeviceCall(this, [peer = Selected(), output, &id] {
        return ReadMul12NetworkId(peer, kMul12Kind79.Type, output, &id);
    });
    // Upper-case hex without leading zeros, to match the 0x label before the edit: 255 shows as
    // FF.
    if (r)
        (output == 1 ? edtChAOrg_network_id : edtChBOrg_network_id)->setText(QString::asprintf("%X", unsigned(id)));
    return r;
}

void TfmD79::btnNetworkIdGetClick(int output)
{
    if (!ReadNetworkId(output))
        ShowOperationFailed(this);
}

void TfmD79::btnNetworkIdSetClick(int output)
{
    // An id left empty is no id 0.
    int id = 0;
    if (!EditHexOrShow(output == 1 ? edtChAOrg_network_id : edtChBOrg_network_id, &id,
                       OutputFieldName(output, UiTextTable[UT_OriginalNetworkId])))
        return;
    // The peer and the id are copied into the call before it starts, so a later change of
    // selection or of the edit does not alter what is sent.
    const bool sent = DeviceCall(this, [peer = Selected(), output, id] {
        return bool(WriteMul12NetworkId(peer, kMul12Kind79.Type, output, uint16_t(id)));
    });
    if (!sent) {
        ShowOperationFailed(this);
        return;
    }
    ConfigurationChanged();
}

// Reads the twelve EIT switches in one exchange and returns its result without a message, so that
// the Get button can report a failure while a longer run of reads collects it.
ExchangeResult TfmD79::ReadEit()
{
    // Noted before the call, so that the values are credited to the device that was asked, even if
    // the page shows another when the answer comes.
    const ShownDevice from = ShownDeviceOf(this);
    Mul12Eit eit {};
    const ExchangeResult r = DeviceCall(this, [peer = Selected(), &eit] {
        return ReadMul12Eit(peer, kMul12Kind79.Type, &eit);
    });
    // A failed read leaves the boxes as they were, no values of the device.
    for (int i = 0; i < kMul12Channels; ++i) {
        QCheckBox* box = chkCh[std::size_t(i)];
        // A nonzero byte ticks the box. Forgetting the value on failure matters to btnMulSetClick,
        // which refuses to send boxes that hold no known value.
        if (r)
            ShowBoxRead(box, eit[std::size_t(i)] != 0, from);
        else
            ForgetBoxValue(box);
    }
    return r;
}

void TfmD79::btnMulGetClick()
{
    if (!ReadEit())
        ShowOperationFailed(this);
}

void TfmD79::btnMulSetClick()
{
    // Twelve channels' switches at once: each must be the device's read or the operator's.
    if (!BoxesOrRefuse(chkCh))
        return;
    Mul12Eit eit {};
    // One byte per channel in channel order: with channels 1 and 3 ticked the array begins 1, 0,
    // 1, 0. The device gets the whole array, so changing one switch sends the other eleven again.
    for (int i = 0; i < kMul12Channels; ++i)
        eit[std::size_t(i)] = chkCh[std::size_t(i)]->isChecked() ? 1 : 0;
    const bool sent = DeviceCall(this, [peer = Selected(), eit] {
        return bool(WriteMul12Eit(peer, kMul12Kind79.Type, eit));
    });
    if (!sent) {
        ShowOperationFailed(this);
        return;
    }
    ConfigurationChanged();
}

// Works as ReadEit does, for a single flag: the device is noted first, and a failed read leaves
// the box without a known value.
ExchangeResult TfmD79::ReadPmtFlag()
{
    const ShownDevice from = ShownDeviceOf(this);
    bool on = false;
    const ExchangeResult r = DeviceCall(this, [peer = Selected(), &on] {
        return ReadMul12PmtFlag(peer, kMul12Kind79.Type, &on);
    });
    if (r)
        ShowBoxRead(chkCA_PMT, on, from);
    else
        ForgetBoxValue(chkCA_PMT);
    return r;
}

void TfmD79::btnCA_PMT_GETClick()
{
    if (!ReadPmtFlag())
        ShowOperationFailed(this);
}

void TfmD79::btnCA_PMT_SETClick()
{
    // The flag must have been read or clicked before it may be sent; an untouched box would
    // otherwise go out as off.
    if (!BoxesOrRefuse({ chkCA_PMT }))
        return;
    const bool sent = DeviceCall(this, [peer = Selected(), on = chkCA_PMT->isChecked()] {
        return bool(WriteMul12PmtFlag(peer, kMul12Kind79.Type, on));
    });
    if (!sent) {
        ShowOperationFailed(this);
        return;
    }
    ConfigurationChanged();
}

// --- what differs from the 0x60 page ---------------------------------------------------------------

void TfmD79::btnRefreshInputClick()
{
    TfmMul12In2Out::btnRefreshInputClick();
    // The entry is written after the base class's refresh has returned, whatever came of it. A
    // page without a main window skips the log.
    if (MainInterface)
        MainInterface->AddLogEntry(0, QString::fromLatin1(DevIp), kD79TypeCode, QStringLiteral("RefreshInput"));
}

// Adds a step to the base class's read: the two click handlers are called by hand, because Qt does
// not emit clicked() when code changes a box. They run after a failed read too, and the result
// returned is that of the read.
ExchangeResult TfmD79::ReadIpOutputs()
{
    const ExchangeResult r = TfmMul12In2Out::ReadIpOutputs();
    chbEnableAIpOutClick();
    chbEnableBIpOutClick();
    return r;
}

// The base class's reads come first, then this type's own. Both use the same run, so its Failed
// flag covers the two sets together.
void TfmD79::ReadParameters(TReadRun& run)
{
    TfmMul12In2Out::ReadParameters(run);
    RunReads({ [this] { return ReadNetworkId(1); }, [this] { return ReadNetworkId(2); }, [this] { return ReadEit(); } },
             run);
}

// Rereads both output program trees and the settings of the two outputs, then the PMT flag, the
// EIT switches and the transparent list. It shows no message itself: the caller decides what to do
// with the run.
void TfmD79::RefreshAll(TReadRun& run)
{
    RunReads({ [this] { return RefreshOutput(tvOut1Program); }, [this] { return RefreshOutput(tvOut2Program); },
               [this] { return ReadIpOutputs(); }, [this] { return ReadRate(1); }, [this] { return ReadTsId(1); },
               [this] { return ReadSdt(1); }, [this] { return ReadNit(1); }, [this] { return ReadRate(2); },
               [this] { return ReadTsId(2); }, [this] { return ReadSdt(2); }, [this] { return ReadPmtFlag(); },
               [this] { return ReadEit(); }, [this] { return ReadTransparentList(); } },
             run);
}

// The version with a message: the reads share one run, so several failures lead to one fault
// message at the end instead of one each.
void TfmD79::RefreshAll()
{
    TReadRun run;
    RefreshAll(run);
    if (run.Failed)
        ShowServerGetFault(this);
}

// Takes the first snapshot before the page is read, which gives the history a starting state. The
// run's Failed flag is left unread on purpose. If merely the snapshot file could not be made,
// PushUndoSnapshot returns true and the reads still go ahead, since that says nothing against the
// device.
void TfmD79::ActivatedOnline()
{
    // Read without a word. A device that gave no snapshot is not asked for the rest: a
    // silent one would hold the page for every list in turn.
    if (!PushUndoSnapshot(SnapshotAfter::Activation))
        return;
    TReadRun run;
    RefreshAll(run);
}

// --- undo and redo ------------------------------------------------------------------------------------

TfmD79::THistory::THistory(TfmD79* page)
    : HeldForDevice(page)
    , m_page(page)
{
}

// Defined here, where UndoRedo.h has made TUndoRedo a complete type, as destroying the list
// requires.
TfmD79::THistory::~THistory() = default;

// Creates the list on first use. Callers that just want to look use List() and test for null, so
// asking whether undo is possible makes no list.
TUndoRedo& TfmD79::THistory::Made()
{
    if (!m_list)
        m_list = std::make_unique<TUndoRedo>();
    return *m_list;
}

void TfmD79::THistory::ForgetDevice()
{
    // With no list there was nothing to undo, so the window's buttons need no notice.
    if (!m_list)
        return;
    // The list must go before the window is told: the window asks CanUndo and CanRedo in answer,
    // and would otherwise still find the old entries.
    m_list.reset();
    // The window enabled its buttons from this history: they follow it, now empty (the
    // three codes all make them follow CanUndo and CanRedo).
    if (TMainInterface* window = m_page->GetMainInterface())
        window->FrameNotify(m_page, kNotifyUndone, 0);
}

namespace {

// A snapshot that did not come after a change: the change stands (or, for a Set nobody
// answered, went out), only its step back is missing.
void SayHistoryNotTaken(QWidget* page, TfmD79::SnapshotAfter after, const QString& why)
{
    const QString change = after == TfmD79::SnapshotAfter::UnansweredSet
        ? LangText("设置已发送到设备，但未记入撤销历史：", "The setting was sent to the device, but not to the undo history: ")
        : LangText("设置已写入设备，但未记入撤销历史：", "The setting was written to the device, but not to the undo history: ");
    ShowMessage(page, change + why, QString(), MsgIcon::Warning);
}

// A Set nobody answered, then no snapshot either: nothing says the device took the setting.
void SayUnansweredSetMayNotBeTaken(QWidget* page)
{
    ShowMessage(page,
                LangText("设置已发送，但设备未按请求发送配置快照：设备可能未接受该设置。撤销历史中没有此项。",
                         "The setting was sent, but the device sent no snapshot of its configuration when asked: "
                         "it may not have taken the setting. The undo history has no entry for it."),
                QString(), MsgIcon::Warning);
}

} // namespace

// Saves the device's configuration to a new file and lists it in the history. False means that the
// device sent no snapshot or that the page now shows another device; ActivatedOnline stops on it.
// An offline device and a file that could not be made or written both return true, as they do not
// show a silent device. After an activation nothing is said in any of these cases.
bool TfmD79::PushUndoSnapshot(SnapshotAfter after)
{
    if (!IsDeviceOnline())
        return true;
    const bool quiet = after == SnapshotAfter::Activation;
    const ShownDevice shown = ShownDeviceOf(this);
    // The list is not kept in a reference across the call below: ForgetDevice may destroy it
    // meanwhile. Made() is asked again when the entry is pushed.
    const QString name = m_history.Made().NewSnapshotName();
    if (name.isEmpty()) {
        if (!quiet)
            SayHistoryNotTaken(this, after, LangText("无法建立快照文件。", "no snapshot file could be made."));
        return true;
    }
    const SelectedPeer peer = Selected();
    QString fileError;
    const int got = DeviceCall(this, [name, peer, &fileError] { return SaveDeviceDataToFile(name, peer, &fileError); });
    // The page may have forgotten its device while the snapshot came (another device was
    // chosen): the snapshot belongs to no history the page now holds, and nothing is said.
    if (ShownDeviceOf(this) != shown)
        return false;
    // A snapshot that did not come has nothing to go back to: it is not listed.
    if (!fileError.isEmpty()) {
        if (!quiet)
            SayHistoryNotTaken(this, after, fileError);
        return true;
    }
    if (got <= 0) {
        if (after == SnapshotAfter::UnansweredSet)
            SayUnansweredSetMayNotBeTaken(this);
        else if (!quiet)
            SayHistoryNotTaken(this, after,
                               LangText("设备未发送其配置快照。", "the device sent no snapshot of its configuration."));
        return false;
    }
    // The entry carries the address it was read from; CanUndo, CanRedo and Step look entries up by
    // address and port. It is pushed before the window is notified, so the window finds it when it
    // asks.
    m_history.Made().Push({ name, peer.ip, peer.port });
    if (MainInterface)
        MainInterface->FrameNotify(this, kNotifySnapshotTaken, 0);
    return true;
}

// Looks without moving the cursor. With no list yet, or no entry for the selected address and
// port, the answer is false.
bool TfmD79::CanUndo()
{
    const TUndoRedo* history = m_history.List();
    return history && history->PeekUndo(GetSelectedDevIp(), GetSelectedDevPort());
}

bool TfmD79::CanRedo()
{
    const TUndoRedo* history = m_history.List();
    return history && history->PeekRedo(GetSelectedDevIp(), GetSelectedDevPort());
}

// Does one undo (back) or redo in three stages: peek at the entry, upload its file, then move the
// cursor. Moving it first would leave the history a step away from the device's real state
// whenever the upload failed.
void TfmD79::Step(bool back)
{
    if (!IsDeviceOnline()) {
        ShowMessage(this, LangText("设备离线，未发送任何内容。", "The device is offline: nothing was sent."), QString(),
                    MsgIcon::Warning);
        return;
    }
    const SelectedPeer peer = Selected();
    const ShownDevice shown = ShownDeviceOf(this);
    // Only a step of the history this page took of the device shown, in this showing.
    std::optional<TUndoEntry> entry;
    if (const TUndoRedo* history = m_history.List())
        entry = back ? history->PeekUndo(peer.ip, peer.port) : history->PeekRedo(peer.ip, peer.port);
    if (!entry) {
        ShowMessage(this,
                    back ? LangText("此设备没有可撤销的操作。", "Nothing to undo on this device.")
                         : LangText("此设备没有可重做的操作。", "Nothing to redo on this device."),
                    QString(), MsgIcon::Warning);
        return;
    }
    QString fileError;
    // The upload goes to the address stored with the snapshot, not to whatever is selected by the
    // time it runs.
    const Peer target { entry->Ip, entry->Port };
    const bool sent = DeviceCall(this, [file = entry->File, target, &fileError] {
        return UploadFileToDevice(file, target, &fileError);
    });
    // The cursor moves only when the device took the snapshot, and only in the history
    // it was taken from.
    if (!sent) {
        // A text in fileError means the file itself was the trouble and is shown as it is; without
        // one the general failure message appears.
        if (!fileError.isEmpty())
            ShowMessage(this, fileError, QString(), MsgIcon::Error);
        else
            ShowOperationFailed(this);
        return;
    }
    // The device shown has changed during the upload: the list now held is not the one the entry
    // came from, so no cursor moves and the page is not reread.
    if (ShownDeviceOf(this) != shown)
        return;
    TUndoRedo& list = m_history.Made();
    back ? list.Undo(peer.ip, peer.port) : list.Redo(peer.ip, peer.port);
    if (MainInterface)
        MainInterface->FrameNotify(this, back ? kNotifyUndone : kNotifyRedone, 0);
    // The upload changed the device, not the widgets, so the page is read again to show the
    // restored settings.
    RefreshAll();
}

void TfmD79::Undo()
{
    Step(true);
}

void TfmD79::Redo()
{
    Step(false);
}
