/*
 * Builds and runs the page of one re-multiplexer: program trees, tuner or QAM input and QAM output
 * settings, system identifiers, NIT, pass-through table, program order and monitor. The parameter
 * record travels from the device on a worker into m_params, from there to the controls, and back
 * through ControlsInto and the encoder when the operator sets it. Two input variants give the
 * first fields of the record different meanings, so each read also asks the device which one it
 * has. InitFrame fills lists and captions after construction; activation clears the page before it
 * reads. Programs and system settings are delegated to m_programs and m_system.
 */
#include "Remux/QpskToTransMuxFrame.h"

#include "DEVFRAME/DeviceTimeouts.h"
#include "DEVFRAME/RecordExchange.h"
#include "Monitor1Out/OutputMonitorFrame.h"
#include "Remux/RemuxNit.h"
#include "PidFilterFrame/PidFilterFrame.h"
#include "ProgramOrderFrame/program_order_frame.h"
#include "PsiEditor/PsiEditor.h"
#include "TransparentTransmit/TransparentTransmitFrame.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/EditWidth.h"
#include "platform/gui/ShownDevice.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/ProgramTree.h"
#include "z/ctrls/RadioGroup.h"
#include "z/ctrls/StatusLamp.h"
#include "z/ctrls/Validators.h"
#include "z/devinfo.h"
#include "z/uitext.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace {

// The button has no caption yet; InitFrame or the frame's own localising gives it one.
QPushButton* Button(QWidget* parent, const char* name) { return Named(new QPushButton(parent), name); }

// With the header hidden nothing on screen names the tree, so the accessible name is what tells a
// screen reader which of the two program trees it is on.
QTreeWidget* Tree(QWidget* parent, const char* name, const QString& accessible)
{
    auto* tree = Named(new QTreeWidget(parent), name);
    tree->setHeaderHidden(true);
    tree->setAccessibleName(accessible);
    return tree;
}

// A flat two-column table made from a tree widget: without root decoration the rows show no
// expander and line up with the headers.
QTreeWidget* CaList(QWidget* parent, const char* name, const QString& accessible)
{
    auto* list = Named(new QTreeWidget(parent), name);
    list->setColumnCount(2);
    list->setHeaderLabels({ QStringLiteral("EMM PID"), QStringLiteral("CA System ID") });
    list->setRootIsDecorated(false);
    list->setAccessibleName(accessible);
    return list;
}

// The label takes its buddy at once, so the field has to be built before its label; that is why
// every edit and list below comes first. An empty text is filled in by InitFrame.
QLabel* Label(QWidget* parent, const char* name, const QString& text, QWidget* buddy)
{
    auto* label = Named(new QLabel(text, parent), name);
    label->setBuddy(buddy);
    return label;
}

void SetLamp(TYesNoShape* lamp, bool on)
{
    lamp->SetBrushColor(on ? QColor(0x00, 0xFF, 0x00) : QColor(Qt::red));
}

// The "In Qam" variant: the record read and the sub-type of the device information.
struct ParamsRead {
    // Outcome of reading the parameter record; it also counts as success when the record was not
    // asked for.
    ExchangeResult record;
    // Outcome of the device information query; it stays as made when the record read failed first.
    ExchangeResult info;
    // The raw record, all zero when it was not asked for; it is decoded back on the user-interface
    // thread.
    QpskToTransMuxBytes bytes {};
    // Means something only when info succeeded, since it is worked out from the answer of that
    // query.
    bool inQam = false;
};

// Runs on the worker, so it works from copied peers and touches no widget. It makes up to two
// exchanges, the record and then the device information, and hands both outcomes back for
// ReadVariant to judge.
ParamsRead ReadParamsAndVariant(const SelectedPeer& selected, const Peer& own, bool withRecord)
{
    ParamsRead r;
    // Without the record a ready-made success stands in for the exchange, so the check below and
    // the one in ReadVariant need no special case.
    r.record = withRecord ? RemuxReadParams(selected, kQpskToTransMuxKind, r.bytes) : ExchangeResult { ExchangeStatus::Sent, 0 };
    // A device that failed the first exchange is not asked a second time, which spares the
    // operator another wait.
    if (!r.record)
        return r;
    DevInfoAnswer answer;
    r.info = QueryDevInfo(own, answer);
    // Worked out even if the query failed; the caller has to look at info before it uses the flag.
    r.inQam = answer.SubType() == kQpskToTransMuxInQamSubType;
    return r;
}

} // namespace

namespace {

// The channel names are listed in channel order, with QPSK third and ASI 3 last. The lamps on the
// parameters tab follow the same order, so the two have to be changed together.
RemuxProgramsLabels QpskToTransMuxLabels()
{
    RemuxProgramsLabels labels;
    labels.InputChannels = { QStringLiteral("ASI IN 1"), QStringLiteral("ASI IN 2"), QStringLiteral("QPSK IN"),
                             QStringLiteral("ASI IN 3") };
    labels.OutputChannels = { QStringLiteral("ASI OUT 1"), QStringLiteral("ASI OUT 2"), QStringLiteral("QPSK OUT"),
                              QStringLiteral("ASI OUT 3") };
    labels.PidPassRange = QStringLiteral("1..3");
    return labels;
}

} // namespace

// The ordinary page: it hands its own kind, labels and NIT version to the general constructor. The
// version goes by reference, so the system part works on that one counter and not on a copy.
TfmQpskToTransMux::TfmQpskToTransMux(QWidget* owner)
    : TfmQpskToTransMux(owner, kQpskToTransMuxKind, QpskToTransMuxLabels(), QpskToTransMuxNitVersion())
{
}

