/*
 * Builds and runs the page of a device with two QPSK tuners on top of the 0x52 page's class, which
 * supplies the output, NIT and filter parts. The constructor adds the tuner groups and InitFrame
 * fills and binds their controls. Data from the device goes through ReadRecord into m_params and
 * from there to the controls. Set goes the other way: ControlsToRecord lays the controls over a
 * copy of m_params, which is then stored and sent. Tuner and Output let the same code serve both
 * tuners and both directions.
 */
#include "Partial/D85/D85Frame.h"

#include "platform/gui/EditWidth.h"
#include "DEVFRAME/RecordExchange.h"
#include "Remux/RemuxNit.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/RadioGroup.h"
#include "z/ctrls/Validators.h"
#include "z/uitext.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// A free function because its result is an argument to the base constructor, which runs before the
// page's own members exist.
RemuxProgramsLabels D85Labels()
{
    // The output tree names its channels as the inputs they come from.
    const QStringList channels = { QStringLiteral("QPSK IN 1"), QStringLiteral("ASI  IN 1"),
                                   QStringLiteral("QPSK IN 2"), QStringLiteral("ASI  IN 2") };
    RemuxProgramsLabels labels;
    labels.InputChannels = channels;
    labels.OutputChannels = channels;
    labels.PidPassRange = QStringLiteral("1..3");
    return labels;
}

} // namespace

// Returned by reference, so the page's base and BuildD85Nit work on one version number. It is
// shared by all pages of this class and lasts until the program ends.
int& D85NitVersion()
{
    static int version = 0;
    return version;
}

int BuildD85Nit(TfmRemuxNit* editor, uint8_t* out) { return BuildRemuxNit(editor, D85NitVersion(), out); }

TfmD85::TfmD85(QWidget* owner)
    : TfmQpskToTransMux(owner, kD85Kind, D85Labels(), D85NitVersion())
{
    setObjectName(QStringLiteral("fmD85"));

    // The two tuners take the place of the 0x52 page's input variants.
    gbInTuner->hide();
    gbInQam->hide();
    // Both tuners get the same controls, with object names that differ only in the index:
    // edtTuner0Freq1 and edtTuner1Freq1.
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i);
        // Yields a temporary byte array. The constData pointers taken from it below are valid only
        // to the end of their statement.
        auto name = [&n](const char* head, const char* tail) {
            return (QLatin1String(head) + n + QLatin1String(tail)).toLatin1();
        };
        auto* box = Named(new QGroupBox(tabParameters), name("gbTuner", "").constData());
        auto* satellite = Named(new QLineEdit(box), name("edtTuner", "Freq1").constData());
        auto* lnb = Named(new QLineEdit(box), name("edtTuner", "Freq2").constData());
        auto* symbolRate = Named(new QLineEdit(box), name("edtTuner", "SymbolRate").constData());
        // Whole MHz of a Ku-band satellite and its LNB, the symbol rate in ksym/s.
        SetWidestText(satellite, QStringLiteral("99999"));
        SetWidestText(lnb, QStringLiteral("99999"));
        SetWidestText(symbolRate, QStringLiteral("44.999"));
        auto* polarisation = Named(new TRadioGroup(box), name("rbTuner", "VolLnb").constData());
        polarisation->setTitle(QStringLiteral("LNB"));
        auto* tone = Named(new TRadioGroup(box), name("rgTuner", "22KHz").constData());
        tone->setTitle(QStringLiteral("22KHz"));
        auto label = [box](const QByteArray& objectName, const char* text, QWidget* buddy) {
            auto* l = Named(new QLabel(QString::fromLatin1(text), box), objectName.constData());
            l->setBuddy(buddy);
            return l;
        };
        // Labels and edits are listed in the same order, since the grid pairs them by row and the
        // label members are assigned by index.
        QLabel* const labels[] = { label(name("lblTuner", "Freq1"), "Satellite Freq. (MHz)", satellite),
                                   label(name("lblTuner", "Freq2"), "LNB Freq (MHz)", lnb),
                                   label(name("lblTuner", "SymbolRate"), "Symbol Rate (Msps)", symbolRate) };
        QLineEdit* const edits[] = { satellite, lnb, symbolRate };
        auto* grid = new QGridLayout(box);
        for (int row = 0; row < 3; ++row) {
            grid->addWidget(labels[row], row, 0);
            grid->addWidget(edits[row], row, 1);
        }
        grid->addWidget(polarisation, 3, 0);
        grid->addWidget(tone, 3, 1);
        (i == 0 ? gbTuner0 : gbTuner1) = box;
        (i == 0 ? lblTuner0Freq1 : lblTuner1Freq1) = labels[0];
        (i == 0 ? lblTuner0Freq2 : lblTuner1Freq2) = labels[1];
        (i == 0 ? lblTuner0SymbolRate : lblTuner1SymbolRate) = labels[2];
        (i == 0 ? edtTuner0Freq1 : edtTuner1Freq1) = satellite;
        (i == 0 ? edtTuner0Freq2 : edtTuner1Freq2) = lnb;
        (i == 0 ? edtTuner0SymbolRate : edtTuner1SymbolRate) = symbolRate;
        (i == 0 ? rbTuner0VolLnb : rbTuner1VolLnb) = polarisation;
        (i == 0 ? rgTuner022KHz : rgTuner122KHz) = tone;
    }
    auto* tuners = new QHBoxLayout;
    tuners->addWidget(gbTuner0);
    tuners->addWidget(gbTuner1);
    // Index 0 puts the tuners above what the base class laid out. The cast relies on the base
    // constructor having given tabParameters a box layout.
    static_cast<QBoxLayout*>(tabParameters->layout())->insertLayout(0, tuners);

    // These four captions follow the channel order of D85Labels; change both together.
    lblASI1->setText(QStringLiteral("QPSK IN 1"));
    lblASI2->setText(QStringLiteral("ASI  IN 1"));
    lblQPSK3->setText(QStringLiteral("QPSK IN 2"));
    lblASI3->setText(QStringLiteral("ASI  IN 2"));
}

