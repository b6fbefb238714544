/*
 * Runs the device page with its three tabs: the parameter record, the program list with its layer
 * assignment, and the PID replacement list of each layer. The constructor builds and connects the
 * widgets, and InitFrame must follow it before any record is shown, because it creates the
 * per-layer lists and fills the choices. A read goes from the device into m_params, m_list or
 * m_pass and from there to the controls; a write first checks that such a read has taken place for
 * what it is about to send. Setting the record collects the controls into a copy, stores it, sends
 * it and reads the device again. While the page rebuilds the tree or the tab strip itself,
 * m_treeQuiet keeps the change handlers from running.
 */
#include "Partial/D83/D83Frame.h"

#include "DEVFRAME/RecordExchange.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/EditWidth.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/LedColor.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/ProgramTree.h"
#include "z/ctrls/RadioGroup.h"
#include "z/ctrls/SpinButton.h"
#include "z/ctrls/StatusLamp.h"
#include "z/ctrls/Validators.h"
#include "z/program.h"
#include "z/storedtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>
#include <utility>

namespace {

// Indexed by the 0-based layer. The letter serves both the caption and the object name, so index 1
// gives "Layer B" and "cbSegNumberB".
constexpr const char* kLayerNames[kD83Layers] = { "A", "B", "C" };

QString LayerName(int layer) { return QStringLiteral("Layer %1").arg(QLatin1String(kLayerNames[layer])); }

// For object names put together at run time; it returns the widget so that creating and naming it
// stay one expression.
template <typename Widget>
Widget* NamedAs(Widget* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// The program's name: its bytes up to the first zero, never past its 68-byte field.
QString ProgramName(const D83ProgramRecord& p)
{
    const auto* bytes = reinterpret_cast<const char*>(p.Name);
    return StoredText(QByteArray(bytes, int(strnlen(bytes, sizeof p.Name))));
}

// Pads to four digits but cuts nothing: 0x1ff becomes "01FF", and a value above 0xFFFF would come
// out longer.
QString Hex4(int value) { return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper(); }

void PaintBase(QWidget* w, bool alarm)
{
    QPalette palette = w->palette();
    // Without an alarm the colour is taken from the style's standard palette, so nobody has to
    // remember what it was before the red. The other palette roles of the widget stay as they are.
    palette.setColor(QPalette::Base, alarm ? QColor(Qt::red) : w->style()->standardPalette().color(QPalette::Base));
    w->setPalette(palette);
}

} // namespace

TfmD83::TfmD83(QWidget* owner)
    : TfmDev(owner)
{
    setObjectName(QStringLiteral("fmD83"));
    DevType = kD83Type;

    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    tabParams = Named(new QWidget, "tabParams");
    tabLayer = Named(new QWidget, "tabLayer");
    tabTransparentTransmit = Named(new QWidget, "tabTransparentTransmit");
    PageControl1->addTab(tabParams, QStringLiteral("Params"));
    PageControl1->addTab(tabLayer, QStringLiteral("Layer"));
    PageControl1->addTab(tabTransparentTransmit, QStringLiteral("Transparent Transmit Pass"));
    (new QVBoxLayout(this))->addWidget(PageControl1);

    // --- Params ---
    QWidget* t = tabParams;
    // Labels given an empty text here receive their caption in InitFrame.
    auto label = [t](const char* name, const char* text) { return Named(new QLabel(QLatin1String(text), t), name); };
    lblchTSInputPort = label("lblchTSInputPort", "chTSInputPort");
    cbchTSInputPort = Named(new QComboBox(t), "cbchTSInputPort");
    lblchNetMode = label("lblchNetMode", "Running State");
    cbchNetMode = Named(new QComboBox(t), "cbchNetMode");
    lblchTransMode = label("lblchTransMode", "");
    cbchTransMode = Named(new QComboBox(t), "cbchTransMode");
    lblchGuardInter = label("lblchGuardInter", "");
    cbchGuardInter = Named(new QComboBox(t), "cbchGuardInter");
    lblchEXTCLKSel = label("lblchEXTCLKSel", "");
    cbchEXTCLKSel = Named(new QComboBox(t), "cbchEXTCLKSel");
    lblnRFFreq = label("lblnRFFreq", "");
    edtnRFFreq = Named(new QLineEdit(t), "edtnRFFreq");
    lblnIFFreq = label("lblnIFFreq", "");
    edtnIFFreq = Named(new QLineEdit(t), "edtnIFFreq");
    lblchRFATT = label("lblchRFATT", "");
    edtchRFATT = Named(new QLineEdit(t), "edtchRFATT");
    // The value is not typed: the arrows beside the edit move it, and StepAttenuation sends each
    // step at once.
    edtchRFATT->setReadOnly(true);
    spbtn_chRFATT = Named(new TSpinButton(t), "spbtn_chRFATT");
    lblnIFATT = label("lblnIFATT", "");
    edtnIFATT = Named(new QLineEdit(t), "edtnIFATT");
    edtnIFATT->setReadOnly(true);
    // In spite of its name this button moves the IF attenuation, not the IF frequency; see
    // StepAttenuation's callers.
    sbtn_nIFFreq = Named(new TSpinButton(t), "sbtn_nIFFreq");
    lblnsSFNSIPInfor = label("lblnsSFNSIPInfor", "");
    edtnsSFNSIPInfor = Named(new QLineEdit(t), "edtnsSFNSIPInfor");
    lblnsSFNOuputPower = label("lblnsSFNOuputPower", "");
    edtnsSFNOuputPower = Named(new QLineEdit(t), "edtnsSFNOuputPower");
    lblnsSFNBroadcastAddr = label("lblnsSFNBroadcastAddr", "");
    edtnsSFNBroadcastAddr = Named(new QLineEdit(t), "edtnsSFNBroadcastAddr");
    lblnSFNManualOffset = label("lblnSFNManualOffset", "");
    edtnSFNManualOffset = Named(new QLineEdit(t), "edtnSFNManualOffset");
    lblnSFNFreqOffset = label("lblnSFNFreqOffset", "");
    edtnSFNFreqOffset = Named(new QLineEdit(t), "edtnSFNFreqOffset");
    lblnSFNADelayTime = label("lblnSFNADelayTime", "");
    edtnSFNADelayTime = Named(new QLineEdit(t), "edtnSFNADelayTime");
    // The single-frequency-network values only display what the device reports.
    for (QLineEdit* e : { edtnsSFNSIPInfor, edtnsSFNOuputPower, edtnsSFNBroadcastAddr, edtnSFNManualOffset,
                          edtnSFNFreqOffset, edtnSFNADelayTime })
        e->setEnabled(false);
    lblSegNumberTotal = label("lblSegNumberTotal", "Seg Total");
    editSegNumberTotal = Named(new QLineEdit(t), "editSegNumberTotal");
    // The total is worked out by cbSeNumberChange from the three segment lists and is not part of
    // what ControlsToRecord collects.
    editSegNumberTotal->setEnabled(false);
    // The widest each edit shows: the operator's ranges at the record's resolution, the
    // reported values at the widest their fields hold.
    const std::pair<QLineEdit*, const char*> widest[] = {
        { edtnRFFreq, "869.999999" },      { edtnIFFreq, "299.999999" },
        { edtchRFATT, "15.9" },            { edtnIFATT, "30.9" },
        { edtnsSFNSIPInfor, "-32768" },    { edtnsSFNOuputPower, "Disable PowerControl" },
        { edtnsSFNBroadcastAddr, "FFFF" }, { edtnSFNManualOffset, "-214748.3648" },
        { edtnSFNFreqOffset, "-2147483648" }, { edtnSFNADelayTime, "429496.7295" },
        { editSegNumberTotal, "13" },
    };
    // The long numbers are the ends of 32-bit fields: -214748.3648 is the lowest signed value with
    // four decimals, and 429496.7295 the highest unsigned one.
    for (const auto& [edit, text] : widest)
        SetWidestText(edit, QString::fromLatin1(text));
    chkchModuOn = Named(new QCheckBox(t), "chkchModuOn");
    chkchSpecInvert = Named(new QCheckBox(t), "chkchSpecInvert");
    chkchLinearDPD = Named(new QCheckBox(t), "chkchLinearDPD");
    chkchNonLinearDPD = Named(new QCheckBox(t), "chkchNonLinearDPD");
    chkchInsertNIT = Named(new QCheckBox(t), "chkchInsertNIT");
    chkchDeMuxEnable = Named(new QCheckBox(QStringLiteral("DeMux Enable"), t), "chkchDeMuxEnable");

    const std::pair<QLabel*, QWidget*> buddies[] = {
        { lblchTSInputPort, cbchTSInputPort }, { lblchNetMode, cbchNetMode }, { lblchTransMode, cbchTransMode },
        { lblchGuardInter, cbchGuardInter }, { lblchEXTCLKSel, cbchEXTCLKSel }, { lblnRFFreq, edtnRFFreq },
        { lblnIFFreq, edtnIFFreq }, { lblchRFATT, edtchRFATT }, { lblnIFATT, edtnIFATT },
        { lblnsSFNSIPInfor, edtnsSFNSIPInfor }, { lblnsSFNOuputPower, edtnsSFNOuputPower },
        { lblnsSFNBroadcastAddr, edtnsSFNBroadcastAddr }, { lblnSFNManualOffset, edtnSFNManualOffset },
        { lblnSFNFreqOffset, edtnSFNFreqOffset }, { lblnSFNADelayTime, edtnSFNADelayTime },
        { lblSegNumberTotal, editSegNumberTotal } };
    // The buddy ties a caption to its control, which lets assistive tools name the control by that
    // caption.
    for (const auto& [l, control] : buddies)
        l->setBuddy(control);

    // Edits with their units.
    auto* grid = new QGridLayout;
    int row = 0;
    auto place = [&](QLabel* l, QWidget* control, const char* unit = nullptr, QWidget* after = nullptr,
                     const char* before = nullptr) {
        const int column = (row % 2) * 2;
        grid->addWidget(l, row / 2, column);
        auto* cell = new QHBoxLayout;
        if (before)
            cell->addWidget(new QLabel(QLatin1String(before), t));
        cell->addWidget(control);
        if (unit)
            cell->addWidget(new QLabel(QLatin1String(unit), t));
        if (after)
            cell->addWidget(after);
        grid->addLayout(cell, row / 2, column + 1);
        ++row;
    };
    place(lblchTSInputPort, cbchTSInputPort);
    place(lblchNetMode, cbchNetMode);
    place(lblchTransMode, cbchTransMode);
    place(lblchGuardInter, cbchGuardInter);
    place(lblchEXTCLKSel, cbchEXTCLKSel);
    place(lblnRFFreq, edtnRFFreq, "mhz");
    place(lblchRFATT, edtchRFATT, "db", spbtn_chRFATT);
    place(lblnIFFreq, edtnIFFreq, "mhz");
    place(lblnIFATT, edtnIFATT, "db", sbtn_nIFFreq);
    place(lblnsSFNSIPInfor, edtnsSFNSIPInfor);
    place(lblnsSFNOuputPower, edtnsSFNOuputPower);
    // The "0x" is a label of its own; the edit holds bare hex digits, as RecordToControls writes
    // them and ControlsToRecord reads them.
    place(lblnsSFNBroadcastAddr, edtnsSFNBroadcastAddr, nullptr, nullptr, "0x");
    place(lblnSFNManualOffset, edtnSFNManualOffset);
    place(lblnSFNFreqOffset, edtnSFNFreqOffset);
    place(lblnSFNADelayTime, edtnSFNADelayTime, "ms");

    auto* checks = new QHBoxLayout;
    for (QCheckBox* c : { chkchModuOn, chkchSpecInvert, chkchLinearDPD, chkchNonLinearDPD, chkchInsertNIT, chkchDeMuxEnable })
        checks->addWidget(c);
    checks->addStretch();

    // The layer rows: InitFrame adds the lists and check boxes under these column labels.
    lblLayerA = label("lblLayerA", "Layer A");
    lblLayerB = label("lblLayerB", "Layer B");
    lblLayerC = label("lblLayerC", "Layer C");
    lblchSegNumber = label("lblchSegNumber", "Seg Number");
    lblchCarriMod = label("lblchCarriMod", "Carri Mod");
    lblchConCodRate = label("lblchConCodRate", "Con Cod Rate");
    lblInterLen = label("lblInterLen", "Inter Len");
    lblchPartialReception = label("lblchPartialReception", "Partial Reception");
    lblP = label("lblP", "P");
    m_layerGrid = new QGridLayout;
    m_layerGrid->addWidget(lblchSegNumber, 0, 1);
    m_layerGrid->addWidget(lblchCarriMod, 0, 2);
    m_layerGrid->addWidget(lblchConCodRate, 0, 3);
    m_layerGrid->addWidget(lblInterLen, 0, 4);
    m_layerGrid->addWidget(lblchPartialReception, 0, 5);
    m_layerGrid->addWidget(lblP, 1, 6);
    m_layerGrid->addWidget(lblLayerA, 1, 0);
    m_layerGrid->addWidget(lblLayerB, 2, 0);
    m_layerGrid->addWidget(lblLayerC, 3, 0);
    auto* total = new QHBoxLayout;
    total->addWidget(lblSegNumberTotal);
    total->addWidget(editSegNumberTotal);
    total->addStretch();

    // Status lamps, bit by bit; the four of the overflow details are hidden.
    auto* lamps = new QGridLayout;
    // Each row holds the address of a member pointer, so the loop below can create the lamp and
    // store it in its member in one step. Bits 12 to 14 of the status word have no lamp.
    const struct {
        int bit;
        TYesNoShape** lamp;
        const char* name;
        bool hidden;
    } lampRows[] = { { 0, &shaPLL_Unlock, "shaPLL_Unlock", false },
                     { 1, &shaRF_Unlock, "shaRF_Unlock", false },
                     { 2, &shaEncrypt_Error, "shaEncrypt_Error", false },
                     { 3, &shaTS_Lose, "shaTS_Lose", false },
                     { 4, &shaSIP_Lose, "shaSIP_Lose", false },
                     { 5, &shaPPS_Lose, "shaPPS_Lose", false },
                     { 6, &shaSFN_Error, "shaSFN_Error", false },
                     { 7, &sha_0_Undefined_Value, "sha_0_Undefined_Value", true },
                     { 8, &shaLayer_C_TS_overflow, "shaLayer_C_TS_overflow", true },
                     { 9, &shaLayer_B_TS_overflow, "shaLayer_B_TS_overflow", true },
                     { 10, &shaLayer_A_TS_overflow, "shaLayer_A_TS_overflow", true },
                     { 11, &shpTsOverflow, "shpTsOverflow", false },
                     { 15, &shaTemperature_Alarm, "shaTemperature_Alarm", false } };
    int lampRow = 0;
    for (const auto& r : lampRows) {
        *r.lamp = Named(new TYesNoShape(t), r.name);
        auto* caption = NamedAs(new QLabel(t), QStringLiteral("lbl") + QLatin1String(r.name));
        (*r.lamp)->setVisible(!r.hidden);
        caption->setVisible(!r.hidden);
        // Hidden lamps are entered too, so UpdateStatusLamps and the captions in InitFrame treat
        // them like the others, and showing one takes no more than its flag in the table.
        m_lamps.push_back({ r.bit, *r.lamp, caption });
        lamps->addWidget(*r.lamp, lampRow, 0);
        lamps->addWidget(caption, lampRow++, 1);
    }

    btnGet = Named(new QPushButton(QStringLiteral("Get"), t), "btnGet");
    btnSet = Named(new QPushButton(QStringLiteral("Set"), t), "btnSet");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnGet);
    buttons->addWidget(btnSet);

    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addLayout(checks);
    left->addLayout(m_layerGrid);
    left->addLayout(total);
    left->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(lamps);
    auto* params = new QVBoxLayout(t);
    params->addLayout(top);
    params->addLayout(buttons);