// Builds the widgets tab by tab, then the two helpers that work on them, then the connections. The
// order matters: the helpers are given pointers to widgets that must exist by then, and the
// connections reach into the embedded frames. No device is contacted here and most captions wait
// for InitFrame.
TfmQpskToTransMux::TfmQpskToTransMux(QWidget* owner, const RemuxKind& kind, RemuxProgramsLabels labels,
                                     int& nitVersion)
    : TfmDev(owner), m_kind(kind)
{
    setObjectName(QStringLiteral("fmQpskToTransMux"));
    DevType = kind.Type;

    pgc = Named(new QTabWidget(this), "pgc");
    // The tabs are made without a parent because addTab hands each to pgc, which owns it from then
    // on. The order of the list below is the order on screen; the titles stay empty until
    // InitFrame.
    tabMux = Named(new QWidget, "tabMux");
    tabParameters = Named(new QWidget, "tabParameters");
    tabNitParameters = Named(new QWidget, "tabNitParameters");
    tabSystem = Named(new QWidget, "tabSystem");
    tabPidFilter = Named(new QWidget, "tabPidFilter");
    tabTransparentTransmit = Named(new QWidget, "tabTransparentTransmit");
    tabMonitor = Named(new QWidget, "tabMonitor");
    TabProgram_order = Named(new QWidget, "TabProgram_order");
    for (QWidget* tab : { tabMux, tabParameters, tabNitParameters, tabSystem, tabPidFilter, tabTransparentTransmit,
                          tabMonitor, TabProgram_order })
        pgc->addTab(tab, QString());

    // --- multiplexing ---
    tvInputProgram = Tree(tabMux, "tvInputProgram", LangText("输入节目", "Input Programs"));
    tvOut1Program = Tree(tabMux, "tvOut1Program", LangText("输出节目", "Output Programs"));
    lvInCa = CaList(tabMux, "lvInCa", LangText("输入 CA", "Input CA"));
    lvOutCa = CaList(tabMux, "lvOutCa", LangText("输出 CA", "Output CA"));
    btnRefreshInput = Button(tabMux, "btnRefreshInput");
    btnRefreshOut = Button(tabMux, "btnRefreshOut");
    btnSelectPrg = Button(tabMux, "btnSelectPrg");
    btnUnSelect = Button(tabMux, "btnUnSelect");
    btnModifPrg = Button(tabMux, "btnModifPrg");
    btnModifCA = Button(tabMux, "btnModifCA");
    edtTransMux_Timeout = Named(new QLineEdit(tabMux), "edtTransMux_Timeout");
    lblInputRefreshTimeOut = Label(tabMux, "lblInputRefreshTimeOut", QString(), edtTransMux_Timeout);
    // The field is as wide as the largest time-out it accepts: INT_MAX / 1000 is 2147483 seconds,
    // the same limit edtTransMux_TimeoutChange checks.
    SetWidestText(edtTransMux_Timeout, QString::number(INT_MAX / 1000));
    {
        // The trees and the button column share rows 0 to 3, the CA lists stand in row 4 under the
        // tree they belong to, and the time-out takes the whole width of row 5.
        auto* grid = new QGridLayout(tabMux);
        grid->addWidget(tvInputProgram, 0, 0, 4, 1);
        auto* middle = new QVBoxLayout;
        for (QWidget* w : { static_cast<QWidget*>(btnRefreshInput), static_cast<QWidget*>(btnSelectPrg),
                            static_cast<QWidget*>(btnUnSelect), static_cast<QWidget*>(btnRefreshOut),
                            static_cast<QWidget*>(btnModifPrg), static_cast<QWidget*>(btnModifCA) })
            middle->addWidget(w);
        // The stretch takes the spare height, so the buttons stay together at the top instead of
        // spreading along the trees.
        middle->addStretch();
        grid->addLayout(middle, 0, 1, 4, 1);
        grid->addWidget(tvOut1Program, 0, 2, 4, 1);
        grid->addWidget(lvInCa, 4, 0);
        grid->addWidget(lvOutCa, 4, 2);
        auto* timeout = new QHBoxLayout;
        timeout->addWidget(lblInputRefreshTimeOut);
        timeout->addWidget(edtTransMux_Timeout);
        timeout->addStretch();
        grid->addLayout(timeout, 5, 0, 1, 3);
    }

    // --- parameters ---
    gbInTuner = Named(new QGroupBox(QStringLiteral("Tuner"), tabParameters), "gbInTuner");
    // These three edits show the record's Input0, Input1 and Input2 for a device with a tuner; the
    // In Qam group below shows the same three fields with other meanings.
    edtTunerFreq1 = Named(new QLineEdit(gbInTuner), "edtTunerFreq1");
    lblTunerFreq1 = Label(gbInTuner, "lblTunerFreq1", QStringLiteral("Satellite Freq. (MHz)"), edtTunerFreq1);
    edtTunerFreq2 = Named(new QLineEdit(gbInTuner), "edtTunerFreq2");
    lblTunerFreq2 = Label(gbInTuner, "lblTunerFreq2", QStringLiteral("LNB Freq (MHz)"), edtTunerFreq2);
    edtTunerSymbolRate = Named(new QLineEdit(gbInTuner), "edtTunerSymbolRate");
    lblTunerSymbolRate =
        Label(gbInTuner, "lblTunerSymbolRate", QStringLiteral("Symbol Rate (Msps)"), edtTunerSymbolRate);
    rbTunerVolLnb = Named(new TRadioGroup(gbInTuner), "rbTunerVolLnb");
    rbTunerVolLnb->setTitle(QStringLiteral("LNB"));
    rgTuner22KHz = Named(new TRadioGroup(gbInTuner), "rgTuner22KHz");
    rgTuner22KHz->setTitle(QStringLiteral("22KHz"));
    {
        auto* grid = new QGridLayout(gbInTuner);
        grid->addWidget(lblTunerFreq1, 0, 0);
        grid->addWidget(edtTunerFreq1, 0, 1);
        grid->addWidget(lblTunerFreq2, 1, 0);
        grid->addWidget(edtTunerFreq2, 1, 1);
        grid->addWidget(lblTunerSymbolRate, 2, 0);
        grid->addWidget(edtTunerSymbolRate, 2, 1);
        grid->addWidget(rbTunerVolLnb, 3, 0);
        grid->addWidget(rgTuner22KHz, 3, 1);
    }
    // Shares its row with the tuner group. Both are always built, and ShowVariant leaves just one
    // of them showing, according to what the device answered.
    gbInQam = Named(new QGroupBox(QStringLiteral("In Qam"), tabParameters), "gbInQam");
    cbInQamMode = Named(new QComboBox(gbInQam), "cbInQamMode");
    lblInQamMode = Label(gbInQam, "lblInQamMode", QString(), cbInQamMode);
    edtInQamFreq = Named(new QLineEdit(gbInQam), "edtInQamFreq");
    lblInQamFreq = Label(gbInQam, "lblInQamFreq", QStringLiteral("Freq (MHz)"), edtInQamFreq);
    edtInQamSymbol_rate = Named(new QLineEdit(gbInQam), "edtInQamSymbol_rate");
    lblInQamSymbol_rate =
        Label(gbInQam, "lblInQamSymbol_rate", QStringLiteral("Symbol Rate (Msps)"), edtInQamSymbol_rate);
    cbpassthroughCtrl = Named(new QComboBox(gbInQam), "cbpassthroughCtrl");
    lblpassthroughCtrl = Label(gbInQam, "lblpassthroughCtrl", QStringLiteral("pass through"), cbpassthroughCtrl);
    {
        auto* grid = new QGridLayout(gbInQam);
        grid->addWidget(lblInQamMode, 0, 0);
        grid->addWidget(cbInQamMode, 0, 1);
        grid->addWidget(lblInQamFreq, 1, 0);
        grid->addWidget(edtInQamFreq, 1, 1);
        grid->addWidget(lblInQamSymbol_rate, 2, 0);
        grid->addWidget(edtInQamSymbol_rate, 2, 1);
        grid->addWidget(lblpassthroughCtrl, 3, 0);
        grid->addWidget(cbpassthroughCtrl, 3, 1);
    }
    // From here on the controls belong to the QAM output, which is the same for both input
    // variants; OutputToControls and ControlsToOutput move them as one block.
    edtFreq = Named(new QLineEdit(tabParameters), "edtFreq");
    lblFreq = Label(tabParameters, "lblFreq", QStringLiteral("Freq (MHz)"), edtFreq);
    edtSymbol_rate = Named(new QLineEdit(tabParameters), "edtSymbol_rate");
    lblSymbol_rate = Label(tabParameters, "lblSymbol_rate", QStringLiteral("Symbol Rate (Msps)"), edtSymbol_rate);
    edtRf = Named(new QLineEdit(tabParameters), "edtRf");
    lblRf = Label(tabParameters, "lblRf", QStringLiteral("RF ATT(dB)"), edtRf);
    cbQamMode = Named(new QComboBox(tabParameters), "cbQamMode");
    lblQamMode = Label(tabParameters, "lblQamMode", QString(), cbQamMode);
    cbCenterFreqMode = Named(new QComboBox(tabParameters), "cbCenterFreqMode");
    lblCenterFreqMode = Label(tabParameters, "lblCenterFreqMode", QStringLiteral("IF Setting"), cbCenterFreqMode);
    rgEncodeMode = Named(new TRadioGroup(tabParameters), "rgEncodeMode");
    rgFreqReverse = Named(new TRadioGroup(tabParameters), "rgFreqReverse");
    rgFreqReverse->setTitle(QStringLiteral("Spectrum Inversion"));
    rgNitInsert = Named(new TRadioGroup(tabParameters), "rgNitInsert");
    rgNitInsert->setTitle(QStringLiteral("NIT Insert"));
    cbPatIns = Named(new QCheckBox(tabParameters), "cbPatIns");
    cbPmtIns = Named(new QCheckBox(tabParameters), "cbPmtIns");
    cbSdtIns = Named(new QCheckBox(tabParameters), "cbSdtIns");
    btnGetOrgSdt = Button(tabParameters, "btnGetOrgSdt");
    btnPsiEdit = Button(tabParameters, "btnPsiEdit");
    btnGetInput = Button(tabParameters, "btnGetInput");
    btnSetInput = Button(tabParameters, "btnSetInput");
    // The lamps follow the lock flags of the record: ShowLamps gives bit 0 to the first of them
    // and bit 3 to the last.
    spAsi1 = Named(new TYesNoShape(tabParameters), "spAsi1");
    spAsi2 = Named(new TYesNoShape(tabParameters), "spAsi2");
    spQpsk = Named(new TYesNoShape(tabParameters), "spQpsk");
    spAsi3 = Named(new TYesNoShape(tabParameters), "spAsi3");
    lblASI1 = Named(new QLabel(QStringLiteral("ASI1"), tabParameters), "lblASI1");
    lblASI2 = Named(new QLabel(QStringLiteral("ASI2"), tabParameters), "lblASI2");
    lblQPSK3 = Named(new QLabel(QStringLiteral("QPSK"), tabParameters), "lblQPSK3");
    lblASI3 = Named(new QLabel(QStringLiteral("ASI3"), tabParameters), "lblASI3");
    {
        auto* page = new QVBoxLayout(tabParameters);
        auto* inputs = new QHBoxLayout;
        inputs->addWidget(gbInTuner);
        inputs->addWidget(gbInQam);
        page->addLayout(inputs);
        auto* grid = new QGridLayout;
        grid->addWidget(lblFreq, 0, 0);
        grid->addWidget(edtFreq, 0, 1);
        grid->addWidget(lblSymbol_rate, 1, 0);
        grid->addWidget(edtSymbol_rate, 1, 1);
        grid->addWidget(lblRf, 2, 0);
        grid->addWidget(edtRf, 2, 1);
        grid->addWidget(lblQamMode, 0, 2);
        grid->addWidget(cbQamMode, 0, 3);
        grid->addWidget(lblCenterFreqMode, 1, 2);
        grid->addWidget(cbCenterFreqMode, 1, 3);
        grid->addWidget(rgEncodeMode, 3, 0, 1, 2);
        grid->addWidget(rgFreqReverse, 3, 2);
        grid->addWidget(rgNitInsert, 3, 3);
        page->addLayout(grid);
        auto* inserts = new QHBoxLayout;
        for (QWidget* w : { static_cast<QWidget*>(cbPatIns), static_cast<QWidget*>(cbPmtIns),
                            static_cast<QWidget*>(cbSdtIns), static_cast<QWidget*>(btnGetOrgSdt),
                            static_cast<QWidget*>(btnPsiEdit) })
            inserts->addWidget(w);
        page->addLayout(inserts);
        auto* lamps = new QHBoxLayout;
        // Pairing each lamp with its name keeps the two side by side in the row whatever the order
        // of creation.
        const std::pair<TYesNoShape*, QLabel*> lampRows[] = {
            { spAsi1, lblASI1 }, { spAsi2, lblASI2 }, { spQpsk, lblQPSK3 }, { spAsi3, lblASI3 } };
        for (const auto& [lamp, label] : lampRows) {
            lamps->addWidget(lamp);
            lamps->addWidget(label);
        }
        lamps->addStretch();
        lamps->addWidget(btnGetInput);
        lamps->addWidget(btnSetInput);
        page->addLayout(lamps);
        page->addStretch();
    }

    // --- NIT ---
    fmNIT1 = new TfmRemuxNit(tabNitParameters);
    fmNIT1->setObjectName(QStringLiteral("fmNIT1"));
    cbPutDescriptorUnderTheFirstTSloop = Named(new QCheckBox(QStringLiteral("Put descriptor under the first TS loop"),
                                                             tabNitParameters),
                                               "cbPutDescriptorUnderTheFirstTSloop");
    {
        auto* page = new QVBoxLayout(tabNitParameters);
        page->addWidget(fmNIT1);
        page->addWidget(cbPutDescriptorUnderTheFirstTSloop);
    }

    // --- system ---
    gbPidMapping = Named(new QGroupBox(tabSystem), "gbPidMapping");
    // Radio buttons exclude each other within one parent. This pair and the SDT pair therefore
    // each need a group box of their own; put directly on the tab, choosing in one pair would
    // clear the other.
    rbPidMap = Named(new QRadioButton(gbPidMapping), "rbPidMap");
    rbPidNotMap = Named(new QRadioButton(gbPidMapping), "rbPidNotMap");
    btnPidMappingGet = Button(gbPidMapping, "btnPidMappingGet");
    btnPidMappingSet = Button(gbPidMapping, "btnPidMappingSet");
    edtStreamId = Named(new QLineEdit(tabSystem), "edtStreamId");
    lblTS_ID = Label(tabSystem, "lblTS_ID", QString(), edtStreamId);
    btnGetStreamId = Button(tabSystem, "btnGetStreamId");
    btnSetStreamId = Button(tabSystem, "btnSetStreamId");
    edtOrgNetworkId = Named(new QLineEdit(tabSystem), "edtOrgNetworkId");
    lblTeleOrgNetworkId = Label(tabSystem, "lblTeleOrgNetworkId", QString(), edtOrgNetworkId);
    // Whole MHz of a Ku-band satellite and its LNB; the rest at the resolution of their records.
    const std::pair<QLineEdit*, const char*> widest[] = {
        { edtTunerFreq1, "99999" }, { edtTunerFreq2, "99999" }, { edtTunerSymbolRate, "44.999" },
        { edtInQamFreq, "869.99" }, { edtInQamSymbol_rate, "6.952" }, { edtFreq, "869.75" },
        { edtSymbol_rate, "6.952" }, { edtRf, "15.9" }, { edtStreamId, "65535" }, { edtOrgNetworkId, "65535" },
    };
    // Sizes each edit for the longest text expected in it, for example 65535 for the two 16-bit
    // identifiers. It concerns the width only; the limits on values are applied elsewhere.
    for (const auto& [edit, text] : widest)
        SetWidestText(edit, QString::fromLatin1(text));
    btnOrgNetworkIdGet = Button(tabSystem, "btnOrgNetworkIdGet");
    btnOrgNetworkIdSet = Button(tabSystem, "btnOrgNetworkIdSet");
    gbSDT = Named(new QGroupBox(QStringLiteral("SDT"), tabSystem), "gbSDT");
    rbSDT_Send = Named(new QRadioButton(gbSDT), "rbSDT_Send");
    rbSDT_Not_Send = Named(new QRadioButton(gbSDT), "rbSDT_Not_Send");
    btnGetSDT = Button(gbSDT, "btnGetSDT");
    btnSetSDT = Button(gbSDT, "btnSetSDT");
    {
        auto* mapping = new QHBoxLayout(gbPidMapping);
        for (QWidget* w : { static_cast<QWidget*>(rbPidMap), static_cast<QWidget*>(rbPidNotMap),
                            static_cast<QWidget*>(btnPidMappingGet), static_cast<QWidget*>(btnPidMappingSet) })
            mapping->addWidget(w);
        auto* sdt = new QHBoxLayout(gbSDT);
        for (QWidget* w : { static_cast<QWidget*>(rbSDT_Send), static_cast<QWidget*>(rbSDT_Not_Send),
                            static_cast<QWidget*>(btnGetSDT), static_cast<QWidget*>(btnSetSDT) })
            sdt->addWidget(w);
        auto* grid = new QGridLayout(tabSystem);
        grid->addWidget(lblTS_ID, 0, 0);
        grid->addWidget(edtStreamId, 0, 1);
        grid->addWidget(btnGetStreamId, 0, 2);
        grid->addWidget(btnSetStreamId, 0, 3);
        grid->addWidget(gbPidMapping, 1, 0, 1, 4);
        grid->addWidget(lblTeleOrgNetworkId, 2, 0);
        grid->addWidget(edtOrgNetworkId, 2, 1);
        grid->addWidget(btnOrgNetworkIdGet, 2, 2);
        grid->addWidget(btnOrgNetworkIdSet, 2, 3);
        grid->addWidget(gbSDT, 3, 0, 1, 4);
        // The empty row 4 takes the spare height and keeps the settings at the top of the tab.
        grid->setRowStretch(4, 1);
    }

    frPidFilter1 = new TfrPidFilter(tabPidFilter);
    frPidFilter1->setObjectName(QStringLiteral("frPidFilter1"));
    (new QVBoxLayout(tabPidFilter))->addWidget(frPidFilter1);
    // Nothing on this page reads or writes the PID filter: its Refresh and Setting are
    // greyed out and say so, rather than take a click that does nothing.
    frPidFilter1->OfferNoExchange(QStringLiteral("The PID filter is not read or written from this page."));
    fmTransparentTransmit1 = new TfmTransparentTransmit(tabTransparentTransmit);
    fmTransparentTransmit1->setObjectName(QStringLiteral("fmTransparentTransmit1"));
    (new QVBoxLayout(tabTransparentTransmit))->addWidget(fmTransparentTransmit1);
    fmMonitor = new TfmMonitor1Out(tabMonitor);
    fmMonitor->setObjectName(QStringLiteral("fmMonitor"));
    (new QVBoxLayout(tabMonitor))->addWidget(fmMonitor);
    fmProgram_order1 = new TfmProgram_order(TabProgram_order);
    fmProgram_order1->setObjectName(QStringLiteral("fmProgram_order1"));
    (new QVBoxLayout(TabProgram_order))->addWidget(fmProgram_order1);

    (new QVBoxLayout(this))->addWidget(pgc);
    // A program setting, and the NIT the operator composes (no device gives it), stay when
    // another device is shown.
    for (QWidget* own : std::initializer_list<QWidget*> { edtTransMux_Timeout, fmNIT1, cbPutDescriptorUnderTheFirstTSloop })
        KeepAcrossDevices(own);

    // The trees, the CA lists and two embedded frames are handed to m_programs, which does the
    // work behind the multiplexing, transparent transmit and program order tabs. All of them must
    // have been created above.
    RemuxProgramsControls controls;
    controls.InputTree = tvInputProgram;
    controls.OutputTree = tvOut1Program;
    controls.InputCa = lvInCa;
    controls.OutputCa = lvOutCa;
    controls.PidPass = fmTransparentTransmit1;
    controls.ProgramOrder = fmProgram_order1;
    // The labels are moved and not copied, so they must not be used below this line.
    m_programs = std::make_unique<TRemuxPrograms>(this, kind, controls, std::move(labels));
    // The same arrangement for the system tab and the NIT: m_system reads and writes these
    // controls, and this page only forwards the clicks.
    RemuxSystemControls system;
    system.StreamId = edtStreamId;
    system.PidMap = rbPidMap;
    system.PidNotMap = rbPidNotMap;
    system.OrgNetworkId = edtOrgNetworkId;
    system.SdtSend = rbSDT_Send;
    system.SdtNotSend = rbSDT_Not_Send;
    system.Nit = fmNIT1;
    // The NIT placement box stands outside the NIT frame, so it has to be passed along separately.
    system.OwnNit = cbPutDescriptorUnderTheFirstTSloop;
    // nitVersion is passed on as the reference the constructor was given, so the variable behind
    // it has to outlive the page.
    m_system = std::make_unique<TRemuxSystem>(this, kind, system, nitVersion);

    // The lambdas drop the arguments of the signals, the checked flag or the clicked item and
    // column, as the handlers take none.
    connect(btnRefreshInput, &QPushButton::clicked, this, [this] { btnRefreshInputClick(); });
    connect(btnRefreshOut, &QPushButton::clicked, this, [this] { btnRefreshOutClick(); });
    connect(btnSelectPrg, &QPushButton::clicked, this, [this] { btnSelectPrgClick(); });
    connect(btnUnSelect, &QPushButton::clicked, this, [this] { btnUnSelectClick(); });
    connect(btnModifPrg, &QPushButton::clicked, this, [this] { btnModifPrgClick(); });
    connect(btnModifCA, &QPushButton::clicked, this, [this] { btnModifCAClick(); });
    connect(tvInputProgram, &QTreeWidget::itemClicked, this, [this] { tvInputProgramClick(); });
    connect(tvOut1Program, &QTreeWidget::itemClicked, this, [this] { tvOut1ProgramClick(); });
    // textEdited comes only from typing, not from setText. The value InitFrame writes into the
    // field is therefore not taken as a new setting.
    connect(edtTransMux_Timeout, &QLineEdit::textEdited, this, [this] { edtTransMux_TimeoutChange(); });
    connect(btnGetInput, &QPushButton::clicked, this, &TfmQpskToTransMux::btnGetInputClick);
    connect(btnSetInput, &QPushButton::clicked, this, &TfmQpskToTransMux::btnSetInputClick);
    connect(btnPsiEdit, &QPushButton::clicked, this, &TfmQpskToTransMux::btnPsiEditClick);
    // Opening a tab brings its contents up to date: three of them read the device at once, the
    // monitor only empties its chart. The tab is compared by widget and not by index, so
    // reordering the tabs breaks nothing; tabs without a branch open without any exchange.
    connect(pgc, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* shown = pgc->widget(index);
        if (shown == tabParameters)
            tabParametersShow();
        else if (shown == tabMonitor)
            tabMonitorShow();
        else if (shown == tabSystem)
            tabSystemShow();
        else if (shown == tabTransparentTransmit)
            tabTransparentTransmitShow();
    });
    // The embedded frame supplies the buttons, and the page adds the exchange, which needs its
    // device and its programs.
    connect(fmTransparentTransmit1->btnGetTransparentTransmitTable, &QPushButton::clicked, this,
            [this] { fmTransparentTransmit1btnGetTransparentTransmitTableClick(); });
    connect(fmTransparentTransmit1->btnSetTransparentTransmitTable, &QPushButton::clicked, this,
            [this] { fmTransparentTransmit1btnSetTransparentTransmitTableClick(); });
    // The order list talks to this device with the page's own type byte.
    for (QPushButton* b : { fmProgram_order1->btnGet, fmProgram_order1->btnParse, fmProgram_order1->btnSet })
        QObject::disconnect(b, nullptr, fmProgram_order1, nullptr);
    // The frame's own handlers were cut off just above, so each click is answered once, by this
    // page.
    connect(fmProgram_order1->btnGet, &QPushButton::clicked, this, [this] { fmProgram_order1btnGetClick(); });
    connect(fmProgram_order1->btnParse, &QPushButton::clicked, this, [this] { fmProgram_order1btnParseClick(); });
    connect(fmProgram_order1->btnSet, &QPushButton::clicked, this, [this] { fmProgram_order1btnSetClick(); });
    // The NIT frame's own sending is disconnected before the page's is connected; otherwise one
    // click would run both. Sending goes through m_system, which was given the NIT version.
    QObject::disconnect(fmNIT1->btnSend, nullptr, fmNIT1, nullptr);
    connect(fmNIT1->btnSend, &QPushButton::clicked, this, [this] { fmNIT1btnSendClick(); });
    connect(btnGetStreamId, &QPushButton::clicked, this, &TfmQpskToTransMux::btnGetStreamIdClick);
    connect(btnSetStreamId, &QPushButton::clicked, this, &TfmQpskToTransMux::btnSetStreamIdClick);
    connect(btnPidMappingGet, &QPushButton::clicked, this, &TfmQpskToTransMux::btnPidMappingGetClick);
    connect(btnPidMappingSet, &QPushButton::clicked, this, &TfmQpskToTransMux::btnPidMappingSetClick);
    connect(btnOrgNetworkIdGet, &QPushButton::clicked, this, &TfmQpskToTransMux::btnOrgNetworkIdGetClick);
    connect(btnOrgNetworkIdSet, &QPushButton::clicked, this, &TfmQpskToTransMux::btnOrgNetworkIdSetClick);
    connect(btnGetSDT, &QPushButton::clicked, this, &TfmQpskToTransMux::btnGetSDTClick);
    connect(btnSetSDT, &QPushButton::clicked, this, &TfmQpskToTransMux::btnSetSDTClick);
}