// Index 0 is the first tuner and any other value the second. The struct holds pointers to the
// page's controls, so writing through it changes the page itself.
TfmD85::TunerControls TfmD85::Tuner(int i) const
{
    if (i == 0)
        return { edtTuner0Freq1, edtTuner0Freq2, edtTuner0SymbolRate, rbTuner0VolLnb, rgTuner022KHz };
    return { edtTuner1Freq1, edtTuner1Freq2, edtTuner1SymbolRate, rbTuner1VolLnb, rgTuner122KHz };
}

void TfmD85::InitFrame()
{
    // The base runs first so that the captions set below replace its own.
    TfmQpskToTransMux::InitFrame();
    pgc->setTabText(pgc->indexOf(tabSystem), UiTextTable[UT_Parameters]);
    btnGetOrgSdt->setText(LangText("获取原始 SI", "Get Original SI"));
    btnPsiEdit->setText(LangText("SI 编辑", "SI Edit"));
    cbPatIns->setText(LangText("插入 PAT", "Pat Insert"));
    cbPmtIns->setText(LangText("插入 PMT", "Pmt Insert"));
    cbSdtIns->setText(LangText("插入 SDT", "Sdt Insert"));
    // Qt takes a single & in a tab caption as a shortcut mark; the doubled one shows as one &.
    pgc->setTabText(pgc->indexOf(tabParameters), LangText("QPSK && QAM 参数", "QPSK && QAM"));
    pgc->setTabText(pgc->indexOf(tabNitParameters), LangText("NIT 参数", "Nit Parameters"));
    pgc->setTabText(pgc->indexOf(tabPidFilter), LangText("PID 过滤", "Pid Filter"));
    lblQamMode->setText(LangText("QAM 模式", "Qam Mode"));
    rgEncodeMode->setTitle(LangText("编码模式", "Encode Mode"));
    gbTuner0->setTitle(LangText("调谐器 1", "Tuner 1"));
    gbTuner1->setTitle(LangText("调谐器 2", "Tuner 2"));
    // The radio groups get their choices here, so this must have run before RecordToControls can
    // show a code in them.
    for (int i = 0; i < 2; ++i) {
        const TunerControls t = Tuner(i);
        FillAndChooseFirst(t.Polarisation, kRemuxLnbPolarisation);
        FillAndChooseFirst(t.Tone22k, kRemux22KHz);
        SetNumberOnly(t.Satellite);
        SetNumberOnly(t.Lnb);
        BindKeyPress(t.SymbolRate, [this](QObject* sender, char& key) { FloatDataKeyPress(sender, key); });
    }
    BindExit(edtTuner0SymbolRate, [this](QObject*) { edtTuner0SymbolRateExit(); });
    BindExit(edtTuner1SymbolRate, [this](QObject*) { edtTuner1SymbolRateExit(); });
}