    // --- Layer ---
    TreeView1 = Named(new QTreeWidget(tabLayer), "TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setAccessibleName(QStringLiteral("Programs"));
    btnParse = Named(new QPushButton(QStringLiteral("Parse"), tabLayer), "btnParse");
    btnGetPrgInf = Named(new QPushButton(QStringLiteral("Prg Info"), tabLayer), "btnGetPrgInf");
    rgSiTableLayerSelect = Named(new TRadioGroup(tabLayer), "rgSiTableLayerSelect");
    rgSiTableLayerSelect->setTitle(QStringLiteral("Si Table Layer Select"));
    GroupBox1 = Named(new QGroupBox(QStringLiteral("Program Layer Select"), tabLayer), "GroupBox1");
    chkbLayerA = Named(new QCheckBox(QStringLiteral("Layer A"), GroupBox1), "chkbLayerA");
    chkbLayerB = Named(new QCheckBox(QStringLiteral("Layer B"), GroupBox1), "chkbLayerB");
    chkbLayerC = Named(new QCheckBox(QStringLiteral("Layer C"), GroupBox1), "chkbLayerC");
    auto* boxes = new QVBoxLayout(GroupBox1);
    for (QCheckBox* c : { chkbLayerA, chkbLayerB, chkbLayerC }) {
        boxes->addWidget(c);
        // One handler serves the three boxes because it always sends the combined layer code. The
        // clicked signal comes from the operator and not from setChecked, so marking the boxes for
        // another program sends nothing.
        connect(c, &QCheckBox::clicked, this, &TfmD83::chkbLayerAClick);
    }
    auto* layerSide = new QVBoxLayout;
    layerSide->addWidget(btnParse);
    layerSide->addWidget(btnGetPrgInf);
    layerSide->addWidget(rgSiTableLayerSelect);
    layerSide->addWidget(GroupBox1);
    layerSide->addStretch();
    auto* layerPage = new QHBoxLayout(tabLayer);
    layerPage->addWidget(TreeView1, 1);
    layerPage->addLayout(layerSide);

    // --- Transparent Transmit Pass ---
    QWidget* p = tabTransparentTransmit;
    lvTransparentTransmit = Named(new QTreeWidget(p), "lvTransparentTransmit");
    lvTransparentTransmit->setColumnCount(2);
    lvTransparentTransmit->setHeaderLabels({ QStringLiteral("        OldPID"), QStringLiteral("        NewPID") });
    lvTransparentTransmit->setRootIsDecorated(false);
    lvTransparentTransmit->setAllColumnsShowFocus(true);
    lvTransparentTransmit->setColumnWidth(0, 100);
    lvTransparentTransmit->setColumnWidth(1, 100);
    lvTransparentTransmit->setAccessibleName(QStringLiteral("Transparent Transmit Pass"));
    // The strip has no pages behind it: the layers share the one list above, which TabSet1Change
    // empties on a switch.
    TabSet1 = Named(new QTabBar(p), "TabSet1");
    btn_tt_get = Named(new QPushButton(QStringLiteral("Get"), p), "btn_tt_get");
    btn_tt_set = Named(new QPushButton(QStringLiteral("Set"), p), "btn_tt_set");
    btnAdd = Named(new QPushButton(QStringLiteral("Add"), p), "btnAdd");
    btnModif = Named(new QPushButton(QStringLiteral("Modifiy"), p), "btnModif");
    btnDel = Named(new QPushButton(QStringLiteral("Delete"), p), "btnDel");
    btnClear = Named(new QPushButton(QStringLiteral("Clear"), p), "btnClear");
    lblOldPid = Named(new QLabel(QStringLiteral("0x"), p), "lblOldPid");
    edtOldPid = Named(new QLineEdit(p), "edtOldPid");
    edtOldPid->setAccessibleName(QStringLiteral("OldPID"));
    lblNewPid = Named(new QLabel(QStringLiteral("0x"), p), "lblNewPid");
    edtNewPid = Named(new QLineEdit(p), "edtNewPid");
    edtNewPid->setAccessibleName(QStringLiteral("NewPID"));
    // 1FFF is the highest value of a 13-bit PID, hence the widest text expected in these two
    // edits.
    SetWidestText(edtOldPid, QStringLiteral("1FFF"));
    SetWidestText(edtNewPid, QStringLiteral("1FFF"));
    auto* editRow = new QHBoxLayout;
    // Labels and edits have different pointer types, so the common element type has to be spelled
    // out for the braces to compile.
    for (QWidget* w : std::initializer_list<QWidget*> { lblOldPid, edtOldPid, lblNewPid, edtNewPid })
        editRow->addWidget(w);
    auto* passButtons = new QVBoxLayout;
    for (QPushButton* b : { btn_tt_get, btn_tt_set, btnAdd, btnModif, btnDel, btnClear })
        passButtons->addWidget(b);
    passButtons->addStretch();
    auto* passLeft = new QVBoxLayout;
    passLeft->addWidget(lvTransparentTransmit, 1);
    passLeft->addWidget(TabSet1);
    passLeft->addLayout(editRow);
    auto* passPage = new QHBoxLayout(p);
    passPage->addLayout(passLeft, 1);
    passPage->addLayout(passButtons);

    // Only the operator's choices run the handlers; the page's own selections do not.
    connect(btnGet, &QPushButton::clicked, this, &TfmD83::btnGetClick);
    connect(btnSet, &QPushButton::clicked, this, &TfmD83::btnSetClick);
    connect(cbchTransMode, &QComboBox::activated, this, &TfmD83::cbchTransModeChange);
    connect(cbchNetMode, &QComboBox::activated, this, &TfmD83::cbchNetModeChange);
    connect(sbtn_nIFFreq, &TSpinButton::DownClick, this, &TfmD83::sbtn_nIFFreqDownClick);
    connect(sbtn_nIFFreq, &TSpinButton::UpClick, this, &TfmD83::sbtn_nIFFreqUpClick);
    connect(spbtn_chRFATT, &TSpinButton::DownClick, this, &TfmD83::spbtn_chRFATTDownClick);
    connect(spbtn_chRFATT, &TSpinButton::UpClick, this, &TfmD83::spbtn_chRFATTUpClick);
    // Opening one of the first two tabs may start a read. The pass list has no branch here: it is
    // read by its own Get button.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == tabParams)
            tabParamsShow();
        else if (PageControl1->widget(index) == tabLayer)
            tabLayerShow();
    });
    connect(btnParse, &QPushButton::clicked, this, &TfmD83::btnParseClick);
    connect(btnGetPrgInf, &QPushButton::clicked, this, &TfmD83::btnGetPrgInfClick);
    // Clearing and refilling the tree also changes the current item, so the flag is needed to tell
    // a rebuild from a choice by the operator.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_treeQuiet)
            TreeView1Change();
    });
    rgSiTableLayerSelect->OnClick = [this](QObject*) { rgSiTableLayerSelectClick(); };
    // Adding the first tab already changes the current index, which is why InitFrame sets the same
    // flag while it fills the strip.
    connect(TabSet1, &QTabBar::currentChanged, this, [this] {
        if (!m_treeQuiet)
            TabSet1Change();
    });
    connect(btn_tt_get, &QPushButton::clicked, this, &TfmD83::btn_tt_getClick);
    connect(btn_tt_set, &QPushButton::clicked, this, &TfmD83::btn_tt_setClick);
    connect(btnAdd, &QPushButton::clicked, this, &TfmD83::btnAddClick);
    connect(btnModif, &QPushButton::clicked, this, &TfmD83::btnModifClick);
    connect(btnDel, &QPushButton::clicked, this, &TfmD83::btnDelClick);
    connect(btnClear, &QPushButton::clicked, this, &TfmD83::btnClearClick);
    connect(lvTransparentTransmit, &QTreeWidget::itemClicked, this, &TfmD83::lvTransparentTransmitSelectItem);
}