TfmQpskToTransMux::~TfmQpskToTransMux() = default;

// Gives the built page its lists, captions, key filters and exit checks. It has to run before a
// record is shown, because the lists have no entries until then. It sends nothing to the device.
void TfmQpskToTransMux::InitFrame()
{
    m_programs->InstallPidPassEditor();
    // The setting is kept in milliseconds and shown in whole seconds, rounded down: 30500 ms shows
    // as 30. Showing it does not write the rounded value back.
    edtTransMux_Timeout->setText(QString::number(DeviceTimeoutMs(DeviceTimeout::TransMux) / 1000));

    // Each list gets its codes and texts from one table, so the codes shown and written later are
    // those of the table. The first entry is chosen only for a start; ShowNoDevice takes the
    // choice away again.
    FillAndChooseFirst(cbQamMode, kRemuxQamModes);
    FillAndChooseFirst(cbInQamMode, kRemuxQamModes);
    FillAndChooseFirst(cbpassthroughCtrl, kQpskToTransMuxPassThrough);
    FillAndChooseFirst(cbCenterFreqMode, kRemuxCenterFreqModes);
    FillAndChooseFirst(rgEncodeMode, kRemuxEncodeModes);
    FillAndChooseFirst(rgFreqReverse, kRemuxFreqReverse);
    FillAndChooseFirst(rgTuner22KHz, kRemux22KHz);
    FillAndChooseFirst(rgNitInsert, kRemuxNitInsert);
    FillAndChooseFirst(rbTunerVolLnb, kRemuxLnbPolarisation);

    btnGetInput->setText(UiTextTable[UT_Refresh]);
    btnSetInput->setText(UiTextTable[UT_Set]);
    btnModifCA->setText(UiTextTable[UT_ModifyCa]);
    btnGetOrgSdt->setText(QStringLiteral("Get Original SI"));
    btnPsiEdit->setText(QStringLiteral("SI Edit"));
    cbPatIns->setText(QStringLiteral("Pat Insert"));
    cbPmtIns->setText(QStringLiteral("Pmt Insert"));
    cbSdtIns->setText(QStringLiteral("Sdt Insert"));
    btnRefreshOut->setText(UiTextTable[UT_RefreshOutput]);
    btnModifPrg->setText(UiTextTable[UT_ModifyProgram]);
    btnRefreshInput->setText(UiTextTable[UT_RefreshInput]);
    btnUnSelect->setText(UiTextTable[UT_CancelProgram]);
    btnSelectPrg->setText(UiTextTable[UT_SelectProgram]);
    lblInputRefreshTimeOut->setText(UiTextTable[UT_InputRefreshTimeout]);
    lblQamMode->setText(QStringLiteral("Qam Mode"));
    lblInQamMode->setText(QStringLiteral("Qam Mode"));
    rgEncodeMode->setTitle(QStringLiteral("Encode Mode"));
    pgc->setTabText(pgc->indexOf(tabMux), UiTextTable[UT_Mux]);
    // In a tab title a single & marks the shortcut letter, so it is doubled to show one.
    pgc->setTabText(pgc->indexOf(tabParameters), QStringLiteral("QPSK && QAM"));
    pgc->setTabText(pgc->indexOf(tabNitParameters), QStringLiteral("Nit Parameters"));
    pgc->setTabText(pgc->indexOf(tabSystem), QStringLiteral("Parameters"));
    pgc->setTabText(pgc->indexOf(tabPidFilter), QStringLiteral("Pid Filter"));
    pgc->setTabText(pgc->indexOf(tabTransparentTransmit), UiTextTable[UT_Transparent]);
    pgc->setTabText(pgc->indexOf(tabMonitor), UiTextTable[UT_RealtimeMonitor]);
    pgc->setTabText(pgc->indexOf(TabProgram_order), UiTextTable[UT_ProgramOrder]);
    gbPidMapping->setTitle(UiTextTable[UT_PidMapping]);
    rbPidMap->setText(UiTextTable[UT_Yes]);
    rbPidNotMap->setText(UiTextTable[UT_No]);
    lblTS_ID->setText(UiTextTable[UT_TsId]);
    rbSDT_Send->setText(UiTextTable[UT_Send]);
    rbSDT_Not_Send->setText(UiTextTable[UT_NotSend]);
    lblTeleOrgNetworkId->setText(UiTextTable[UT_OriginalNetworkId]);
    for (QPushButton* get : { btnGetStreamId, btnPidMappingGet, btnGetSDT, btnOrgNetworkIdGet })
        get->setText(UiTextTable[UT_Get]);
    for (QPushButton* set : { btnSetStreamId, btnPidMappingSet, btnSetSDT, btnOrgNetworkIdSet })
        set->setText(UiTextTable[UT_Set]);

    fmNIT1->LocaliseNit();
    // The monitor's title and names, its readings empty: so it stands in the look the page
    // goes back to for each device.
    MonitorInit(fmMonitor);
    LocaliseTransparentTransmitFrame(fmTransparentTransmit1);
    LocaliseProgramOrder(fmProgram_order1);
    // The page opens on the multiplexing tab, which has no branch in the currentChanged handler,
    // so this starts no read.
    pgc->setCurrentWidget(tabMux);

    // The satellite and LNB frequencies are whole MHz, so only digits are wanted here; the fields
    // below take fractions and use the float filter.
    SetNumberOnly(edtTunerFreq1);
    SetNumberOnly(edtTunerFreq2);
    for (QLineEdit* edit : { edtTunerSymbolRate, edtFreq, edtSymbol_rate, edtRf })
        BindKeyPress(edit, [this](QObject* sender, char& key) { FloatDataKeyPress(sender, key); });
    // The exit checks bring a typed value into its range when the field loses the focus. Sending
    // does not rest on them alone: ControlsToOutput limits the attenuation once more.
    BindExit(edtTunerSymbolRate, [this](QObject*) { edtTunerSymbolRateExit(); });
    BindExit(edtFreq, [this](QObject*) { edtFreqExit(); });
    BindExit(edtSymbol_rate, [this](QObject*) { edtSymbol_rateExit(); });
    BindExit(edtRf, [this](QObject*) { edtRfExit(); });
}

