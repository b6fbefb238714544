#include "Partial/Ds3QamModulator/Ds3QamModulatorFrame.h"

#include "platform/gui/EditWidth.h"
#include "DEVFRAME/DevMange.h"
#include "DEVFRAME/RecordExchange.h"
#include "TransparentTransmit/TransparentTransmitFrame.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/RadioGroup.h"
#include "z/uitext.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

RemuxProgramsLabels Ds3Labels()
{
    RemuxProgramsLabels labels;
    labels.InputChannels = { QStringLiteral("DS3 IN"), QStringLiteral("ASI IN 1") };
    labels.OutputChannels = { QStringLiteral("DS3 OUT"), QStringLiteral("ASI OUT 1") };
    labels.PidPassRange = QStringLiteral("1..2");
    return labels;
}

// The page sends the NIT as its editor builds it; the 0x52 page's own variant, which this
// counter would number, is never built here.
int& Ds3NitVersion()
{
    static int version = 0;
    return version;
}

QString PidText(uint16_t pid) { return QString::asprintf("%.4X", unsigned(pid)); }

} // namespace

// --- the PID pass dialog -------------------------------------------------------------------

TfrmDs3QamMulPidPass::TfrmDs3QamMulPidPass(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDs3QamMulPidPass"));
    cbInputCh = Named(new QComboBox(this), "cbInputCh");
    edtOldPid = Named(new QLineEdit(this), "edtOldPid");
    edtNewPid = Named(new QLineEdit(this), "edtNewPid");
    SetWidestText(edtOldPid, QStringLiteral("1FFF"));
    SetWidestText(edtNewPid, QStringLiteral("1FFF"));
    lblInput_chunnel = Named(new QLabel(this), "lblInput_chunnel");
    lblOld_pid = Named(new QLabel(this), "lblOld_pid");
    lblNew_pid = Named(new QLabel(this), "lblNew_pid");
    lblOldPidRange = Named(new QLabel(QStringLiteral("(0x0000..0x1FFF)"), this), "lblOldPidRange");
    lblNewPidRange = Named(new QLabel(QStringLiteral("(0x0000..0x1FFF)"), this), "lblNewPidRange");
    lblInput_chunnel->setBuddy(cbInputCh);
    lblOld_pid->setBuddy(edtOldPid);
    lblNew_pid->setBuddy(edtNewPid);
    OKBtn = Named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    CancelBtn = Named(new QPushButton(QStringLiteral("Cancel"), this), "CancelBtn");
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    auto* grid = new QGridLayout(this);
    grid->addWidget(lblInput_chunnel, 0, 0);
    grid->addWidget(cbInputCh, 0, 1);
    grid->addWidget(lblOld_pid, 1, 0);
    grid->addWidget(edtOldPid, 1, 1);
    grid->addWidget(lblOldPidRange, 1, 2);
    grid->addWidget(lblNew_pid, 2, 0);
    grid->addWidget(edtNewPid, 2, 1);
    grid->addWidget(lblNewPidRange, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    grid->addLayout(buttons, 3, 0, 1, 3);
}

bool EditDs3PidPassEntry(TfrmDs3QamMulPidPass* dialog, TransparentTransmitEntry& entry, TransparentRow row)
{
    dialog->lblInput_chunnel->setText(UiTextTable[UT_InputChannel]);
    dialog->lblOld_pid->setText(UiTextTable[UT_OldPidHex]);
    dialog->lblNew_pid->setText(UiTextTable[UT_NewPidHex]);
    FillStringsFromTable(dialog->cbInputCh, kDs3PidPassInputs, int(std::size(kDs3PidPassInputs)));
    // A row of the list shows its input (none when the list does not know it: it goes back
    // as it came) and its PIDs; a new row shows no input and no PID, for the operator to
    // choose and type.
    const bool listed = row == TransparentRow::Listed;
    dialog->cbInputCh->setCurrentIndex(listed ? IndexOfObject(dialog->cbInputCh, entry.InputChannel) : -1);
    dialog->edtOldPid->setText(listed ? PidText(entry.OldPid) : QString());
    dialog->edtNewPid->setText(listed ? PidText(entry.NewPid) : QString());
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;

    // Only the operator fills the dialog (a read fills the list, not a new row): what is
    // missing is asked of the operator by name. A PID left empty is no PID 0.
    int input = entry.InputChannel;
    int chosen = 0;
    if (!listed) {
        if (!OperatorChoiceOrShow(dialog->cbInputCh, &chosen))
            return false;
        input = dialog->cbInputCh->itemData(chosen).toInt();
    }
    int oldPid = 0;
    int newPid = 0;
    for (auto [edit, pid] : { std::pair { dialog->edtOldPid, &oldPid }, std::pair { dialog->edtNewPid, &newPid } })
        if (!EntryFieldGivenOrAsk(edit) || !EditHexOrShow(edit, pid))
            return false;
    // The dialog offers 0x0000 to 0x1FFF; a larger number is no PID and would reach the
    // device cut to 16 bits.
    if (oldPid < 0 || oldPid > kDs3MaxPid || newPid < 0 || newPid > kDs3MaxPid) {
        ShowMessage(dialog, LangText("PID 必须在 0x0000 到 0x1FFF 之间", "A PID must be from 0x0000 to 0x1FFF"),
                    QString(), MsgIcon::Warning, MsgButtons::Ok);
        return false;
    }
    entry.InputChannel = uint8_t(ChosenCode(dialog->cbInputCh, input));
    entry.OldPid = uint16_t(oldPid);
    entry.NewPid = uint16_t(newPid);
    return true;
}

void ShowDs3PidPassRow(TfmTransparentTransmit*, QTreeWidgetItem* row)
{
    const TransparentTransmitEntry* entry = TransparentEntryOf(row);
    if (!entry)
        return;
    for (int column = 1; column < row->columnCount(); ++column)
        row->setText(column, QString());
    row->setText(0, entry->InputChannel == 1 ? QStringLiteral("ASI") : QStringLiteral("DS3"));
    row->setText(1, QStringLiteral("0x") + PidText(entry->OldPid));
    row->setText(2, QStringLiteral("0x") + PidText(entry->NewPid));
}

// --- the page -----------------------------------------------------------------------------

TfmDs3QamModulator::TfmDs3QamModulator(QWidget* owner)
    : TfmQpskToTransMux(owner, kDs3QamKind, Ds3Labels(), Ds3NitVersion())
{
    setObjectName(QStringLiteral("fmDs3QamModulator"));
    gbInTuner->hide();
    gbInQam->hide();
    cbPutDescriptorUnderTheFirstTSloop->setChecked(false);
    cbPutDescriptorUnderTheFirstTSloop->hide();

    btnSet = btnSetInput;
    btnSet->setObjectName(QStringLiteral("btnSet"));
    lblQamSymbol_rate = lblSymbol_rate;
    lblQamSymbol_rate->setObjectName(QStringLiteral("lblQamSymbol_rate"));
    cbds3Protocol = Named(new QComboBox(tabParameters), "cbds3Protocol");
    lblds3Protocol = Named(new QLabel(tabParameters), "lblds3Protocol");
    lblds3Protocol->setBuddy(cbds3Protocol);
    auto* protocol = new QHBoxLayout;
    protocol->addWidget(lblds3Protocol);
    protocol->addWidget(cbds3Protocol);
    protocol->addStretch();
    auto* page = static_cast<QBoxLayout*>(tabParameters->layout());
    page->insertLayout(2, protocol);

    // The TS id, PID mapping and original network id stand on the parameters tab; the
    // device has no SDT switch.
    pgc->removeTab(pgc->indexOf(tabSystem));
    page->insertWidget(3, tabSystem);
    tabSystem->show();
    gbSDT->hide();
}

void TfmDs3QamModulator::InitFrame()
{
    TfmQpskToTransMux::InitFrame();
    fmTransparentTransmit1->EditEntry = [this](TransparentTransmitEntry& entry) { return EditPidPass(entry); };
    fmTransparentTransmit1->ShowEntry = ShowDs3PidPassRow;
    FillAndChooseFirst(cbds3Protocol, kDs3Protocols);
    pgc->setTabText(pgc->indexOf(tabParameters), QStringLiteral("QAM"));
    lblFreq->setText(UiTextTable[UT_FrequencyMHz]);
    lblQamSymbol_rate->setText(UiTextTable[UT_SymbolRate]);
    rgFreqReverse->setTitle(UiTextTable[UT_FreqReverse]);
    rgNitInsert->setTitle(UiTextTable[UT_NitInsert]);
    lblQamMode->setText(QStringLiteral("Qam Mode"));
    rgEncodeMode->setTitle(QStringLiteral("Encode Mode"));
    lblds3Protocol->setText(QStringLiteral("DS3 Protocol"));
    lblCenterFreqMode->setText(QStringLiteral("IF Setting"));
}

bool TfmDs3QamModulator::EditPidPass(TransparentTransmitEntry& entry)
{
    if (!m_pidPassDialog)
        m_pidPassDialog = new TfrmDs3QamMulPidPass(this);
    // The entry of a row of the list, or one the operator adds with the list's Add.
    return EditDs3PidPassEntry(m_pidPassDialog, entry, TransparentRowEdited());
}

void TfmDs3QamModulator::SetActive(bool active)
{
    ResetShown(active);
    if (!active)
        return;
    // The device is read as soon as it is shown, without a message when it does not
    // answer: it may simply be away, and the operator's own Get says so. A device that
    // gave no answer at all is not asked the rest.
    const ExchangeResult params = ReadParams(false);
    if (params)
        ParamsToControls();
    if (Unanswered(params.status) || Unanswered(ReadSystem(false).status))
        return;
    if (Online)
        Programs().RefreshOutput(true, false);
}

void TfmDs3QamModulator::ShowNoDevice(bool walkBack)
{
    TfmQpskToTransMux::ShowNoDevice(walkBack);
    gbInTuner->hide();
    gbInQam->hide();
    cbds3Protocol->setCurrentIndex(-1);
}

TfmQpskToTransMux::OutputFields TfmDs3QamModulator::Output(Ds3QamParams& p)
{
    return { &p.OutFreq, &p.OutSymbolRate, &p.FreqReverse, &p.RfAtt, &p.QamMode, &p.EncodeMode, &p.CenterFreqMode,
             nullptr };
}

void TfmDs3QamModulator::ParamsToControls()
{
    Ds3QamParams p = m_params;
    OutputToControls(Output(p));
    ShowCode(cbds3Protocol, p.Ds3Protocol);
}

bool TfmDs3QamModulator::ControlsToParams(Ds3QamParams& params)
{
    Ds3QamParams p = params;
    // A field left empty is named: the conversion below would only say that '' is no number.
    for (const QLineEdit* edit : { edtFreq, edtRf, edtSymbol_rate })
        if (!EditFilledOrShow(edit))
            return false;
    if (!ControlsToOutput(Output(p)))
        return false;
    p.Ds3Protocol = uint8_t(ChosenCode(cbds3Protocol, p.Ds3Protocol));
    params = p;
    return true;
}

ExchangeResult TfmDs3QamModulator::ReadParams(bool reportFailure)
{
    struct Read {
        ExchangeResult result;
        Ds3QamParams params;
    };
    const ShownDevice source = ShownDeviceOf(this);
    Read read = DeviceCall(this, [peer = SelectedPeer(DevIp), params = Ds3QamParams(m_params)]() mutable {
        Ds3QamBytes bytes {};
        Read r { RemuxReadParams(peer, kDs3QamKind, bytes), params };
        if (r.result && !DecodeDs3QamParams(bytes, &r.params))
            r.result = ExchangeResult { ExchangeStatus::ShortReply, r.result.length };
        return r;
    });
    if (!read.result) {
        if (reportFailure)
            ShowOperationFailed(this);
        return read.result;
    }
    m_params.TakeRead(read.params, source);
    return read.result;
}

void TfmDs3QamModulator::btnGetInputClick()
{
    const ExchangeResult params = ReadParams();
    if (params)
        ParamsToControls();
    // The values beside the record are read whether or not it came, unless the device
    // gave no answer at all; one failure is told once.
    if (!Unanswered(params.status))
        ReadSystem(bool(params));
}

void TfmDs3QamModulator::btnSetClick()
{
    Ds3QamParams checked = m_params;
    if (!ControlsToParams(checked))
        return;
    if (!m_params.ReadFrom(ShownDeviceOf(this)) && !ReadParams())
        return;
    Ds3QamParams edited = m_params;
    if (!ControlsToParams(edited))
        return;
    m_params.TakeEdited(edited);
    SetRecord(this, m_params, [peer = SelectedPeer(DevIp)](const Ds3QamParams& params) {
        return RemuxWriteParams(peer, kDs3QamKind, EncodeDs3QamParams(params));
    });
}

void TfmDs3QamModulator::TickRecord(std::span<const uint8_t> record)
{
    Ds3QamParams params;
    if (!DecodeDs3QamParams(record, &params))
        return;
    // A poll of the device shown now (one of the device shown before is dropped).
    m_params.TakeRead(params, ShownDeviceOf(this));
    ShowLamps(params.LockFlags);
}

void TfmDs3QamModulator::Timer1Timer()
{
    if (DeviceCallInFlight(this) || DevicePollInFlight(this))
        return;
    // The device is listed under the tree's type code, not under its request byte.
    if (GetDevMange().IsOnline(DevIp, kDs3QamTypeCode))
        MonitorTick();
}