// Creates what the constructor left out: the layer rows, the list items and most captions. The
// steps depend on each other: the transmission modes must be filled before the initial record
// takes its mode from them, and the layer rows must exist before their interleave lists are
// filled.
void TfmD83::InitFrame()
{
    FillAndChooseFirst(cbchNetMode, kD83NetModes);
    FillAndChooseFirst(cbchTSInputPort, kD83TsInputs);
    lblnsSFNBroadcastAddr->setText(QStringLiteral("SFN Broadcast recv addr"));
    lblnSFNManualOffset->setText(QStringLiteral("SFN manual offset"));
    lblchEXTCLKSel->setText(QStringLiteral("REF Clock"));
    FillAndChooseFirst(cbchEXTCLKSel, kD83RefClocks);
    FillAndChooseFirst(cbchTransMode, kD83TransModes);
    FillAndChooseFirst(cbchGuardInter, kD83GuardIntervals);
    lblchTransMode->setText(QStringLiteral("transmission mode"));
    lblchGuardInter->setText(QStringLiteral("guard interval"));
    lblnRFFreq->setText(QStringLiteral("RF Freq"));
    lblchRFATT->setText(QStringLiteral("RF ATT"));
    lblnIFFreq->setText(QStringLiteral("IF Freq"));
    lblnIFATT->setText(QStringLiteral("IF ATT"));
    FillAndChooseFirst(rgSiTableLayerSelect, kD83SiTableLayers);
    chkchModuOn->setText(QStringLiteral("Modu On"));
    chkchSpecInvert->setText(QStringLiteral("Spec Invert"));
    chkchLinearDPD->setText(QStringLiteral("Linear DPD"));
    chkchNonLinearDPD->setText(QStringLiteral("Non Linear DPD"));
    chkchInsertNIT->setText(QStringLiteral("Insert NIT"));

    for (int layer = 0; layer < kD83Layers; ++layer) {
        const std::size_t i = std::size_t(layer);
        const QString suffix = QLatin1String(kLayerNames[layer]);
        cbSegNumber[i] = NamedAs(new QComboBox(tabParams), QStringLiteral("cbSegNumber") + suffix);
        cbSegNumber[i]->setEditable(true);
        // The limits differ by layer. The item data is the segment count itself, so the chosen
        // code can go into the record without conversion.
        for (int n = D83FirstSegment(layer); n <= D83LastSegment(layer); ++n)
            AddStringItem(cbSegNumber[i], QString::number(n), n);
        cbSegNumber[i]->setCurrentIndex(0);
        // Both signals come from the operator only: one for an item picked, the other for each
        // edit of the text. The total thus follows the typing, while RecordToControls has to
        // refresh it by itself.
        connect(cbSegNumber[i], &QComboBox::activated, this, &TfmD83::cbSeNumberChange);
        connect(cbSegNumber[i]->lineEdit(), &QLineEdit::textEdited, this, &TfmD83::cbSeNumberChange);
        cbCarriMod[i] = NamedAs(new QComboBox(tabParams), QStringLiteral("cbCarriMod") + suffix);
        cbCarriMod[i]->setEditable(true);
        FillAndChooseFirst(cbCarriMod[i], kD83CarrierMods);
        cbConCodRate[i] = NamedAs(new QComboBox(tabParams), QStringLiteral("cbConCodRate") + suffix);
        cbConCodRate[i]->setEditable(true);
        FillAndChooseFirst(cbConCodRate[i], kD83CodeRates);
        cbInterLen[i] = NamedAs(new QComboBox(tabParams), QStringLiteral("cbInterLen") + suffix);
        // Stays empty for now, since its texts depend on the transmission mode;
        // FillInterleaveLists fills it after the loop.
        cbInterLen[i]->setEditable(true);
        chkPartialReception[i] = NamedAs(new QCheckBox(tabParams), QStringLiteral("chkPartialReception") + suffix);
        // One column caption serves three rows, so it cannot be the buddy of each list. The
        // accessible name joins row and column instead, for example "Layer A Seg Number".
        const std::pair<QComboBox*, QLabel*> named[] = { { cbSegNumber[i], lblchSegNumber },
                                                         { cbCarriMod[i], lblchCarriMod },
                                                         { cbConCodRate[i], lblchConCodRate },
                                                         { cbInterLen[i], lblInterLen } };
        for (const auto& [list, column] : named)
            list->setAccessibleName(LayerName(layer) + QLatin1Char(' ') + column->text());
        chkPartialReception[i]->setAccessibleName(LayerName(layer) + QLatin1Char(' ') + lblchPartialReception->text());
        m_layerGrid->addWidget(cbSegNumber[i], layer + 1, 1);
        m_layerGrid->addWidget(cbCarriMod[i], layer + 1, 2);
        m_layerGrid->addWidget(cbConCodRate[i], layer + 1, 3);
        m_layerGrid->addWidget(cbInterLen[i], layer + 1, 4);
        m_layerGrid->addWidget(chkPartialReception[i], layer + 1, 5);
        // Only layer A may carry the partial-reception segment.
        chkPartialReception[i]->setEnabled(layer == 0);
        // Layers B and C keep a hidden box, because RecordToControls and ControlsToRecord run over
        // all layers and carry the record's flag through it.
        chkPartialReception[i]->setVisible(layer == 0);
    }
    // The record before any read: the transmission mode the list shows as made.
    D83Params made {};
    made.TransMode = uint8_t(SelectedObject(cbchTransMode));
    m_params.TakeUnread(made);
    // The lists are still empty, so their position is -1 and stays so after the fill: no
    // interleave length is chosen until a record is shown.
    FillInterleaveLists(made.TransMode);

    lblnsSFNSIPInfor->setText(QStringLiteral("SFN SIP Information"));
    lblnSFNADelayTime->setText(QStringLiteral("SFN Alone Delay time"));
    lblnSFNFreqOffset->setText(QStringLiteral("SFN Freq offset"));
    lblnsSFNOuputPower->setText(QStringLiteral("SFN Ouput Power"));
    static const std::pair<int, const char*> lampCaptions[] = {
        { 0, "PLL Unlock" }, { 1, "RF Unlock" }, { 2, "Encrypt Error" }, { 3, "TS Lose" }, { 4, "IIP Lose" },
        { 5, "PPS Lose" }, { 6, "SFN Error" }, { 7, "0 Undefined Value" }, { 8, "Layer C TS overflow" },
        { 9, "Layer B TS overflow" }, { 10, "Layer A TS overflow" }, { 11, "TS overflow" }, { 15, "Temperature Alarm" } };
    // Captions are matched by bit number rather than by position, so the two tables may be ordered
    // independently.
    for (const TStatusLamp& lamp : m_lamps)
        for (const auto& [bit, text] : lampCaptions)
            if (bit == lamp.Bit)
                lamp.Caption->setText(QLatin1String(text));

    // The arrows carry no text; a screen reader says what they move.
    spbtn_chRFATT->UpButton()->setAccessibleName(QStringLiteral("RF ATT up"));
    spbtn_chRFATT->DownButton()->setAccessibleName(QStringLiteral("RF ATT down"));
    sbtn_nIFFreq->UpButton()->setAccessibleName(QStringLiteral("IF ATT up"));
    sbtn_nIFFreq->DownButton()->setAccessibleName(QStringLiteral("IF ATT down"));

    BindExit(edtnRFFreq, [this](QObject*) { edtnRFFreqExit(); });
    BindExit(edtchRFATT, [this](QObject*) { edtchRFATTExit(); });
    BindExit(edtnIFFreq, [this](QObject*) { edtnIFFreqExit(); });
    BindExit(edtnIFATT, [this](QObject*) { edtnIFATTExit(); });

    // The tab strip gets its layers without the tab change emptying anything.
    m_treeQuiet = true;
    PageControl1->setCurrentIndex(0);
    while (TabSet1->count() > 0)
        TabSet1->removeTab(0);
    // The tab data is the layer number counted from 1, as the pass-list calls receive it, while
    // LayerName counts from 0: the first tab reads "Layer A" and carries 1.
    for (int layer = 1; layer <= kD83Layers; ++layer)
        TabSet1->setTabData(TabSet1->addTab(LayerName(layer - 1)), layer);
    TabSet1->setCurrentIndex(0);
    m_treeQuiet = false;
}