// Gives the page another device and passes the address on to the two embedded frames that keep one
// of their own. It does not read; SetActive does that.
void TfmQpskToTransMux::SetAddress(const char* ip, int port)
{
    // True when the base has already put the page back to its look as made, so that this is not
    // done twice.
    const bool walkedBack = GiveAddress(ip, port);
    // strnlen stops at the end of the buffer, so the conversion stays inside DevIp even if the
    // text fills it without a terminating zero.
    fmNIT1->SetDevIp(QString::fromLatin1(DevIp, int(strnlen(DevIp, sizeof DevIp))));
    fmProgram_order1->SetIp(DevIp);
    // The base has just walked the page back when the device changed: only what its look
    // as made does not show follows.
    ShowNoDevice(!walkedBack);
}

// Called on showing and on leaving the page. Both clear what was shown, so values of an earlier
// device cannot be taken for those of the next one; only showing goes on to read.
void TfmQpskToTransMux::SetActive(bool active)
{
    // The clearing comes before the read, because a read that fails leaves the controls untouched
    // and old values would stay in view.
    ResetShown(active);
    if (!active)
        return;
    // The device is read as soon as it is shown, which also tells which input it has. A
    // device that does not answer leaves the page empty without a message: it may simply
    // be away, and the operator's own Get says so.
    bool inQam = false;
    // Asks for the record and the variant, with the failure message switched off.
    if (ReadVariant(&inQam, true, false)) {
        ShowVariant(inQam);
        RecordToControls(inQam);
    }
}