void TfmD85::SetActive(bool active)
{
    // Runs on activation and deactivation alike, and before the read, so the reset cannot discard
    // a record that has just arrived.
    ResetShown(active);
    // The device is read as soon as it is shown. One that does not answer leaves the page
    // empty without a message: it may simply be away, and the operator's own Get says so.
    if (active && ReadRecord(false))
        RecordToControls();
}

void TfmD85::ShowNoDevice(bool walkBack)
{
    // The base goes first, so whatever it does to the two unused input groups, they end up hidden.
    TfmQpskToTransMux::ShowNoDevice(walkBack);
    gbInTuner->hide();
    gbInQam->hide();
    for (int i = 0; i < 2; ++i) {
        const TunerControls t = Tuner(i);
        for (QLineEdit* edit : { t.Satellite, t.Lnb, t.SymbolRate })
            edit->clear();
        // Index -1 leaves no button chosen, so an absent device shows no setting.
        t.Polarisation->SetItemIndex(-1);
        t.Tone22k->SetItemIndex(-1);
    }
}

TfmQpskToTransMux::OutputFields TfmD85::Output(D85Params& p)
{
    // These point into p, so p must outlive the result. Through them the base class can read or
    // write the output fields without knowing D85Params.
    return { &p.OutFreq, &p.OutSymbolRate, &p.FreqReverse, &p.RfAtt, &p.QamMode, &p.EncodeMode, &p.CenterFreqMode,
             &p.NitInsert };
}

void TfmD85::RecordToControls()
{
    // A copy, because Output needs a record it may modify; showing the values leaves m_params
    // alone.
    D85Params p = m_params;
    for (int i = 0; i < 2; ++i) {
        const TunerControls t = Tuner(i);
        const D85Tuner& f = p.Tuner[i];
        t.Satellite->setText(QString::number(f.Satellite));
        t.Lnb->setText(QString::number(f.Lnb));
        t.SymbolRate->setText(ShowUnits(f.SymbolRate, kRemuxSymbolRateScale));
        ShowCode(t.Polarisation, f.LnbPolarisation);
        ShowCode(t.Tone22k, f.Tone22k);
    }
    OutputToControls(Output(p));
}