// Sends nothing to the device; it reads the record and shows it, exactly as the Get button does.
void TfmD83::FactorySetting() { btnGetClick(); }

void TfmD83::SetImages(const TImageList* images)
{
    // Null is accepted and leaves the tree as it is.
    if (images)
        SetTreeImages(TreeView1, *images);
}

// --- Params ----------------------------------------------------------------------------------

void TfmD83::btnGetClick()
{
    // The peer is fetched while the lambda is being made, so the exchange itself works on its own
    // copy and does not reach into the page.
    const bool read = GetRecord(this, m_params, [peer = DevicePeer()](D83Params* params) {
        return D83ReadParams(peer, params);
    });
    // After a failed read the controls keep what they show.
    if (read)
        RecordToControls();
}

bool TfmD83::SendRecord()
{
    // Checked before the controls are read: a typo matters only once the record may go.
    if (!RequireRead(this, m_params) || !ControlsToRecord())
        return false;
    // ControlsToRecord has just stored the controls' values in m_params, so this sends what the
    // page shows, together with the fields no control feeds.
    return SetRecord(this, m_params, [peer = DevicePeer()](const D83Params& params) {
        return D83WriteParams(peer, params);
    });
}

bool TfmD83::btnSetClick()
{
    if (!SendRecord())
        return false;
    // Reads the record back so that the page shows what the device holds now rather than what was
    // typed. The return value speaks of the write alone; a failure of this read does not change
    // it.
    btnGetClick();
    return true;
}