// The base takes the new state first and the page is emptied after it, in both directions. Nothing
// is exchanged here.
void TfmQpskToTransMux::ResetShown(bool active)
{
    TfmDev::SetActive(active);
    ShowNoDevice(true);
}

// Puts the page into the state of a device not read yet. walkBack is false only when the base has
// just restored the look as made; the steps after it are needed in either case.
void TfmQpskToTransMux::ShowNoDevice(bool walkBack)
{
    // The look the page had as made (the lamps without a lock, the monitor's readings empty
    // and its curve gone), and everything it held for a device forgotten by the page
    // framework; then what the look as made does not show: the trees' channel nodes, lists
    // without a choice, the monitor's blank points on its scale.
    if (walkBack)
        ShowNotRead(this);
    m_programs->ResetTrees();
    m_system->ShowNotRead();
    // Empty fields do more than look unread: the conversion before a Set stops at an empty one and
    // names it, so a page that was never filled cannot be sent as zeros.
    for (QLineEdit* edit : { edtTunerFreq1, edtTunerSymbolRate, edtTunerFreq2, edtInQamFreq, edtInQamSymbol_rate,
                             edtFreq, edtRf, edtSymbol_rate })
        edit->clear();
    // No choice shown: a Set that reads the record first writes the device's own codes for
    // the lists the operator did not choose from.
    for (QComboBox* list : { cbQamMode, cbCenterFreqMode, cbInQamMode, cbpassthroughCtrl })
        list->setCurrentIndex(-1);
    // Index -1 leaves no button of the group pressed, with the same effect on a later Set as for
    // the lists above.
    for (TRadioGroup* group : { rbTunerVolLnb, rgTuner22KHz, rgEncodeMode, rgNitInsert, rgFreqReverse })
        group->SetItemIndex(-1);
    // Called for the empty chart and its scale; in spite of its name it does not need the monitor
    // tab to be in front.
    tabMonitorShow();
    // Which input the device has is known after its next read.
    ShowVariant(false);
}