bool TfmD85::ControlsToRecord(D85Params& record)
{
    // Work happens on a copy that starts from the caller's record. Fields without a control keep
    // their values, and a failed check leaves the caller's record as it was.
    D85Params p = record;
    // A field left empty is named (each tuner's by its group): the reads below would only
    // say that '' is no number.
    for (int i = 0; i < 2; ++i) {
        const TunerControls t = Tuner(i);
        D85Tuner& f = p.Tuner[i];
        // The order matters: both edits must be filled before ReadTunerOrShow takes the pair, and
        // the first failure ends the method, so later fields raise no further messages.
        if (!EditFilledOrShow(t.Satellite, GroupedFieldName(t.Satellite))
            || !EditFilledOrShow(t.Lnb, GroupedFieldName(t.Lnb)) || !ReadTunerOrShow(t.Satellite, t.Lnb, &f.Satellite, &f.Lnb))
            return false;
    }
    // A second loop, so the frequencies of both tuners are checked before either symbol rate. An
    // empty LNB field of tuner 2 is reported before a bad symbol rate of tuner 1.
    for (int i = 0; i < 2; ++i) {
        const TunerControls t = Tuner(i);
        D85Tuner& f = p.Tuner[i];
        if (!EditUnitsOrShow(t.SymbolRate, kRemuxSymbolRateScale, &f.SymbolRate, GroupedFieldName(t.SymbolRate)))
            return false;
        f.LnbPolarisation = uint8_t(ChosenCode(t.Polarisation, f.LnbPolarisation));
        f.Tone22k = uint8_t(ChosenCode(t.Tone22k, f.Tone22k));
    }
    for (const QLineEdit* edit : { edtFreq, edtRf, edtSymbol_rate })
        if (!EditFilledOrShow(edit))
            return false;
    // Writes through the pointers from Output, so the values land in p. It comes after the loop
    // above, which has already named an empty output field.
    if (!ControlsToOutput(Output(p)))
        return false;
    record = p;
    return true;
}

bool TfmD85::ReadRecord(bool reportFailure)
{
    // The peer is captured by value when the lambda is made, so the read uses the address selected
    // at that moment. It counts as successful only if the exchange and the decoding both succeed.
    const bool read = GetRecord(this, m_params, [peer = SelectedPeer(DevIp)](D85Params* params) {
        D85Bytes bytes {};
        return RemuxReadParams(peer, kD85Kind, bytes) && DecodeD85Params(bytes, params);
    }, reportFailure);
    return read;
}

void TfmD85::btnGetInputClick()
{
    if (ReadRecord())
        RecordToControls();
}

void TfmD85::btnSetInputClick()
{
    // The controls are checked before anything goes out. The lock flags and the bytes no
    // control owns travel as the device gave them: the record is read first unless a Get
    // of this device since the activation brought it.
    D85Params checked = m_params;
    // This pass only validates and its result is dropped. Bad input therefore stops the Set before
    // the device is contacted.
    if (!ControlsToRecord(checked))
        return;
    // ReadRecord runs only if m_params does not come from the shown device. It does not refill the
    // controls, so what the operator typed survives the read.
    if (!m_params.ReadFrom(ShownDeviceOf(this)) && !ReadRecord())
        return;
    // Taken anew because the read may have replaced m_params. Sending the earlier copy would
    // return outdated bytes for the fields no control owns.
    D85Params edited = m_params;
    if (!ControlsToRecord(edited))
        return;
    // The edit is stored before sending, since SetRecord is given m_params and not the local copy.
    m_params.TakeEdited(edited);
    SetRecord(this, m_params, [peer = SelectedPeer(DevIp)](const D85Params& params) {
        return RemuxWriteParams(peer, kD85Kind, EncodeD85Params(params));
    });
}

void TfmD85::edtTuner0SymbolRateExit() { TunerSymbolRateExit(edtTuner0SymbolRate); }

void TfmD85::edtTuner1SymbolRateExit() { TunerSymbolRateExit(edtTuner1SymbolRate); }

// Shared by both exit handlers, so the two tuners keep the same limits and step.
void TfmD85::TunerSymbolRateExit(QLineEdit* edit)
{
    ClampTypedFloatEdit(edit, kRemuxTunerSymbolRateMin, kRemuxTunerSymbolRateMax, kRemuxTunerSymbolRateStep);
}

void TfmD85::TickRecord(std::span<const uint8_t> record)
{
    // Decoded into a local record of which only the lock flags are used. A periodic update thus
    // changes neither m_params nor fields being edited, and a record that does not decode leaves
    // the lamps as they are.
    D85Params lamps;
    if (DecodeD85Params(record, &lamps))
        ShowLamps(lamps.LockFlags);
}