void TfmD83::tabParamsShow()
{
    // Offline, the tab opens with the values it already has instead of running into a timeout.
    if (IsDeviceOnline())
        btnGetClick();
}

void TfmD83::MonitorTick()
{
    // The poll has two halves. The first does the exchange with its own copy of the peer and
    // touches no widget; the second takes its result and updates the page. An empty optional
    // stands for a failed read and leaves the lamps as they were.
    StartDevicePoll(
        this,
        [peer = DevicePeer()] {
            uint16_t status = 0;
            return D83ReadStatus(peer, &status) ? std::optional<uint16_t>(status) : std::nullopt;
        },
        [this](std::optional<uint16_t> status) {
            if (!status)
                return;
            // Only the status word is replaced, and only the lamps are redrawn. Showing the whole
            // record here would overwrite whatever the operator is typing between two ticks.
            D83Params p = m_params;
            p.Status = *status;
            m_params.TakeEdited(p);
            UpdateStatusLamps();
        });
}

void TfmD83::UpdateStatusLamps()
{
    // The lamp's bit is shifted down to position 0 and tested. With status 0x0801, bits 0 and 11
    // give 1, so "PLL Unlock" and "TS overflow" are raised and the rest are not.
    for (const TStatusLamp& lamp : m_lamps)
        SetLedColor(lamp.Lamp, (m_params.Status >> lamp.Bit) & 1, kLedRed, kLedGreen);
}

void TfmD83::RecordToControls()
{
    // A code no item carries shows no item; ControlsToRecord then sends it back as read.
    const D83Params& p = m_params;
    // The top bit says whether there is a value, the lower 15 bits hold it: 0x8064 shows 100,
    // while 0x0064 shows the text. ControlsToRecord does not read this edit, so the field goes
    // back as it was read.
    edtnsSFNOuputPower->setText((p.SfnOutputPower & 0x8000) ? QString::number(p.SfnOutputPower & 0x7FFF)
                                                            : QStringLiteral("Disable PowerControl"));
    edtnsSFNSIPInfor->setText(QString::number(p.SfnSipInfo));
    ShowCode(cbchTSInputPort, p.TsInput);
    UpdateStatusLamps();
    ShowCode(cbchNetMode, p.NetMode);
    edtnsSFNBroadcastAddr->setText(QString::number(p.SfnBroadcastAddr, 16).toUpper());
    ShowCode(cbchEXTCLKSel, p.RefClock);
    ShowCode(cbchTransMode, p.TransMode);
    edtnSFNManualOffset->setText(FloatText(p.SfnManualOffset / kD83SfnScale.unitsPerShown));
    ShowCode(cbchGuardInter, p.GuardInterval);
    edtnRFFreq->setText(ShowUnits(p.RfFreq, kD83FreqScale));
    edtchRFATT->setText(ShowUnits(p.RfAtt, kD83AttScale));
    edtnIFFreq->setText(ShowUnits(p.IfFreq, kD83FreqScale));
    edtnIFATT->setText(ShowUnits(p.IfAtt, kD83AttScale));
    chkchModuOn->setChecked(p.ModuOn != 0);
    chkchSpecInvert->setChecked(p.SpecInvert != 0);
    chkchDeMuxEnable->setChecked(p.DemuxEnable != 0);
    chkchLinearDPD->setChecked(p.LinearDpd != 0);
    chkchNonLinearDPD->setChecked(p.NonLinearDpd != 0);
    chkchInsertNIT->setChecked(p.InsertNit != 0);
    edtnSFNADelayTime->setText(ShowUnits(p.SfnDelay, kD83SfnScale));
    edtnSFNFreqOffset->setText(QString::number(p.SfnFreqOffset));
    // The interleave texts are those of the record's mode; the code is the position.
    FillInterleaveLists(p.TransMode);
    // Must come after the refill above, since the interleave code is looked up among the items
    // just added.
    for (std::size_t i = 0; i < std::size_t(kD83Layers); ++i) {
        const D83LayerParams& l = p.Layer[i];
        chkPartialReception[i]->setChecked(l.PartialReception != 0);
        ShowCode(cbInterLen[i], l.InterleaveLen);
        ShowCode(cbCarriMod[i], l.CarrierMod);
        ShowCode(cbConCodRate[i], l.CodeRate);
        ShowCode(cbSegNumber[i], l.Segments);
    }
    // The selections made above do not emit the operator's signals, so the total and its colour
    // are brought up to date by hand.
    cbSeNumberChange();
}