void TfmQpskToTransMux::SetImages(const TImageList* images)
{
    // A null list means there are no pictures to give; the trees then keep what they have.
    if (!images)
        return;
    SetTreeImages(tvInputProgram, *images);
    SetTreeImages(tvOut1Program, *images);
}

// Exactly one of the two input groups is left showing. This is also the page's only memory of the
// variant: btnSetInputClick asks gbInQam which input the operator has been filling in.
void TfmQpskToTransMux::ShowVariant(bool inQam)
{
    gbInQam->setVisible(inQam);
    gbInTuner->setVisible(!inQam);
}

// Bit i of the flags lights lamp i green, a cleared bit turns it red. With 0x05, bits 0 and 2 are
// set, so ASI1 and QPSK are green, ASI2 and ASI3 red. Higher bits are ignored.
void TfmQpskToTransMux::ShowLamps(uint8_t lockFlags)
{
    TYesNoShape* const lamps[] = { spAsi1, spAsi2, spQpsk, spAsi3 };
    for (int i = 0; i < 4; ++i)
        SetLamp(lamps[i], (lockFlags >> i) & 1);
}

// Reads the variant and, if asked, the record, on a worker while the page is busy. On success
// m_params holds the new record and *inQam the variant; on failure both stay as they were and the
// result is false. It changes no control, so callers follow it with ShowVariant and
// RecordToControls where they want the values seen.
bool TfmQpskToTransMux::ReadVariant(bool* inQam, bool withRecord, bool reportFailure)
{
    // Noted before the call, so the record is stored under the device it was asked of.
    const ShownDevice source = ShownDeviceOf(this);
    // The work gets copies of the peers and the flag, because it runs on another thread than the
    // page and its members.
    const ParamsRead r = DeviceCall(this, [selected = SelectedPeer(DevIp), own = DevicePeer(), withRecord] {
        return ReadParamsAndVariant(selected, own, withRecord);
    });
    // Decoding goes into a copy, so a record that does not decode cannot leave m_params half
    // changed.
    QpskToTransMuxParams params = m_params;
    // The variant decides what bytes 0 to 11 mean: a device that does not say which it is
    // is neither shown nor written.
    if (!r.record || !r.info || (withRecord && !DecodeQpskToTransMuxParams(r.bytes, &params))) {
        if (reportFailure)
            ShowOperationFailed(this);
        return false;
    }
    // Without a record there is nothing new to store: the record and the device it came from stay
    // as the last read left them.
    if (withRecord)
        m_params.TakeRead(params, source);
    *inQam = r.inQam;
    return true;
}

// Reads and then shows. The variant is set first, so the values appear in the group that stays
// visible.
void TfmQpskToTransMux::btnGetInputClick()
{
    bool inQam = false;
    if (!ReadVariant(&inQam, true))
        return;
    ShowVariant(inQam);
    RecordToControls(inQam);
}

// Shows the stored record. Input0 to Input2 depend on the variant: QAM mode code, frequency and
// symbol rate for In Qam; satellite MHz, LNB MHz and symbol rate for the tuner. The wrong flag
// would show a frequency as a mode code, so it has to come from the same device as the record.
void TfmQpskToTransMux::RecordToControls(bool inQam)
{
    // A copy is needed because OutputOf hands out pointers that can be written through; the stored
    // record is only read here.
    QpskToTransMuxParams p = m_params;
    if (inQam) {
        edtInQamFreq->setText(ShowUnits(p.Input1, kRemuxFreqScale));
        edtInQamSymbol_rate->setText(ShowUnits(p.Input2, kRemuxSymbolRateScale));
        ShowCode(cbInQamMode, int(p.Input0));
        ShowCode(cbpassthroughCtrl, p.PassThrough);
    } else {
        // The tuner frequencies are shown as the plain numbers of the record, without the scale
        // used for the QAM frequency.
        edtTunerFreq1->setText(QString::number(p.Input0));
        edtTunerFreq2->setText(QString::number(p.Input1));
        edtTunerSymbolRate->setText(ShowUnits(p.Input2, kRemuxSymbolRateScale));
    }
    // The output block and the two LNB settings below do not depend on the variant and are shown
    // for both.
    OutputToControls(OutputOf(p));
    ShowCode(rbTunerVolLnb, p.LnbPolarisation);
    ShowCode(rgTuner22KHz, p.Tone22k);
}