bool TfmD83::ControlsToRecord()
{
    // Read into a copy: a text that is no number leaves the record as it was.
    D83Params p = m_params;
    p.NetMode = uint8_t(ChosenCode(cbchNetMode, p.NetMode));
    try {
        // An address left empty is no address 0.
        p.SfnBroadcastAddr = uint16_t(HexFieldToInt(edtnsSFNBroadcastAddr->text()));
    } catch (const EConvertError& e) {
        // The conversion reports a bad text by exception; it is shown and ends the collecting, so
        // the write is not attempted.
        ShowConvertError(this, e);
        return false;
    }
    uint32_t manual = 0;
    if (!ReadUnitsOrShow(this, edtnSFNManualOffset->text(), kD83SfnScale, &manual))
        return false;
    // The helper delivers an unsigned value and the cast keeps its bits, so 0xFFFFFFFF is stored
    // as -1.
    p.SfnManualOffset = int32_t(manual);
    p.RefClock = uint8_t(ChosenCode(cbchEXTCLKSel, p.RefClock));
    p.TransMode = uint8_t(ChosenCode(cbchTransMode, p.TransMode));
    p.GuardInterval = uint8_t(ChosenCode(cbchGuardInter, p.GuardInterval));
    // The helper writes 32 bits but the record's RF attenuation is a single byte, so the value
    // passes through this local and is narrowed once all four texts have been read.
    uint32_t rfAtt = 0;
    // The chain stops at the first text that does not convert, so the operator sees one message
    // and not one for each edit.
    if (!ReadUnitsOrShow(this, edtnRFFreq->text(), kD83FreqScale, &p.RfFreq)
        || !ReadUnitsOrShow(this, edtchRFATT->text(), kD83AttScale, &rfAtt)
        || !ReadUnitsOrShow(this, edtnIFFreq->text(), kD83FreqScale, &p.IfFreq)
        || !ReadUnitsOrShow(this, edtnIFATT->text(), kD83AttScale, &p.IfAtt))
        return false;
    p.RfAtt = uint8_t(rfAtt);
    // A box knows only on and off: a flag read as 2 is shown checked and goes back as 1.
    p.ModuOn = chkchModuOn->isChecked() ? 1 : 0;
    p.SpecInvert = chkchSpecInvert->isChecked() ? 1 : 0;
    p.DemuxEnable = chkchDeMuxEnable->isChecked() ? 1 : 0;
    p.LinearDpd = chkchLinearDPD->isChecked() ? 1 : 0;
    p.NonLinearDpd = chkchNonLinearDPD->isChecked() ? 1 : 0;
    p.InsertNit = chkchInsertNIT->isChecked() ? 1 : 0;
    int offset = 0;
    if (!ReadUnitsOrShow(this, edtnSFNADelayTime->text(), kD83SfnScale, &p.SfnDelay)
        || !StrToIntOrShow(this, edtnSFNFreqOffset->text(), &offset))
        return false;
    p.SfnFreqOffset = offset;
    for (std::size_t i = 0; i < std::size_t(kD83Layers); ++i) {
        D83LayerParams& l = p.Layer[i];
        l.PartialReception = chkPartialReception[i]->isChecked() ? 1 : 0;
        l.InterleaveLen = uint8_t(ChosenCode(cbInterLen[i], l.InterleaveLen));
        l.CarrierMod = uint8_t(ChosenCode(cbCarriMod[i], l.CarrierMod));
        l.CodeRate = uint8_t(ChosenCode(cbConCodRate[i], l.CodeRate));
        l.Segments = uint8_t(ChosenCode(cbSegNumber[i], l.Segments));
    }
    p.TsInput = uint8_t(ChosenCode(cbchTSInputPort, p.TsInput));
    // The one place where the collected values reach m_params. Each return above leaves the
    // function before it, so the record takes either all of the controls or none.
    m_params.TakeEdited(p);
    return true;
}

void TfmD83::FillInterleaveLists(int modeCode)
{
    const std::span<const TNameValue> options = D83InterleaveOptions(modeCode);
    // A mode without options of its own leaves the lists and their choices untouched.
    if (options.empty())
        return;
    for (QComboBox* list : cbInterLen) {
        // Taken before clear(), which loses it. The position is the interleave code, so a change
        // of mode keeps the code and changes only its text: an item at position 2 stays at
        // position 2 under the new mode's wording.
        const int position = list->currentIndex();
        list->clear();
        for (const TNameValue& o : options)
            AddStringItem(list, QLatin1String(o.Name), o.Value);
        list->setCurrentIndex(position);
    }
}

void TfmD83::cbchTransModeChange()
{
    // The new mode goes into the local record and decides the interleave texts at once; the device
    // hears of it with the next Set.
    D83Params p = m_params;
    p.TransMode = uint8_t(ChosenCode(cbchTransMode, p.TransMode));
    m_params.TakeEdited(p);
    FillInterleaveLists(p.TransMode);
}

void TfmD83::cbchNetModeChange()
{
    D83Params p = m_params;
    p.NetMode = uint8_t(ChosenCode(cbchNetMode, p.NetMode));
    m_params.TakeEdited(p);
    // The layer settings, the program list's buttons and the editing of the pass list are usable
    // in this one mode. Controls missing from the list below, such as the frequencies and the
    // attenuations, stay usable in the others. InitFrame must have run, since the list takes in
    // the per-layer controls.
    const bool mfnTs = p.NetMode == kD83NetModeMfnTs;
    std::vector<QWidget*> controls { chkchDeMuxEnable, lblLayerA, lblLayerB, lblLayerC, GroupBox1,
                                     rgSiTableLayerSelect, btnGetPrgInf, btnParse, btnAdd, btnModif, btnClear,
                                     btnDel, btn_tt_get, btn_tt_set, edtOldPid, edtNewPid };
    for (std::size_t i = 0; i < std::size_t(kD83Layers); ++i)
        controls.insert(controls.end(), { chkPartialReception[i], cbCarriMod[i], cbConCodRate[i], cbSegNumber[i],
                                          cbInterLen[i] });
    for (QWidget* w : controls)
        w->setEnabled(mfnTs);
}

void TfmD83::cbSeNumberChange()
{
    int sum = 0;
    for (QComboBox* list : cbSegNumber) {
        const QString text = list->currentText();
        int n = 0;
        // An empty text counts as 0. Any other text that is no number is reported, and the total
        // and the colours then stay as they were.
        if (!text.isEmpty() && !StrToIntOrShow(this, text, &n))
            return;
        sum += n;
    }
    editSegNumberTotal->setText(QString::number(sum));
    // Segments 1, 4 and 8 add up to 13, for example; whether that is right depends on
    // kD83SegmentTotal alone. The red marks the total and all three lists, because the sum does
    // not tell which of them is off. It is a notice: ControlsToRecord does not test the sum.
    const bool alarm = sum != kD83SegmentTotal;
    PaintBase(editSegNumberTotal, alarm);
    for (QComboBox* list : cbSegNumber)
        PaintBase(list, alarm);
}

void TfmD83::edtnRFFreqExit() { ClampFloatEdit(edtnRFFreq, kD83RfFreqMin, kD83RfFreqMax, kD83FreqStep); }
// Also runs after each arrow step, through StepAttenuation, so the limits apply before the value
// is sent.
void TfmD83::edtchRFATTExit() { ClampFloatEdit(edtchRFATT, kD83RfAttMin, kD83RfAttMax, kD83RfAttStep); }
void TfmD83::edtnIFFreqExit() { ClampFloatEdit(edtnIFFreq, kD83IfFreqMin, kD83IfFreqMax, kD83FreqStep); }
void TfmD83::edtnIFATTExit() { ClampFloatEdit(edtnIFATT, kD83IfAttMin, kD83IfAttMax, kD83IfAttStep); }

// Moves one attenuation by delta and sends it straight away. The check argument is the exit
// handler of the same edit and applies that edit's limits; passing the other edit's handler would
// leave the stepped value unchecked.
void TfmD83::StepAttenuation(QLineEdit* edit, double delta, void (TfmD83::*check)())
{
    // The edit moves only when the record may go to this device.
    if (!RequireRead(this, m_params))
        return;
    double value = 0;
    if (!StrToFloatOrShow(this, edit->text(), &value))
        return;
    // The step is added to the text shown, not to the record: 5.5 stepped up by 1 shows 6.5 before
    // the limits are applied.
    edit->setText(FloatText(value + delta));
    (this->*check)();
    // A step sends the whole record, not just the attenuation, so other changes on the tab that
    // have not been set yet go to the device with it.
    if (btnSetClick())
        btnGetClick();
}

void TfmD83::sbtn_nIFFreqDownClick() { StepAttenuation(edtnIFATT, -1, &TfmD83::edtnIFATTExit); }
void TfmD83::sbtn_nIFFreqUpClick() { StepAttenuation(edtnIFATT, 1, &TfmD83::edtnIFATTExit); }
void TfmD83::spbtn_chRFATTDownClick() { StepAttenuation(edtchRFATT, -1, &TfmD83::edtchRFATTExit); }
void TfmD83::spbtn_chRFATTUpClick() { StepAttenuation(edtchRFATT, 1, &TfmD83::edtchRFATTExit); }

// --- Layer -----------------------------------------------------------------------------------

void TfmD83::tabLayerShow()
{
    if (IsDeviceOnline())
        btnGetPrgInfClick();
}

void TfmD83::btnParseClick()
{
    const bool parsed = bool(DeviceCall(this, [peer = DevicePeer()] { return D83Parse(peer); }));
    if (!parsed) {
        ShowOperationFailed(this);
        return;
    }
    // The list is read only after the device has accepted the parse command; otherwise the tree
    // keeps the earlier list.
    btnGetPrgInfClick();
}

void TfmD83::btnGetPrgInfClick() { ReadProgramList(); }

// Reads the header, then the programs one by one, and rebuilds the tree from the result. Returns
// true only if as many programs came as the header announced. A failed header leaves the earlier
// list and tree in place, while a list that breaks off later is still shown.
bool TfmD83::ReadProgramList()
{
    // Taken before the first exchange, so the list is recorded as belonging to the device shown
    // when the reading began.
    const ShownDevice source = ShownDeviceOf(this);
    D83ProgramListHeader header;
    if (!DeviceCall(this, [peer = DevicePeer(), &header] { return D83ReadListHeader(peer, &header); })) {
        ShowMessage(this, QStringLiteral("Error"));
        return false;
    }
    // The programs in index order; the reading ends at the first that does not come whole.
    std::vector<D83ProgramRecord> read;
    // The result of the call is not used: the number of programs collected tells how far the
    // reading got, and it is compared with the announced count at the end.
    DeviceCall(this, [peer = DevicePeer(), count = header.Count, &read] {
        for (uint32_t i = 0; i < count; ++i) {
            D83ProgramRecord program;
            if (!D83ReadProgram(peer, i, &program))
                break;
            read.push_back(program);
        }
    });

    ProgramList list;
    list.SiTableLayer = header.SiTableLayer;
    list.Count = header.Count;
    // The reading stops at its first failure, so read[i] is program i with no gaps. If 5 are
    // announced and 3 arrive, slots 0 to 2 are marked as read and slots 3 and 4 are not.
    for (std::size_t i = 0; i < read.size(); ++i) {
        list.Programs[i] = read[i];
        list.Read[i] = true;
    }
    m_list.TakeRead(list, source);
    // The earlier value is kept because chkbLayerAClick calls this with the flag already set.
    // Simply clearing it afterwards would let the handlers run before that caller has chosen its
    // program again.
    const bool quiet = m_treeQuiet;
    m_treeQuiet = true;
    TreeView1->clear();
    for (uint32_t slot = 0; slot < m_list.Count; ++slot) {
        const D83ProgramRecord& p = m_list.Programs[slot];
        // A slot the reading did not reach is listed but carries no program.
        const QVariant data = m_list.Read[slot] ? QVariant(int(slot)) : QVariant();
        // The program's node carries its slot in m_list as data. The nodes below it carry none, so
        // the handlers must go by the top-level node.
        QTreeWidgetItem* node = AddChildNode(ProgramName(p) + QLatin1String(D83LayerSuffix(p.LayerCode)), TreeView1,
                                             nullptr, 0, data);
        // The program number is decimal with four digits, 7 giving "0007", whereas the PIDs below
        // are hex.
        AddChildNode(QStringLiteral("PRGNUM:%1").arg(p.ProgramNumber, 4, 10, QLatin1Char('0')), TreeView1, node, 0,
                     QVariant());
        AddChildNode(QStringLiteral("PMTPID:0x") + Hex4(p.PmtPid), TreeView1, node, 0, QVariant());
        AddChildNode(QStringLiteral("PCRPID:0x") + Hex4(p.PcrPid), TreeView1, node, 0, QVariant());
        QTreeWidgetItem* streams = AddChildNode(QStringLiteral("elementary pids"), TreeView1, node, 0, QVariant());
        for (int s = 0; s < p.StreamCount; ++s) {
            QTreeWidgetItem* stream = AddChildNode(
                QStringLiteral("Stream Type:") + QString::fromStdString(StreamTypeText(p.Streams[s].Type)), TreeView1,
                streams, 0, QVariant());
            AddChildNode(QStringLiteral("Elem PID:0x") + Hex4(p.Streams[s].Pid), TreeView1, stream, 0, QVariant());
        }
    }
    m_treeQuiet = quiet;
    // The flag is already back at its earlier value here. After an ordinary read, choosing the
    // first program therefore runs TreeView1Change and sets the layer boxes; during
    // chkbLayerAClick it does not.
    if (m_list.Count != 0)
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    ShowCode(rgSiTableLayerSelect, m_list.SiTableLayer);
    // The programs that did arrive stay in the tree and can be used, but the caller is told that
    // the list is incomplete.
    if (read.size() < m_list.Count) {
        ShowOperationFailed(this);
        return false;
    }
    return true;
}

void TfmD83::TreeView1Change()
{
    const QTreeWidgetItem* node = TreeView1->currentItem();
    // With a detail node or a slot that was not read, the boxes keep their marks, as there is no
    // program code to show.
    if (!node || node->parent() || !node->data(0, Qt::UserRole).isValid())
        return;
    const int slot = node->data(0, Qt::UserRole).toInt();
    const D83LayerSet layers = D83LayersOfCode(m_list.Programs[std::size_t(slot)].LayerCode);
    SetCheckedSilently(chkbLayerA, layers.A);
    SetCheckedSilently(chkbLayerB, layers.B);
    SetCheckedSilently(chkbLayerC, layers.C);
}