// Gives the output fields of a record as pointers, so that showing and reading them is written
// once and not tied to one record type. The pointers lead into p and must not be used after p is
// gone.
TfmQpskToTransMux::OutputFields TfmQpskToTransMux::OutputOf(QpskToTransMuxParams& p)
{
    // The fields are filled by position, and several of them have the same type; an exchange of
    // two would compile and write each into the other's place.
    return { &p.OutFreq, &p.OutSymbolRate, &p.FreqReverse, &p.RfAtt, &p.QamMode, &p.EncodeMode, &p.CenterFreqMode,
             &p.NitInsert };
}

// The showing half of the pair with ControlsToOutput: a field added to one has to be added to the
// other, or it is shown but not sent.
void TfmQpskToTransMux::OutputToControls(const OutputFields& f)
{
    ShowCode(cbCenterFreqMode, *f.CenterFreqMode);
    ShowCode(cbQamMode, *f.QamMode);
    edtFreq->setText(ShowUnits(*f.Freq, kRemuxFreqScale));
    edtRf->setText(ShowUnits(*f.RfAtt, kRemuxRfAttScale));
    edtSymbol_rate->setText(ShowUnits(*f.SymbolRate, kRemuxSymbolRateScale));
    ShowCode(rgEncodeMode, *f.EncodeMode);
    ShowCode(rgFreqReverse, *f.FreqReverse);
    // The pointer may be null, for an output block that has no NIT insert field; the group is then
    // left alone.
    if (f.NitInsert)
        ShowCode(rgNitInsert, *f.NitInsert);
}

// Reads the output controls into the fields behind f. The three numbers are converted before
// anything is stored, so when it returns false the record is unchanged and the operator has been
// shown the reason.
bool TfmQpskToTransMux::ControlsToOutput(const OutputFields& f)
{
    // Local values hold the numbers until all three have been accepted.
    uint32_t freq = 0;
    uint32_t symbolRate = 0;
    uint32_t rf = 0;
    // A field left empty is named; a text that is no number shows its conversion error.
    if (!EditUnitsOrShow(edtFreq, kRemuxFreqScale, &freq, GroupedFieldName(edtFreq))
        || !EditUnitsOrShow(edtRf, kRemuxRfAttScale, &rf, GroupedFieldName(edtRf))
        || !EditUnitsOrShow(edtSymbol_rate, kRemuxSymbolRateScale, &symbolRate, GroupedFieldName(edtSymbol_rate)))
        return false;
    *f.Freq = freq;
    *f.SymbolRate = symbolRate;
    // The attenuation field is one byte: what the exit check would have clamped is clamped.
    *f.RfAtt = uint8_t(std::min<uint32_t>(rf, uint32_t(kRemuxRfMax * kRemuxRfAttScale.unitsPerShown)));
    *f.CenterFreqMode = uint8_t(ChosenCode(cbCenterFreqMode, *f.CenterFreqMode));
    *f.QamMode = uint8_t(ChosenCode(cbQamMode, *f.QamMode));
    *f.EncodeMode = uint8_t(ChosenCode(rgEncodeMode, *f.EncodeMode));
    *f.FreqReverse = uint8_t(ChosenCode(rgFreqReverse, *f.FreqReverse));
    // The same optional field as in OutputToControls. As with the codes above, the present value
    // is passed in as the one to keep when nothing is chosen.
    if (f.NitInsert)
        *f.NitInsert = uint8_t(ChosenCode(rgNitInsert, *f.NitInsert));
    return true;
}

// Reads the satellite and LNB frequencies as a pair, because the limit applies to their distance.
// Both results are written only when the pair is accepted; otherwise a message has been shown and
// they stay as they were.
bool TfmQpskToTransMux::ReadTunerOrShow(QLineEdit* satellite, QLineEdit* lnb, uint32_t* satelliteMHz, uint32_t* lnbMHz)
{
    int sat = 0;
    int local = 0;
    if (!EditIntOrShow(satellite, &sat, GroupedFieldName(satellite)) || !EditIntOrShow(lnb, &local, GroupedFieldName(lnb)))
        return false;
    // The distance counts in either direction, so the LNB may lie above or below the satellite
    // frequency. Satellite 3840 and LNB 5150 give 1310 and pass; 11300 and 10750 give 550 and are
    // refused. It is computed in long long, as the difference of two extreme ints would not fit an
    // int.
    const long long difference = std::llabs((long long)local - sat);
    if (difference < kRemuxLnbDifferenceMin || difference > kRemuxLnbDifferenceMax) {
        ShowMessage(this, LangText("卫星频率与本振频率之差必须在 950 到 2150MHz 之间",
                                   "The difference between the Sat.Freq and the LNB Freq must be from 950 to 2150MHz"));
        // Refused and not corrected: a distance out of range does not tell which of the two
        // numbers is wrong.
        return false;
    }
    *satelliteMHz = uint32_t(sat);
    *lnbMHz = uint32_t(local);
    return true;
}

// Takes the controls over into m_params, all or nothing: the conversion works on a copy, and only
// a complete one is stored.
bool TfmQpskToTransMux::ControlsToRecord(bool inQam)
{
    QpskToTransMuxParams p = m_params;
    if (!ControlsInto(inQam, p))
        return false;
    // Stored as an edit and not as a read, since these values come from the operator and not from
    // the device.
    m_params.TakeEdited(p);
    return true;
}

// Overwrites in p what the controls own and leaves its other fields alone, so p has to come in
// holding the record to build on. When it returns false p may already be partly changed; both
// callers therefore pass a copy and drop it on failure.
bool TfmQpskToTransMux::ControlsInto(bool inQam, QpskToTransMuxParams& p)
{
    if (inQam) {
        if (!EditUnitsOrShow(edtInQamFreq, kRemuxFreqScale, &p.Input1, GroupedFieldName(edtInQamFreq))
            || !EditUnitsOrShow(edtInQamSymbol_rate, kRemuxSymbolRateScale, &p.Input2,
                                GroupedFieldName(edtInQamSymbol_rate)))
            return false;
        // The code already in the record is given as the fallback, so a list without a choice
        // changes nothing.
        p.Input0 = uint32_t(ChosenCode(cbInQamMode, int(p.Input0)));
        p.PassThrough = uint8_t(ChosenCode(cbpassthroughCtrl, p.PassThrough));
    } else {
        // The pair is checked before the symbol rate; the first failure ends the chain, so the
        // operator sees one message at a time.
        if (!ReadTunerOrShow(edtTunerFreq1, edtTunerFreq2, &p.Input0, &p.Input1)
            || !EditUnitsOrShow(edtTunerSymbolRate, kRemuxSymbolRateScale, &p.Input2,
                                GroupedFieldName(edtTunerSymbolRate)))
            return false;
    }
    // The output comes after the input, so messages appear in the order of the page from top to
    // bottom.
    if (!ControlsToOutput(OutputOf(p)))
        return false;
    // Taken over for both variants, also while the tuner group is hidden; the group then holds
    // what the record gave, so the value goes back as it came.
    p.LnbPolarisation = uint8_t(ChosenCode(rbTunerVolLnb, p.LnbPolarisation));
    p.Tone22k = uint8_t(ChosenCode(rgTuner22KHz, p.Tone22k));
    return true;
}