void TfmD83::chkbLayerAClick()
{
    const QTreeWidgetItem* node = TreeView1->currentItem();
    // A detail node may be current, so the climb goes up to its program: from an "Elem PID" node
    // over the stream and "elementary pids" it takes three steps.
    while (node && node->parent())
        node = node->parent();
    if (!node || !node->data(0, Qt::UserRole).isValid())
        return;
    const int slot = node->data(0, Qt::UserRole).toInt();
    if (!RequireRead(this, m_list)) {
        // The boxes show again what the list says of the program.
        TreeView1Change();
        return;
    }
    // The device takes one code for the whole combination, so the state of all three boxes is
    // needed whichever was clicked.
    const int code = D83CodeOfLayers({ chkbLayerA->isChecked(), chkbLayerB->isChecked(), chkbLayerC->isChecked() });
    ProgramList list = m_list;
    list.Programs[std::size_t(slot)].LayerCode = uint8_t(code);
    m_list.TakeEdited(list);
    if (!DeviceCall(this, [peer = DevicePeer(), slot, code] { return D83WriteProgramLayers(peer, slot, code); })) {
        ShowOperationFailed(this);
        return;
    }
    // The list read back, the same program chosen again; the boxes keep the operator's marks.
    const uint16_t number = m_list.Programs[std::size_t(slot)].ProgramNumber;
    // Stays set over both the reading and the choosing below; otherwise each change of the current
    // item would set the boxes anew from the list.
    m_treeQuiet = true;
    ReadProgramList();
    // The program is looked up by its number and not by its old slot, because the new list may
    // hold it in another place. Slots that were not read have no data and are passed over; with
    // equal numbers the first one wins.
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = TreeView1->topLevelItem(i);
        const QVariant data = item->data(0, Qt::UserRole);
        if (data.isValid() && m_list.Programs[std::size_t(data.toInt())].ProgramNumber == number) {
            TreeView1->setCurrentItem(item);
            break;
        }
    }
    m_treeQuiet = false;
}

void TfmD83::rgSiTableLayerSelectClick()
{
    // The layer the group shows: none shown (a layer the device named that the group does
    // not know) is no layer to send.
    int chosen = 0;
    if (!ChosenIndexOrShow(rgSiTableLayerSelect, &chosen))
        return;
    // The device is sent the code stored with the choice, not its position in the group.
    const int code = rgSiTableLayerSelect->Object(chosen);
    if (!DeviceCall(this, [peer = DevicePeer(), code] { return D83WriteSiTableLayer(peer, code); }))
        ShowOperationFailed(this);
}

// --- Transparent Transmit Pass ---------------------------------------------------------------

int TfmD83::SelectedLayerTab() const { return TabSet1->tabData(TabSet1->currentIndex()).toInt(); }

void TfmD83::TabSet1Change()
{
    // The rows belonged to the layer that was left. Dropping the record of the read together with
    // them makes Set ask for a new Get before this layer can be written.
    lvTransparentTransmit->clear();
    m_pass.TakeUnread(PassList {});
}

void TfmD83::btn_tt_getClick()
{
    // Emptied before the exchange and not after it, so a failed read leaves neither old pairs on
    // the page nor a list that counts as read.
    lvTransparentTransmit->clear();
    m_pass.TakeUnread(PassList {});
    const ShownDevice source = ShownDeviceOf(this);
    const int layer = SelectedLayerTab();
    std::vector<D83PidPair> pairs;
    if (!DeviceCall(this, [peer = DevicePeer(), layer, &pairs] { return D83ReadPassList(peer, layer, &pairs); })) {
        ShowOperationFailed(this);
        return;
    }
    for (const D83PidPair& pair : pairs) {
        auto* row = new QTreeWidgetItem(lvTransparentTransmit);
        // Shown as hex digits without "0x", so 0x100 becomes "0100"; ReadPid puts the prefix back
        // in front.
        row->setText(0, QStringLiteral("%1").arg(pair.OldPid, 4, 16, QLatin1Char('0')));
        row->setText(1, QStringLiteral("%1").arg(pair.NewPid, 4, 16, QLatin1Char('0')));
    }
    // Only the layer is remembered here. The pairs live in the rows alone, and btn_tt_setClick
    // collects them from there.
    m_pass.TakeRead(PassList { layer }, source);
}

// Reads a PID typed as bare hex digits: "1fff" is converted as "0x1fff" and gives 8191. When the
// conversion fails, the message is shown and *pid keeps its value, because the exception comes
// before the assignment.
bool TfmD83::ReadPid(const QString& text, uint16_t* pid)
{
    try {
        *pid = uint16_t(StrToInt(QStringLiteral("0x") + text));
        return true;
    } catch (const EConvertError& e) {
        ShowConvertError(this, e);
        return false;
    }
}

void TfmD83::btn_tt_setClick()
{
    const int layer = SelectedLayerTab();
    // Only a list read from this layer of this device goes back: an emptied list would
    // clear the layer, another device's would replace pairs nobody saw.
    if (m_pass.Layer != layer) {
        SayReadTheDeviceFirst(this);
        return;
    }
    if (!RequireRead(this, m_pass))
        return;
    const int rows = lvTransparentTransmit->topLevelItemCount();
    // A list beyond the limit is refused as a whole rather than cut short, so no pair is dropped
    // unnoticed.
    if (rows > kD83MaxPassPairs) {
        ShowOperationFailed(this);
        return;
    }
    std::vector<D83PidPair> pairs(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        const QTreeWidgetItem* row = lvTransparentTransmit->topLevelItem(i);
        // All rows are converted before anything is sent: a single bad text ends the whole write,
        // and the device keeps the list it has.
        if (!ReadPid(row->text(0), &pairs[std::size_t(i)].OldPid) || !ReadPid(row->text(1), &pairs[std::size_t(i)].NewPid))
            return;
    }
    if (!DeviceCall(this, [peer = DevicePeer(), layer, pairs] { return D83WritePassList(peer, layer, pairs); }))
        ShowOperationFailed(this);
}

void TfmD83::btnAddClick()
{
    uint16_t pid = 0;
    // The number serves only as a test of both texts. The row takes them as typed, and
    // btn_tt_setClick converts them again.
    if (!ReadPid(edtOldPid->text(), &pid) || !ReadPid(edtNewPid->text(), &pid))
        return;
    auto* row = new QTreeWidgetItem(lvTransparentTransmit);
    row->setText(0, edtOldPid->text());
    row->setText(1, edtNewPid->text());
    // The new row becomes the current one, so Modify and Delete act on it next.
    lvTransparentTransmit->setCurrentItem(row);
}

void TfmD83::btnModifClick()
{
    QTreeWidgetItem* row = lvTransparentTransmit->currentItem();
    uint16_t pid = 0;
    // The row is tested first, so without a chosen row nothing happens and no message about the
    // edits appears.
    if (!row || !ReadPid(edtOldPid->text(), &pid) || !ReadPid(edtNewPid->text(), &pid))
        return;
    row->setText(0, edtOldPid->text());
    row->setText(1, edtNewPid->text());
}

// Deleting a tree item also takes it out of the tree, and with no current row the delete of a null
// pointer does nothing.
void TfmD83::btnDelClick() { delete lvTransparentTransmit->currentItem(); }

// Unlike a change of tab, this keeps m_pass, so a list that was read may be cleared and then set,
// which sends no pairs.
void TfmD83::btnClearClick() { lvTransparentTransmit->clear(); }

void TfmD83::lvTransparentTransmitSelectItem()
{
    // Runs on a click and not on each change of the current row, so adding a row by button does
    // not rewrite the two edits.
    if (const QTreeWidgetItem* row = lvTransparentTransmit->currentItem()) {
        edtOldPid->setText(row->text(0));
        edtNewPid->setText(row->text(1));
    }
}