// Sends the parameters in four steps: check the controls, read what the device has if needed, lay
// the controls over that record, write it. A failure at any step ends it before anything is
// written.
void TfmQpskToTransMux::btnSetInputClick()
{
    // What the page shows is checked before anything goes out, as the input shown reads it:
    // a field left empty, a typo or a satellite/LNB pair too close is said at once, even of
    // a device that does not answer.
    QpskToTransMuxParams shown = m_params;
    // isHidden tells what ShowVariant asked for, whatever tab is in front; isVisible would also be
    // false while the whole tab is covered. The result in shown is thrown away, only the check
    // counts.
    if (!ControlsInto(!gbInQam->isHidden(), shown))
        return;
    // The lock flags and the bytes no control owns travel as the device gave them: the
    // record is read first unless a Get of this device since the activation brought it
    // (the read also tells the variant).
    bool inQam = false;
    // The variant is asked for on every Set; the record only if m_params does not come from this
    // device. RecordToControls is not called after this read, as it would overwrite what the
    // operator typed.
    if (!ReadVariant(&inQam, !m_params.ReadFrom(ShownDeviceOf(this))))
        return;
    // The controls are converted a second time because the read may have replaced the record under
    // them, and because the variant now comes from the device and not from the page.
    if (!ControlsToRecord(inQam))
        return;
    // The address is fixed when the write is set up. The whole record is encoded and sent, not
    // only the fields that changed.
    SetRecord(this, m_params, [peer = SelectedPeer(DevIp)](const QpskToTransMuxParams& params) {
        return RemuxWriteParams(peer, kQpskToTransMuxKind, EncodeQpskToTransMuxParams(params));
    });
}

// Opening the tab counts as pressing Get: the record is read again, and unsent entries on the tab
// are replaced if the read succeeds.
void TfmQpskToTransMux::tabParametersShow() { btnGetInputClick(); }

// Clears the chart and sets its axis from 0 to kMonitorAxisMax. It reads nothing: the samples
// arrive through MonitorTick, which polls the rate only while this tab is in front.
void TfmQpskToTransMux::tabMonitorShow()
{
    // An empty chart stands on the page's scale until the samples set their own.
    MonitorClearOnScale(fmMonitor, 0, kMonitorAxisMax);
}

// Runs when the field is left and not on each key, as a number half typed may well be out of
// range. The tuner has limits of its own, apart from those of the output symbol rate below.
void TfmQpskToTransMux::edtTunerSymbolRateExit()
{
    ClampTypedFloatEdit(edtTunerSymbolRate, kRemuxTunerSymbolRateMin, kRemuxTunerSymbolRateMax, kRemuxTunerSymbolRateStep);
}

void TfmQpskToTransMux::edtFreqExit() { ClampTypedFloatEdit(edtFreq, kRemuxFreqMin, kRemuxFreqMax, kRemuxFreqStep); }

void TfmQpskToTransMux::edtSymbol_rateExit()
{
    ClampTypedFloatEdit(edtSymbol_rate, kRemuxSymbolRateMin, kRemuxSymbolRateMax, kRemuxSymbolRateStep);
}

void TfmQpskToTransMux::edtRfExit() { ClampTypedFloatEdit(edtRf, kRemuxRfMin, kRemuxRfMax, kRemuxRfStep); }

// Judges a key by the text already in the field, so the filter can take account of what was typed
// before. A sender that is no line edit leaves the key as it is.
void TfmQpskToTransMux::FloatDataKeyPress(QObject* sender, char& key)
{
    if (auto* edit = qobject_cast<QLineEdit*>(sender))
        key = FilterFloatKey(edit->text(), key);
}

// The result is not used, so an editor that does not open passes without a message. A DevIp that
// does not parse reaches the editor as 0xFFFFFFFF.
void TfmQpskToTransMux::btnPsiEditClick() { ShowPsiEditorDll(DevIp, 2); }

// Takes effect while the operator types, without a Set button: typing 45 sets first 4 and then 45
// seconds.
void TfmQpskToTransMux::edtTransMux_TimeoutChange()
{
    // A text that is no whole number of seconds leaves the running value as it was.
    bool ok = false;
    // An empty text gives ok false and changes nothing. The upper limit keeps the product within
    // an int: 2147483 seconds make 2147483000 ms, one second more would exceed INT_MAX. Zero is
    // accepted.
    const int seconds = edtTransMux_Timeout->text().trimmed().toInt(&ok);
    if (ok && seconds >= 0 && seconds <= INT_MAX / 1000)
        SetDeviceTimeoutMs(DeviceTimeout::TransMux, seconds * 1000);
}

// Opening the tab reads the table as its Get button does.
void TfmQpskToTransMux::tabTransparentTransmitShow() { fmTransparentTransmit1btnGetTransparentTransmitTableClick(); }

// One round of the background poll: the lock lamps each time, the rate only while the monitor tab
// is in front. The first function runs off the user-interface thread and fills a Tick from copied
// values; the second receives it and may touch the widgets.
void TfmQpskToTransMux::MonitorTick()
{
    // Carries everything from the poll to the page, so the two sides share no member.
    struct Tick {
        bool monitor = false;
        int count = 0;
        int rate = 0;
        ExchangeResult record;
        std::vector<uint8_t> bytes;
    };
    // Asked here, before the poll starts, because the worker must not touch pgc. The answer
    // travels in the Tick and stays the same for the whole round, even if the operator changes the
    // tab meanwhile.
    const bool monitor = pgc->currentWidget() == tabMonitor;
    // In the background: a silent device costs the operator a stale reading, never input.
    StartDevicePoll(
        this,
        [peer = SelectedPeer(DevIp), kind = m_kind, monitor] {
            Tick t;
            t.monitor = monitor;
            // A rate that could not be read goes on as 0 and 0, so values left by a partial answer
            // are not shown. The record is still asked for after that.
            if (monitor && !ReadMuxRate(peer, kind.Type, t.count, t.rate)) {
                t.count = 0;
                t.rate = 0;
            }
            // The buffer is sized by the page's kind before the read, which fills it in place.
            t.bytes.assign(size_t(kind.ParamsSize), 0);
            t.record = RemuxReadParams(peer, kind, t.bytes);
            return t;
        },
        [this](const Tick& tick) {
            if (tick.monitor)
                MonitorUpdate(fmMonitor, tick.count, tick.rate);
            // After a failed read the lamps keep their last state; the next round tries again.
            if (tick.record)
                TickRecord(tick.bytes);
        });
}

// Uses only the lock flags of the polled record. It is decoded into a local and not into m_params,
// so a tick cannot replace the values the operator is working on, nor make the record count as
// read by Get.
void TfmQpskToTransMux::TickRecord(std::span<const uint8_t> record)
{
    QpskToTransMuxParams lamps;
    // A record that does not decode leaves the lamps unchanged.
    if (DecodeQpskToTransMuxParams(record, &lamps))
        ShowLamps(lamps.LockFlags);
}

// This and the handlers below only pass the click on; m_system does the exchange and the showing
// with the controls it was given in the constructor.
void TfmQpskToTransMux::fmNIT1btnSendClick() { m_system->SendNit(); }
// Opening the system tab reads its values at once, like the parameters tab.
void TfmQpskToTransMux::tabSystemShow() { m_system->ReadShown(); }
// The same read for a caller that wants the outcome and decides itself whether a failure is
// reported.
ExchangeResult TfmQpskToTransMux::ReadSystem(bool reportFailure) { return m_system->ReadShown(reportFailure); }
void TfmQpskToTransMux::btnGetStreamIdClick() { m_system->GetStreamId(); }
void TfmQpskToTransMux::btnSetStreamIdClick() { m_system->SetStreamId(); }
void TfmQpskToTransMux::btnPidMappingGetClick() { m_system->GetPidMapping(); }
void TfmQpskToTransMux::btnPidMappingSetClick() { m_system->SetPidMapping(); }
void TfmQpskToTransMux::btnOrgNetworkIdGetClick() { m_system->GetOrgNetworkId(); }
void TfmQpskToTransMux::btnOrgNetworkIdSetClick() { m_system->SetOrgNetworkId(); }
void TfmQpskToTransMux::btnGetSDTClick() { m_system->GetSdt(); }
void TfmQpskToTransMux::btnSetSDTClick() { m_system->SetSdt(); }
