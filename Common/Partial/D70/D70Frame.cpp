/*
 * Runs the page of a four-channel scrambler: it builds the controls, reads the device into them
 * and writes the operator's changes back. Reads run as functions that hold copies of the peer and
 * fill plain structs; the Show methods then move the results into the page's records and controls.
 * Each record carries a mark of the device it was read from, and Confirm sends only parts whose
 * mark matches the device now shown. Edits to the program panel go into the records under the
 * current program's index and reach the device only at Confirm. Programs must be in the tree
 * before a configuration is shown, because its scramble masks are applied to the tree's nodes.
 */
#include "Partial/D70/D70Frame.h"

#include "DEVFRAME/DevMange.h"
#include "DEVFRAME/RecordExchange.h"
#include "DEVFRAME/WriteSequence.h"
#include "AccessCriteria/AcTableRecord.h"
#include "AccessCriteria/AcTablePage.h"
#include "Progress/Progress.h"
#include "Scrambler/ScramblerEditRules.h"
#include "Scrambler/ScramblerPage.h"
#include "Scrambler/ScramblerTree.h"
#include "PsiEditor/PsiEditor.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/DisabledDuring.h"
#include "platform/gui/EditWidth.h"
#include "platform/gui/ShownDevice.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/scale.h"
#include "z/ctrls/ProgramTree.h"
#include "z/ctrls/StatusLamp.h"
#include "z/ctrls/Validators.h"
#include "z/program.h"
#include "z/trace.h"
#include "z/udp.h"
#include "z/uitext.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <stdexcept>

// Milliseconds, shared by all pages of this type. edtScramblerParseTimeoutChange changes it, and
// each parse copies the value when it starts, so a change made during a parse counts from the next
// one.
int D70ParseTimeoutMs = 20000;

namespace {

// A program's scramble mask is one byte with a bit per stream, so a program of more than eight
// streams cannot be set or cleared as a whole through the mask.
constexpr int kMaskBits = 8;
constexpr int kEcmChIdChars = 4;
// Six characters hold the widest accepted rate, "64.000".
constexpr int kOutputRateChars = 6;

const QString kRootIdle = QStringLiteral("ASI IN (0 Mbps)");

// A number as upper-case hexadecimal text, at least `digits` digits.
QString HexDigits(uint32_t value, int digits)
{
    return QString::fromStdString(NumberToHex(value, digits));
}

// The status read, as the page shows it: nothing when no whole reply came. *silent, when
// asked, tells a device that sent nothing at all (a read sequence ends there).
std::optional<D70Status> StatusOf(const SelectedPeer& peer, bool* silent = nullptr)
{
    D70Status status;
    const ExchangeResult read = ReadD70StatusReply(peer, &status);
    // The silence is noted before the result is tested, because the two failures differ for the
    // caller: a broken reply gives nullopt with *silent false and a sequence goes on, while no
    // reply at all gives nullopt with *silent true and ends it.
    if (silent)
        *silent = Unanswered(read.status);
    if (!read)
        return std::nullopt;
    return status;
}

// The configuration came whole, with every channel's ECM IDs.
bool ConfigCameWhole(const D70ConfigRead& read)
{
    // One channel whose IDs failed is enough to make this false, even when the configuration
    // record itself arrived. RefreshD70Worker uses it to decide whether to report a failure.
    return read.Result && std::all_of(read.EcmIdsRead.begin(), read.EcmIdsRead.end(), [](bool b) { return b; });
}

void Say(QWidget* parent, const QString& text)
{
    ShowMessage(parent, text, QString(), MsgIcon::None);
}

QIcon ColourIcon(const QColor& colour)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

using EditMember = QLineEdit* TfmD70::*;
using ComboMember = QComboBox* TfmD70::*;
using CheckMember = QCheckBox* TfmD70::*;
// Pastes the channel number between prefix and suffix: D70_CHANNELS(edtScramblerCh, EcmgIp) gives
// pointers to edtScramblerCh1EcmgIp through edtScramblerCh4EcmgIp. The tables hold member pointers
// rather than widgets, so they are constant and serve any page object. They are indexed from 0, so
// channel ch is at ch - 1.
#define D70_CHANNELS(prefix, suffix) \
    { &TfmD70::prefix##1##suffix, &TfmD70::prefix##2##suffix, &TfmD70::prefix##3##suffix, &TfmD70::prefix##4##suffix }
const EditMember kEcmgIpM[kD70Channels] = D70_CHANNELS(edtScramblerCh, EcmgIp);
const EditMember kEcmgPortM[kD70Channels] = D70_CHANNELS(edtScramblerCh, EcmgPort);
const EditMember kEmmPidM[kD70Channels] = D70_CHANNELS(edtScramblerCh, EmmPid);
const EditMember kEmmgTcpPortM[kD70Channels] = D70_CHANNELS(edtScramblerCh, EmmgTcpPort);
const EditMember kEmmgUdpPortM[kD70Channels] = D70_CHANNELS(edtScramblerCh, EmmgUdpPort);
const EditMember kSuperCasIdM[kD70Channels] = D70_CHANNELS(edtScramblerCh, Super_CAS_ID);
const ComboMember kEmmgCommTypeM[kD70Channels] = D70_CHANNELS(cbScramblerCh, EmmgCommType);
const EditMember kEcmChIdM[kD70Channels] = D70_CHANNELS(edtScramblerCh, EcmChId);
const CheckMember kEnableM[kD70Channels] = D70_CHANNELS(cbScramblerCh, Enable);
const ComboMember kAcIndexM[kD70Channels] = D70_CHANNELS(cbScramblerCh, AcIndex);
const EditMember kEcmPidM[kD70Channels] = D70_CHANNELS(edtScramblerCh, EcmPid);
const EditMember kEcmIdM[kD70Channels] = D70_CHANNELS(edtScramblerCh, EcmId);
const ComboMember kVersionM[kD70Channels] = D70_CHANNELS(cbScramblerCh, ProtocolVersion);
#undef D70_CHANNELS

} // namespace

// --- construction ------------------------------------------------------------------------

TfmD70::TfmD70(QWidget* owner)
    : TfmDev(owner)
{
    // The order below matters: BuildControls fills m_controlTable, from which both BindEditRules
    // and AcIndexLists take their widgets.
    DevType = kD70Type;
    setObjectName(QStringLiteral("fmD70"));
    BuildControls();
    BindEditRules();
    m_acTable = std::make_unique<TAcTableShown>(this, AcIndexLists());
}

TfmD70::~TfmD70() = default;

// Finds a control by its group and its channel, counted from 1. The cast is unchecked, so T must
// be the type that BuildControls stored for that group; a wrong type compiles and fails when used.
template <class T>
T* TfmD70::Ctl(ControlGroup group, int channel) const
{
    // The table is laid out group by group. Group 2, channel 3 is at 2 * 4 + 3 - 1 = 10.
    return static_cast<T*>(m_controlTable[group * kD70Channels + channel - 1]);
}

QLineEdit* TfmD70::Edit(ControlGroup group, int channel) const
{
    return Ctl<QLineEdit>(group, channel);
}

QComboBox* TfmD70::Version(int channel) const
{
    // The version lists are not in m_controlTable, so they are reached through their member table.
    return this->*kVersionM[channel - 1];
}

// Creates every widget first, then fills the control table, then the empty record, and connects
// the signals last. Filling lists, adding the first tab and adding the root node change widgets
// that have handlers here, and those handlers use the table and the tree object.
void TfmD70::BuildControls()
{
    // Top row.
    Label49 = Named(new QLabel(this), "Label49");
    Label49->setVisible(false);
    lblParseTimeout = new QLabel(QStringLiteral("Timeout(Second)"), this);
    edtScramblerParseTimeout = Named(new QLineEdit(this), "edtScramblerParseTimeout");
    // Twenty seconds, the starting value of D70ParseTimeoutMs.
    edtScramblerParseTimeout->setText(QStringLiteral("20"));
    // The parse time-out is the program's, for every scrambler.
    KeepAcrossDevices(edtScramblerParseTimeout);
    lblParseTimeout->setBuddy(edtScramblerParseTimeout);
    // INT_MAX / 1000 is 2147483, the largest number of whole seconds whose milliseconds still fit
    // an int.
    SetWidestText(edtScramblerParseTimeout, QString::number(INT_MAX / 1000));
    btnConfirm = Named(new QPushButton(this), "btnConfirm");
    btnParsePrg = Named(new QPushButton(this), "btnParsePrg");
    btnTableAC = Named(new QPushButton(this), "btnTableAC");
    btnRefresh = Named(new QPushButton(this), "btnRefresh");
    btnPsiEditor = Named(new QPushButton(this), "btnPsiEditor");
    QHBoxLayout* top = ScramblerTopRow(Label49, lblParseTimeout, edtScramblerParseTimeout,
                                       { btnConfirm, btnParsePrg, btnTableAC, btnRefresh, btnPsiEditor });

    // Basic property.
    gbBasicProperty = Named(new QGroupBox(QStringLiteral("Basic Property"), this), "gbBasicProperty");
    Edit38 = Named(new QLineEdit(gbBasicProperty), "Edit38");
    Edit38->setReadOnly(true);
    edtScramblerOutputStream = Named(new QLineEdit(gbBasicProperty), "edtScramblerOutputStream");
    edtScramblerOutputStream->setText(QStringLiteral("50.000"));
    edtCryptoPeriod = Named(new QLineEdit(gbBasicProperty), "edtCryptoPeriod");
    edtCryptoPeriod->setMaxLength(20);
    SetWidestText(Edit38, QStringLiteral("255.255.255.255"));
    SetWidestText(edtScramblerOutputStream, QStringLiteral("64.000"));
    // The record holds the period in 32 unsigned bits, so the widest value has ten digits. This
    // sets room on the page; the limit on typing is the length of 20 above.
    SetWidestText(edtCryptoPeriod, QString::number(UINT32_MAX));
    auto* basic = new QGridLayout(gbBasicProperty);
    // Every edit and list is named by the label in front of it (its buddy), so the
    // operator's assistive tools, and the tests, reach it by the text the operator reads.
    auto basicRow = [&](int row, const QString& label, QWidget* w, const QString& unit = QString()) {
        auto* l = new QLabel(label, gbBasicProperty);
        l->setBuddy(w);
        basic->addWidget(l, row, 0);
        basic->addWidget(w, row, 1);
        if (!unit.isEmpty())
            basic->addWidget(new QLabel(unit, gbBasicProperty), row, 2);
    };
    basicRow(0, QStringLiteral("IP Address"), Edit38);
    basicRow(1, QStringLiteral("Output Bitrate"), edtScramblerOutputStream, QStringLiteral("Mbps"));
    basicRow(2, QStringLiteral("Crypto Period"), edtCryptoPeriod, QStringLiteral("Sec"));

    // Channel sheets.
    pgc = Named(new QTabWidget(this), "pgc");
    // Addresses of the tab members, so that the loop over the channels can assign each sheet to
    // its own named member.
    QWidget** sheets[kD70Channels] = { &tabCH1Property, &tabCH2Property, &tabCH3Property, &tabCH4Property };
    // The edits of a channel sheet and the characters each takes (0: no limit of its own).
    const struct {
        const EditMember* member;
        const char* suffix;
        int maxLength;
        const char* widest;
    } sheetEdits[] = {
        { kEcmgIpM, "EcmgIp", 0, "255.255.255.255" }, { kEcmgPortM, "EcmgPort", 5, "65535" },
        { kEmmgTcpPortM, "EmmgTcpPort", 5, "65535" }, { kEmmgUdpPortM, "EmmgUdpPort", 5, "65535" },
        { kSuperCasIdM, "Super_CAS_ID", 8, "FFFFFFFF" }, { kEcmChIdM, "EcmChId", 0, "65535" },
        { kEmmPidM, "EmmPid", 4, "1FFF" },
    };
    for (int ch = 1; ch <= kD70Channels; ++ch) {
        auto* sheet = Named(new QWidget, QStringLiteral("tabCH%1Property").arg(ch));
        *sheets[ch - 1] = sheet;
        auto field = [ch](const char* prefix, const char* suffix) {
            // For channel 2, "edtScrambler" and "EcmgIp" give "edtScramblerCh2EcmgIp", the same
            // name as the member that holds the widget.
            return QStringLiteral("%1Ch%2%3").arg(QLatin1String(prefix)).arg(ch).arg(QLatin1String(suffix));
        };
        for (const auto& e : sheetEdits) {
            QLineEdit* edit = Named(new QLineEdit(sheet), field("edtScrambler", e.suffix));
            if (e.maxLength > 0)
                edit->setMaxLength(e.maxLength);
            SetWidestText(edit, QString::fromLatin1(e.widest));
            // The index binds before the member access: e.member[ch - 1] picks the channel's
            // member pointer, and the new edit is stored through it.
            this->*e.member[ch - 1] = edit;
        }
        auto* mode = Named(new QComboBox(sheet), field("cbScrambler", "EmmgCommType"));
        // The codes 0 and 1 are values of the record's mode byte. ShowD70Config and
        // ConfigFromControls rely on 0 meaning the TCP port and anything else the UDP port.
        FillComboBox2(mode, 0, "TCP", 1, "UDP");
        this->*kEmmgCommTypeM[ch - 1] = mode;
        auto* version = Named(new QComboBox(sheet), field("cbScrambler", "ProtocolVersion"));
        // Editable, so that a version other than 2 or 3 can be shown when the device reports it.
        // In a fixed list, setting a text that is not among the items would change nothing.
        version->setEditable(true);
        version->addItems({ QStringLiteral("2"), QStringLiteral("3") });
        version->setCurrentText(QStringLiteral("2"));
        this->*kVersionM[ch - 1] = version;
        this->*kEnableM[ch - 1] = Named(new QCheckBox(sheet), field("cbScrambler", "Enable"));

        auto* grid = new QGridLayout(sheet);
        int row = 0;
        // Lays out one row: label in column 0, a prefix such as "0x" in column 1, the control in
        // column 2, a remark in column 3. The row counter is captured by reference and moves on
        // with each call.
        auto addRow = [&](const QString& label, QWidget* w, const QString& before = QString(),
                          const QString& after = QString()) {
            auto* l = new QLabel(label, sheet);
            l->setBuddy(w);
            grid->addWidget(l, row, 0);
            if (!before.isEmpty())
                grid->addWidget(new QLabel(before, sheet), row, 1);
            grid->addWidget(w, row, 2);
            if (!after.isEmpty())
                grid->addWidget(new QLabel(after, sheet), row, 3);
            ++row;
        };
        addRow(QStringLiteral("ECMG IP Address"), this->*kEcmgIpM[ch - 1]);
        addRow(QStringLiteral("ECMG Port"), this->*kEcmgPortM[ch - 1]);
        addRow(QStringLiteral("EMMG Port(TCP)"), this->*kEmmgTcpPortM[ch - 1]);
        addRow(QStringLiteral("EMMG Port(UDP)"), this->*kEmmgUdpPortM[ch - 1]);
        addRow(QStringLiteral("Super_CAS_ID"), this->*kSuperCasIdM[ch - 1], QStringLiteral("0x"),
               QStringLiteral("(4Bytes)"));
        addRow(QStringLiteral("ECM CH ID"), this->*kEcmChIdM[ch - 1]);
        addRow(QStringLiteral("EMM PID"), this->*kEmmPidM[ch - 1], QStringLiteral("0x"));
        addRow(QStringLiteral("EMMG Mode"), mode);
        addRow(QStringLiteral("Protocol Version"), version);
        // After nine rows (0 to 8) the counter stands at 9, so the check box gets the last row and
        // spans all four columns.
        grid->addWidget(this->*kEnableM[ch - 1], row, 0, 1, 4);
        pgc->addTab(sheet, QStringLiteral("CH%1 Property").arg(ch));
    }

    // Panel of the selected program.
    auto* panel = Named(new QGroupBox(this), "gbProgram");
    shpEcmg1 = Named(new TYesNoShape(panel), "shpEcmg1");
    shpEmmg1 = Named(new TYesNoShape(panel), "shpEmmg1");
    for (TYesNoShape* lamp : { shpEcmg1, shpEmmg1 }) {
        lamp->setFixedSize(16, 16);
        lamp->SetBrushColor(Qt::red);
    }
    lblEcmg1 = Named(new QLabel(QStringLiteral("ECMG1  "), panel), "lblEcmg1");
    lblEmmg1 = Named(new QLabel(QStringLiteral("EMMG1  "), panel), "lblEmmg1");
    Edit45 = Named(new QLineEdit(panel), "Edit45");
    Edit45->setReadOnly(true);
    auto* pgrid = new QGridLayout(panel);
    pgrid->addLayout(ScramblerLampRow(Lamps()), 0, 0, 1, 6);
    auto* programName = new QLabel(QStringLiteral("Program Name"), panel);
    programName->setBuddy(Edit45);
    pgrid->addWidget(programName, 1, 0);
    pgrid->addWidget(Edit45, 1, 1, 1, 5);
    pgrid->addWidget(new QLabel(QStringLiteral("AC Index"), panel), 2, 1);
    pgrid->addWidget(new QLabel(QStringLiteral("ECM PID"), panel), 2, 3);
    pgrid->addWidget(new QLabel(QStringLiteral("ECM ID"), panel), 2, 5);
    for (int ch = 1; ch <= kD70Channels; ++ch) {
        auto* ac = Named(new QComboBox(panel), QStringLiteral("cbScramblerCh%1AcIndex").arg(ch));
        this->*kAcIndexM[ch - 1] = ac;
        this->*kEcmPidM[ch - 1] = Named(new QLineEdit(panel), QStringLiteral("edtScramblerCh%1EcmPid").arg(ch));
        this->*kEcmIdM[ch - 1] = Named(new QLineEdit(panel), QStringLiteral("edtScramblerCh%1EcmId").arg(ch));
        // Both fields show 16-bit values, for which four hexadecimal digits are enough.
        for (EditMember member : { kEcmPidM[ch - 1], kEcmIdM[ch - 1] })
            (this->*member)->setMaxLength(4);
        SetWidestText(this->*kEcmPidM[ch - 1], QStringLiteral("1FFF"));
        SetWidestText(this->*kEcmIdM[ch - 1], QStringLiteral("FFFF"));
        // A row holds three controls under the column headings: each is named by its
        // row and its heading.
        ac->setAccessibleName(QStringLiteral("CH%1 AC Index").arg(ch));
        (this->*kEcmPidM[ch - 1])->setAccessibleName(QStringLiteral("CH%1 ECM PID").arg(ch));
        (this->*kEcmIdM[ch - 1])->setAccessibleName(QStringLiteral("CH%1 ECM ID").arg(ch));
        // Rows 0 to 2 hold the lamps, the program name and the column headings, so channel 1
        // starts on row 3.
        const int row = 2 + ch;
        pgrid->addWidget(new QLabel(QStringLiteral("CH%1").arg(ch), panel), row, 0);
        pgrid->addWidget(ac, row, 1);
        pgrid->addWidget(new QLabel(QStringLiteral("0x"), panel), row, 2);
        pgrid->addWidget(this->*kEcmPidM[ch - 1], row, 3);
        pgrid->addWidget(new QLabel(QStringLiteral("0x"), panel), row, 4);
        pgrid->addWidget(this->*kEcmIdM[ch - 1], row, 5);
        // State before any device is shown: no AC list can be used, and only channel 1's PID and
        // ID edits can. From then on ApplyChannelEnabled sets the three controls of a channel
        // together from its check box.
        const bool first = ch == 1;
        ac->setEnabled(false);
        (this->*kEcmPidM[ch - 1])->setEnabled(first);
        (this->*kEcmIdM[ch - 1])->setEnabled(first);
    }

    // Program tree.
    TreeView4 = Named(new QTreeWidget(this), "TreeView4");
    TreeView4->setHeaderHidden(true);
    TreeView4->setAccessibleName(QStringLiteral("Programs"));
    TreeView4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView4->setContextMenuPolicy(Qt::CustomContextMenu);
    // Tree nodes refer to these icons by position, so the repeated white entries are needed: they
    // keep red at index 4 and green at index 6.
    for (const QColor& c : { QColor(Qt::white), QColor(Qt::white), QColor(Qt::white), QColor(Qt::white),
                             QColor(Qt::red), QColor(Qt::white), QColor(Qt::green) })
        ImageList2.append(ColourIcon(c));
    SetTreeImages(TreeView4, ImageList2);
    // The root must exist from here on. ClearDeviceData, SetActive and UpdateD70ProgramChecks use
    // topLevelItem(0) without testing it for null.
    AddChildNode(kRootIdle, TreeView4, nullptr, 0, QVariant());
    m_tree = std::make_unique<TScramblerTree>(TreeView4);
    // The tree object reports the space bar through this callback, and TreeView4KeyDown handles it
    // for the current node.
    m_tree->OnSpace = [this] { TreeView4KeyDown(Qt::Key_Space); };
    PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
    mnuEditCat = PopupMenu1->addAction(QStringLiteral("编辑CAT"));
    mnuEditPmt = PopupMenu1->addAction(QStringLiteral("编辑PMT"));

    LayOutScramblerPage(this, top, { gbBasicProperty, pgc, panel }, TreeView4);

    // D70ControlTable: the configuration read and write go through it.
    const EditMember* edits[] = { kEcmgIpM, kEcmgPortM, kEmmPidM, kEmmgTcpPortM, kEmmgUdpPortM, kSuperCasIdM };
    // The first six groups are stored by their position in edits, so the order of that list must
    // be the order of the first six ControlGroup values. Moving one without the other would make
    // Edit return the wrong field.
    for (int g = 0; g < 6; ++g)
        for (int ch = 0; ch < kD70Channels; ++ch)
            m_controlTable[g * kD70Channels + ch] = this->*edits[g][ch];
    // The remaining groups are placed by their enumerator, so the order of these lines is free.
    for (int ch = 0; ch < kD70Channels; ++ch) {
        m_controlTable[kEmmgCommType * kD70Channels + ch] = this->*kEmmgCommTypeM[ch];
        m_controlTable[kEcmChId * kD70Channels + ch] = this->*kEcmChIdM[ch];
        m_controlTable[kEnable * kD70Channels + ch] = this->*kEnableM[ch];
        m_controlTable[kAcIndex * kD70Channels + ch] = this->*kAcIndexM[ch];
        m_controlTable[kEcmPid * kD70Channels + ch] = this->*kEcmPidM[ch];
        m_controlTable[kEcmId * kD70Channels + ch] = this->*kEcmIdM[ch];
    }
    // No program has an AC index before a read: 255 is "none". The record goes back to
    // this whenever the page forgets its device.
    D70Config none {};
    // Zero would be a real position in the AC table, so the zeroed record needs the "none" value
    // written for every program of every channel.
    for (auto& ch : none.Channel)
        std::fill(std::begin(ch.AcIndex), std::end(ch.AcIndex), kD70NoAcIndex);
    m_config.TakeUnread(none);

    connect(btnConfirm, &QPushButton::clicked, this, &TfmD70::btnConfirmClick);
    connect(btnParsePrg, &QPushButton::clicked, this, &TfmD70::btnParsePrgClick);
    connect(btnTableAC, &QPushButton::clicked, this, &TfmD70::btnTableACClick);
    connect(btnRefresh, &QPushButton::clicked, this, &TfmD70::btnRefreshClick);
    connect(btnPsiEditor, &QPushButton::clicked, this, &TfmD70::btnPsiEditorClick);
    // textEdited comes only from typing, not from setText, so text put in by the program does not
    // change the time-out.
    connect(edtScramblerParseTimeout, &QLineEdit::textEdited, this, &TfmD70::edtScramblerParseTimeoutChange);
    connect(cbScramblerCh1EmmgCommType, &QComboBox::activated, this, &TfmD70::cbScramblerCh1EmmgCommTypeChange);
    connect(cbScramblerCh2EmmgCommType, &QComboBox::activated, this, &TfmD70::cbScramblerCh2EmmgCommTypeChange);
    // The lambdas take ch by value because they outlive the loop. clicked and activated report the
    // operator's actions, so a state that the program sets does not come back as an edit.
    for (int ch = 1; ch <= kD70Channels; ++ch) {
        connect(Ctl<QCheckBox>(kEnable, ch), &QCheckBox::clicked, this, [this, ch] { cbScramblerEnableClick(ch); });
        connect(Ctl<QComboBox>(kAcIndex, ch), &QComboBox::activated, this,
                [this, ch] { cbScramblerAcIndexChange(ch); });
    }
    // Tabs count from 0 and channels from 1.
    connect(pgc, &QTabWidget::currentChanged, this, [this](int index) { tabCHPropertyShow(index + 1); });
    connect(TreeView4, &QTreeWidget::itemClicked, this, &TfmD70::TreeView4Click);
    // itemChanged also fires when the program itself changes a node, which TreeView4CheckToggled
    // has to sort out.
    connect(TreeView4, &QTreeWidget::itemChanged, this, &TfmD70::TreeView4CheckToggled);
    connect(TreeView4, &QTreeWidget::customContextMenuRequested, this, &TfmD70::TreeView4MouseUp);
}

void TfmD70::BindEditRules()
{
    for (int ch = 1; ch <= kD70Channels; ++ch) {
        // The shared scrambler rules know nothing of this page's members; they get the channel's
        // edits through this struct. The ECM ID edit is bound separately below, because its value
        // goes into m_ecmIds and not into the configuration record.
        ScramblerChannelEdits edits;
        edits.EcmgIp = Edit(kEcmgIp, ch);
        edits.EcmgPort = Edit(kEcmgPort, ch);
        edits.EcmChId = Edit(kEcmChId, ch);
        edits.EmmgTcpPort = Edit(kEmmgTcpPort, ch);
        edits.EmmgUdpPort = Edit(kEmmgUdpPort, ch);
        edits.EmmPid = Edit(kEmmPid, ch);
        edits.SuperCasId = Edit(kSuperCasId, ch);
        edits.EcmPid = Edit(kEcmPid, ch);
        // A typing limit rather than a maximum length, which would also cut a channel id
        // of five digits read from the device.
        BindScramblerChannelEdits(this, edits, ch, kEcmChIdChars, [this, ch](uint16_t pid) {
            // The change is made on a copy and handed back through TakeEdited. The PID is stored
            // for the program that is current when the edit is left, not the one current when the
            // rule was bound.
            D70Config config = m_config;
            config.Channel[ch - 1].EcmPid[*m_currentProgram] = pid;
            m_config.TakeEdited(config);
        });
        BindExit(Edit(kEcmId, ch), [this, ch](QObject*) { edtScramblerEcmIdExit(ch); });
    }
    BindKeySet(edtCryptoPeriod, kKeysDigits | kKeysClipboard);
    // Any key may be typed here, up to six characters. The value itself is checked by
    // OutputBitrateExit when the edit is left.
    BindKeySet(edtScramblerOutputStream, kKeysAny, kOutputRateChars);
    // Both exit checks convert text to a number, so they run under ScramblerGuarded, which deals
    // with a text that is no number instead of letting the exception out of the event handler.
    BindExit(edtCryptoPeriod, [this](QObject*) { ScramblerGuarded(this, [this] { CryptoPeriodExit(); }); });
    BindExit(edtScramblerOutputStream, [this](QObject*) { ScramblerGuarded(this, [this] { OutputBitrateExit(); }); });
}

// --- TfmDev operations --------------------------------------------------------------------

void TfmD70::InitFrame()
{
    pgc->setCurrentIndex(0);
    btnConfirm->setText(QStringLiteral("Confirm"));
    btnParsePrg->setText(QStringLiteral("Parse Prg"));
    btnTableAC->setText(QStringLiteral("AC Table"));
    btnRefresh->setText(QStringLiteral("Refresh"));
    btnPsiEditor->setText(UiTextTable[UT_PsiSiEditor]);
    for (int ch = 1; ch <= kD70Channels; ++ch)
        Ctl<QCheckBox>(kEnable, ch)->setText(QStringLiteral("CH%1 Activate Setting").arg(ch));
    // The ECM ID edits take upper-case hexadecimal digits only.
    static const TKeyPress_Value16_Limit ecmIdKeys;
    // One static key filter serves every edit. Being static, it outlives the edits it is installed
    // on.
    for (int ch = 1; ch <= kD70Channels; ++ch)
        ecmIdKeys.Install(Edit(kEcmId, ch));
}

void TfmD70::SetActive(bool active)
{
    // The base class goes first, because the test of Active below depends on what it sets. The
    // lamps and the address are refreshed when the page is left as well; only an activation reads
    // the device.
    TfmDev::SetActive(active);
    ShowScramblerStatus(Lamps(), RootNode(), std::nullopt, 0);
    Edit38->setText(QString::fromLatin1(DevIp));
    if (!Active)
        return;
    QTreeWidgetItem* root = RootNode();
    // An empty variant removes the check state altogether, so the root shows no check box, unlike
    // an unchecked one.
    root->setData(0, Qt::CheckStateRole, QVariant());
    root->setText(0, kRootIdle);
    // Keeps the parse button disabled until this method returns, so no parse can be started in the
    // middle of the reads that TYPE8 makes.
    const DisabledDuring reading(btnParsePrg);
    TYPE8();
}

void TfmD70::FactorySetting() {}

void TfmD70::MonitorTick()
{
    // The first function holds only a copy of the peer and touches no control; the second receives
    // its result and paints it. A failed read arrives as nullopt and is passed on like any other,
    // so old lamp states do not stay.
    StartDevicePoll(this, [peer = SelectedDevice()] { return StatusOf(peer); },
                    [this](const std::optional<D70Status>& status) { ShowD70Status(status); });
}

void TfmD70::SetImages(const TImageList*) {}

void TfmD70::AddressChanged(int reason)
{
    TfmDev::AddressChanged(reason);
    // The lamps are painted, not held by a control the look puts back.
    ShowScramblerStatus(Lamps(), RootNode(), std::nullopt, 0);
}

void TfmD70::btnPsiEditorClick()
{
    ShowPsiEditorDll(DevIp, 2);
}

// --- configuration read and write --------------------------------------------------------

void TfmD70::TYPE8()
{
    // Resets the page and reads the device anew. First the controls are emptied, then the stored
    // data and read marks are dropped, and last the reads follow in the order program list,
    // configuration, AC table, versions. The list has to come before the configuration, whose
    // masks need the program nodes.
    edtScramblerOutputStream->clear();
    edtCryptoPeriod->clear();
    Edit45->clear();
    for (int ch = 1; ch <= kD70Channels; ++ch) {
        Edit(kEcmPid, ch)->clear();
        for (ControlGroup g : { kEcmgIp, kEcmgPort, kEmmPid, kEmmgTcpPort, kEmmgUdpPort, kSuperCasId, kEcmChId }) {
            if ((ch == 3 && g == kEcmgPort) || (ch == 4 && g == kEcmgIp))
                continue;
            Edit(g, ch)->clear();
        }
        Ctl<QComboBox>(kAcIndex, ch)->setCurrentIndex(-1);
        Ctl<QComboBox>(kEmmgCommType, ch)->setCurrentIndex(0);
    }
    for (int ch = 1; ch <= 2; ++ch) {
        // The silent change runs no handler, so ApplyChannelEnabled has to be called by hand to
        // bring the panel's controls into line.
        SetCheckedSilently(Ctl<QCheckBox>(kEnable, ch), false);
        ApplyChannelEnabled(ch);
    }
    pgc->setCurrentIndex(0);
    ClearDeviceData();
    // What the controls showed is gone: nothing may be written until it is read again.
    const ShownDevice shown = ShownDeviceOf(this);
    m_config.MarkReadIf(false, shown);
    // Each channel has its own mark, because the ECM IDs are read channel by channel and one
    // channel can fail alone.
    for (DeviceReadMark& channel : m_ecmIdsRead)
        channel.MarkReadIf(false, shown);
    m_versionsRead.MarkReadIf(false, shown);
    // A device that does not answer one read is not asked the next: the page waits once.
    // The activation says nothing of a failure.
    if (IsDeviceOnline() && !(ReadD70ProgramList(false) && ReadD70Config() && DataCA(false)))
        return;
    // Reached after three answered reads, and also when the device is not online; then the
    // condition above stops at its first test and the versions are the one read tried. The result
    // can be ignored here, since a failure already leaves the versions unmarked.
    ReadD70ProtocolVersions();
}

SelectedPeer TfmD70::SelectedDevice() const
{
    // Built from the address at the moment of the call. Callers capture the result by value, so a
    // running read keeps its device.
    return SelectedPeer(DevIp);
}

bool TfmD70::ReadD70Config()
{
    // Taken before the call, so that the mark set afterwards names the device that was asked, not
    // one chosen while the reply was awaited.
    const ShownDevice from = ShownDeviceOf(this);
    const D70ConfigRead read = DeviceCall(this, [peer = DevicePeer()] { return ReadD70ConfigAndEcmIds(peer); });
    ShowD70Config(read, from);
    // True means that the device answered, not that the read succeeded: a damaged reply still lets
    // TYPE8 go on to the next read.
    return !read.NoReply;
}

void TfmD70::ShowD70Config(const D70ConfigRead& read, const ShownDevice& from)
{
    if (!read.Result) {
        // The page keeps what it shows, but it no longer knows that it is the device's.
        m_config.MarkReadIf(false, from);
        return;
    }
    m_config.TakeRead(read.Config, from);
    // The IDs are replaced as a block even if some channels failed. The marks set next tell which
    // channels hold real values; for the others ShowProgramPanel shows an empty field and Confirm
    // writes nothing.
    m_ecmIds.Set(read.EcmIds);
    for (int ch = 0; ch < kD70Channels; ++ch)
        m_ecmIdsRead[std::size_t(ch)].MarkReadIf(read.EcmIdsRead[std::size_t(ch)], from);

    for (int ch = 1; ch <= kD70Channels; ++ch) {
        const D70ChannelRecord& c = m_config.Channel[ch - 1];
        Edit(kEcmgIp, ch)->setText(
            QStringLiteral("%1.%2.%3.%4").arg(c.EcmgIp[0]).arg(c.EcmgIp[1]).arg(c.EcmgIp[2]).arg(c.EcmgIp[3]));
        Edit(kEcmgPort, ch)->setText(QString::number(c.EcmgPort));
        Edit(kEcmChId, ch)->setText(QString::number(c.EcmChId));
        // At least one digit, without padding: 0x1F is shown as "1F". The program panel asks for
        // four digits and shows the same value as "001F".
        Edit(kEmmPid, ch)->setText(HexDigits(c.EmmPid, 1));
        // A mode the list does not hold shows no item (and is written back as it came).
        ShowCode(Ctl<QComboBox>(kEmmgCommType, ch), c.EmmgMode);
        // Only the port of the mode in use is filled in. ConfigFromControls makes the same choice
        // when it reads the port back.
        Edit(c.EmmgMode == 0 ? kEmmgTcpPort : kEmmgUdpPort, ch)->setText(QString::number(c.EmmgPort));
        Edit(kSuperCasId, ch)->setText(HexDigits(c.SuperCasId, 1));
        // Any value but 0 counts as enabled; ConfigFromControls writes it back as 1.
        SetCheckedSilently(Ctl<QCheckBox>(kEnable, ch), c.Enabled != 0);
        ApplyChannelEnabled(ch);
    }

    // The tree shows the masks and m_masks keeps them for later toggles, so both must be set from
    // the same record. All callers have put the program list into the tree by now.
    m_tree->ShowMasks(m_config.ScrambleMask, true);
    std::copy(std::begin(m_config.ScrambleMask), std::end(m_config.ScrambleMask), m_masks.Edit().begin());

    // ConfigFromControls turns this text back into the record's integer with the same scale; the
    // two must stay paired.
    edtScramblerOutputStream->setText(ShowUnits(m_config.OutputRate, kD70OutputRateScale));
    edtCryptoPeriod->setText(QString::number(m_config.CryptoPeriod));
}

ExchangeResult TfmD70::ReadD70ProtocolVersions()
{
    struct Read {
        D70Versions versions;
        ExchangeResult result;
    };
    const ShownDevice from = ShownDeviceOf(this);
    const Read read = DeviceCall(this, [peer = DevicePeer()] {
        // The struct brings the versions and the result out of the call together, so
        // ShowD70Versions also runs after a failure and can withdraw the mark.
        Read r {};
        r.result = ReadD70Versions(peer, &r.versions);
        return r;
    });
    ShowD70Versions(read.versions, bool(read.result), from);
    return read.result;
}

void TfmD70::ShowD70Versions(const D70Versions& versions, bool complete, const ShownDevice& from)
{
    // The mark comes before the early return: a failed read must also withdraw a mark left by an
    // earlier good one, or Confirm would write outdated versions.
    m_versionsRead.MarkReadIf(complete, from);
    // A read that failed gave no version: the lists keep what they showed, and Confirm
    // leaves the versions out (and says so) rather than write a 0 no device gave.
    if (!complete)
        return;
    for (int ch = 1; ch <= kD70Channels; ++ch)
        Version(ch)->setCurrentText(QString::number(versions[std::size_t(ch - 1)]));
}

bool TfmD70::ConfigFromControls(D70Config* out)
{
    // Starts from the stored record, so fields without a control on the page, such as the other
    // programs' PIDs and AC indexes, keep their values. *out is written only when every text could
    // be read, and the caller's record is otherwise untouched.
    D70Config config = m_config;
    // An empty or half-typed address is no address: it is refused with its own error.
    for (int ch = 1; ch <= kD70Channels; ++ch)
        if (!ScramblerEcmgIpOrShow(this, Edit(kEcmgIp, ch)))
            return false;
    // The first text that is no number leaves this function by an exception, which
    // ScramblerGuarded catches. The half-filled record is a local copy and is dropped.
    const auto readChannels = [this, &config] {
        for (int ch = 1; ch <= kD70Channels; ++ch) {
            D70ChannelRecord& c = config.Channel[ch - 1];
            SetD70EcmgIp(&c, Edit(kEcmgIp, ch)->text().toLatin1().constData());
            c.EcmgPort = uint16_t(StrToInt(Edit(kEcmgPort, ch)->text()));
            c.EcmChId = uint16_t(StrToInt(Edit(kEcmChId, ch)->text()));
            // An empty hexadecimal field is no number either, never a zero.
            c.EmmPid = uint16_t(HexFieldToInt(Edit(kEmmPid, ch)->text()));
            // Only the operator's choice of an item changes the mode byte.
            c.EmmgMode = uint8_t(ChosenCode(Ctl<QComboBox>(kEmmgCommType, ch), c.EmmgMode));
            // Must follow the mode line, since the new mode picks the edit. The other port's edit
            // is not read, which matters because cbScramblerEmmgCommTypeChange empties it and an
            // empty text is no number.
            c.EmmgPort = uint16_t(StrToInt(Edit(c.EmmgMode != 0 ? kEmmgUdpPort : kEmmgTcpPort, ch)->text()));
            c.SuperCasId = uint32_t(HexFieldToInt(Edit(kSuperCasId, ch)->text()));
            c.Enabled = Ctl<QCheckBox>(kEnable, ch)->isChecked() ? 1 : 0;
        }
    };
    // In this order; the first text that is no number is shown and ends the reading.
    const bool read = ScramblerGuarded(this, readChannels)
        && ReadUnitsOrShow(this, edtScramblerOutputStream->text(), kD70OutputRateScale, &config.OutputRate)
        && ScramblerGuarded(this, [&] { config.CryptoPeriod = uint32_t(StrToInt(edtCryptoPeriod->text())); });
    if (read)
        *out = config;
    return read;
}

D70Versions TfmD70::VersionsFromControls() const
{
    // StrToInt throws on a text that is no number, so callers run this under ScramblerGuarded. The
    // cast keeps the low byte.
    D70Versions versions {};
    for (int ch = 1; ch <= kD70Channels; ++ch)
        versions[std::size_t(ch - 1)] = uint8_t(StrToInt(Version(ch)->currentText()));
    return versions;
}

void TfmD70::btnConfirmClick()
{
    // The configuration carries every program's ECM PID and AC index and bytes kept as
    // read, of which the page shows one program's: only a read of this device gives them.
    if (!RequireRead(this, m_config))
        return;
    // Every text is read before anything is sent: a text that is no number sends nothing.
    D70Config config;
    D70Versions versions {};
    if (!ConfigFromControls(&config) || !ScramblerGuarded(this, [&] { versions = VersionsFromControls(); }))
        return;
    // The masks are taken from the tree only after all texts were accepted, so a refused Confirm
    // changes neither the masks nor the record.
    BuildD70ScrambleMasks();
    std::copy(m_masks->begin(), m_masks->end(), std::begin(config.ScrambleMask));
    // The record takes the edited values before the writing starts and keeps them even if a write
    // then fails.
    m_config.TakeEdited(config);

    // A channel's ECM IDs (256 programs, one shown) and the versions go only where this
    // device's read gave them.
    const ShownDevice shown = ShownDeviceOf(this);
    const bool versionsDue = m_versionsRead.ReadFrom(shown);
    std::array<bool, kD70Channels> ecmIdsDue {};
    for (int ch = 0; ch < kD70Channels; ++ch)
        ecmIdsDue[std::size_t(ch)] = m_ecmIdsRead[std::size_t(ch)].ReadFrom(shown);
    // One missing part is enough. If only channel 3's IDs were not read, ecmIdsDue is {true, true,
    // false, true}, the count of false is 1, and the operator is told after the write.
    const bool leftOut = !versionsDue || std::count(ecmIdsDue.begin(), ecmIdsDue.end(), false) > 0;

    // Everything the writes need is copied into the function: the cast reduces m_config to a plain
    // D70Config, and *m_ecmIds copies the IDs. The page may therefore change while the writes run.
    const WriteOutcome outcome = DeviceCall(this, [selected = SelectedDevice(), device = DevicePeer(),
                                                   config = static_cast<const D70Config&>(m_config), versions,
                                                   ids = *m_ecmIds,
                                                   versionsDue, ecmIdsDue] {
        WriteSteps writes;
        // The configuration is queued first, then the versions, then the IDs channel by channel.
        // The steps refer to the copies held by the enclosing function, which live until Run
        // returns.
        writes.Add([&] { return WriteD70ConfigRecord(selected, config); });
        if (versionsDue)
            writes.Add([&] { return WriteD70Versions(selected, versions); });
        // ch is captured by value, because the loop variable is gone by the time Run reaches the
        // step.
        for (int ch = 0; ch < kD70Channels; ++ch)
            if (ecmIdsDue[std::size_t(ch)])
                writes.Add([&, ch] { return WriteD70EcmIdChannel(device, ch, ids); });
        return writes.Run();
    });
    // The hint about parts left out is given only after ReportWrites returned true; otherwise its
    // report of the failure stands alone.
    if (ReportWrites(this, QStringLiteral("Confirm"), outcome) && leftOut)
        SayReadTheDeviceFirst(this);
}

// --- channel sheets and the program panel -------------------------------------------------

void TfmD70::cbScramblerEmmgCommTypeChange(int channel)
{
    // Index 0 is TCP. An empty selection (-1) counts as UDP, in line with the other methods, where
    // every mode byte but 0 uses the UDP port.
    const bool udp = Ctl<QComboBox>(kEmmgCommType, channel)->currentIndex() != 0;
    QLineEdit* on = Edit(udp ? kEmmgUdpPort : kEmmgTcpPort, channel);
    QLineEdit* off = Edit(udp ? kEmmgTcpPort : kEmmgUdpPort, channel);
    on->setEnabled(true);
    off->setEnabled(false);
    // Emptied so that only the port of the chosen mode shows a number. After a change of mode the
    // operator has to enter the port for the new one, as an empty field stops Confirm.
    off->clear();
}

void TfmD70::ApplyChannelEnabled(int channel)
{
    // Follows the check box as it stands, so callers set the box first. The disabled controls keep
    // their contents.
    const bool on = Ctl<QCheckBox>(kEnable, channel)->isChecked();
    for (ControlGroup g : { kAcIndex, kEcmPid, kEcmId })
        m_controlTable[g * kD70Channels + channel - 1]->setEnabled(on);
}

void TfmD70::cbScramblerEnableClick(int channel)
{
    QCheckBox* box = Ctl<QCheckBox>(kEnable, channel);
    // The test for a last remaining channel applies when channel 3 or 4 is switched off. Example:
    // channel 3 is unchecked while 1, 2 and 4 are off; no other box is found, the operator is
    // warned and box 3 is checked again.
    if (channel >= 3 && !box->isChecked()) {
        bool other = false;
        for (int ch = 1; ch <= kD70Channels; ++ch)
            other = other || (ch != channel && Ctl<QCheckBox>(kEnable, ch)->isChecked());
        if (!other) {
            ShowMessage(this, UiTextTable[UT_NotLessThanOneChannel], QString(), MsgIcon::Warning);
            SetCheckedSilently(box, true);
        }
        // Runs after the box may have been restored, so the AC list and the PID edit follow its
        // final state.
        ApplyChannelEnabled(channel);
        // Turning channel 3 or 4 off leaves its ECM ID edit off, also when the box had to
        // be checked again.
        Edit(kEcmId, channel)->setEnabled(false);
        return;
    }
    ApplyChannelEnabled(channel);
}

void TfmD70::cbScramblerAcIndexChange(int channel)
{
    // Stores the choice for the current program only. Position 254 is the last that can be stored;
    // 255 and above, and -1 for no selection, become the "none" value.
    const int index = Ctl<QComboBox>(kAcIndex, channel)->currentIndex();
    // 255 is "none"; a list longer than that has no byte for its later entries.
    D70Config config = m_config;
    config.Channel[channel - 1].AcIndex[*m_currentProgram]
        = index < 0 || index >= kD70NoAcIndex ? kD70NoAcIndex : uint8_t(index);
    m_config.TakeEdited(config);
}

void TfmD70::tabCHPropertyShow(int channel)
{
    // Marks the open sheet's channel in the program panel: its three controls get the normal edit
    // background and the other channels' controls the button colour. Colours come from the
    // application palette on each call, so they follow its current look.
    const QColor window = QApplication::palette().color(QPalette::Base);
    const QColor face = QApplication::palette().color(QPalette::Button);
    for (int ch = 1; ch <= kD70Channels; ++ch) {
        for (ControlGroup g : { kAcIndex, kEcmPid, kEcmId }) {
            QWidget* w = m_controlTable[g * kD70Channels + ch - 1];
            // Works on a copy of the widget's own palette and replaces one role, leaving its other
            // colours as they were.
            QPalette palette = w->palette();
            palette.setColor(QPalette::Base, ch == channel ? window : face);
            w->setPalette(palette);
        }
    }
}

void TfmD70::edtScramblerEcmIdExit(int channel)
{
    ScramblerGuarded(this, [&] {
        // The prefix makes the text hexadecimal: "1F" becomes "0x1F", which is 31. Conversion
        // comes before the store, so a text that is no number leaves the old ID in place.
        const int id = HexStrToInt(QStringLiteral("0x") + Edit(kEcmId, channel)->text().trimmed());
        m_ecmIds.Edit().Id[channel - 1][*m_currentProgram] = uint16_t(id);
    });
}

// --- checks on leaving an edit -----------------------------------------------------------

void TfmD70::CryptoPeriodExit()
{
    // An empty field gets its own message and must return here, before the conversion, which would
    // treat it as no number.
    if (edtCryptoPeriod->text().isEmpty()) {
        Say(this, UiTextTable[UT_ParamNotAllowEmpty]);
        return;
    }
    // 4 brings the message and puts the cursor back into the field; 5 is the smallest value that
    // passes. The text is left for the operator to correct.
    if (StrToInt(edtCryptoPeriod->text()) <= 4) {
        Say(this, QStringLiteral("input value very small"));
        edtCryptoPeriod->setFocus();
    }
}

void TfmD70::OutputBitrateExit()
{
    if (edtScramblerOutputStream->text().isEmpty()) {
        Say(this, UiTextTable[UT_ParamNotAllowEmpty]);
        return;
    }
    const double v = StrToFloat(edtScramblerOutputStream->text());
    // Both limits are allowed: 1 and 64 pass, 0.999 and 64.001 do not.
    if (v < 1 || v > 64) {
        Say(this, QStringLiteral("out bitrate range(1--64)Mbps"));
        edtScramblerOutputStream->setFocus();
    }
}

// --- program tree ------------------------------------------------------------------------

QTreeWidgetItem* TfmD70::RootNode() const
{
    return TreeView4->topLevelItem(0);
}

QTreeWidgetItem* TfmD70::ProgramNode(int index) const
{
    QTreeWidgetItem* root = RootNode();
    // With three programs, indexes 0 to 2 give a node; 3, a negative index or a missing root gives
    // null.
    return root && index >= 0 && index < root->childCount() ? root->child(index) : nullptr;
}

void TfmD70::ClearProgramNodes()
{
    ClearChildNodes(RootNode());
}

void TfmD70::BuildProgramTree(const std::vector<D70ProgramRecord>& programs, bool parsed)
{
    // Fill builds the nodes and returns the names in program order; ShowProgramPanel later looks
    // them up by program index. With no programs the name field is left as it is.
    m_programNames.Set(m_tree->Fill(programs, parsed));
    if (!m_programNames->isEmpty())
        Edit45->setText(m_programNames->first());
    m_programCount.Set(int(programs.size()));
    TreeView4->viewport()->update();
}

void TfmD70::BeginProgramRead()
{
    // Called before each program read is sent, so the old programs are not on view while the new
    // ones are awaited. The names and the current program index stay; ClearDeviceData resets
    // those.
    m_programCount.Set(0);
    ClearProgramNodes();
}

void TfmD70::ClearDeviceData()
{
    ShowScramblerStatus(Lamps(), RootNode(), std::nullopt, 0);
    RootNode()->setText(0, kRootIdle);
    BeginProgramRead();
    m_programNames.Set({});
    // Back to the first program, so that the index used by the panel's edits does not carry over
    // from the previous device.
    m_currentProgram.Set(0);
    Edit45->clear();
    for (int ch = 1; ch <= kD70Channels; ++ch) {
        Edit(kEcmPid, ch)->clear();
        Edit(kEcmId, ch)->clear();
    }
    ClearAcTable(this, AcIndexLists());
}

bool TfmD70::ReadD70ProgramList(bool reportFailure)
{
    BeginProgramRead();
    const PacketRunRead read = DeviceCall(this, [peer = SelectedDevice()] {
        return ReadD70Packets(peer, kD70CmdProgramList, D70ProgramListRule());
    });
    ShowD70ProgramList(read, false, reportFailure);
    return !read.NoReply;
}

bool TfmD70::ShowD70ProgramList(const PacketRunRead& read, bool parsed, bool reportFailure)
{
    // If the read gave no usable list, the tree stays as BeginProgramRead left it, without
    // programs.
    if (const auto programs = ScramblerProgramsOf(this, read, reportFailure))
        BuildProgramTree(*programs, parsed);
    // A device without programs is a valid answer to a list read, so Empty counts as success here.
    // ShowD70ParsedPrograms is stricter and accepts only Complete.
    return read.Result == PacketRunResult::Complete || read.Result == PacketRunResult::Empty;
}

bool TfmD70::ShowD70ParsedPrograms(const PacketRunRead& read)
{
    // The return value is ignored on purpose: it is also true for an empty list, after which a
    // parse should not go on to the configuration.
    ShowD70ProgramList(read, true, true);
    return read.Result == PacketRunResult::Complete;
}

void TfmD70::ParseD70Programs()
{
    PacketRunRead parsed;
    {
        // The inner block ends the disabling when the parse reply is in, so the button works again
        // during the reads that follow.
        const DisabledDuring parsing(btnParsePrg);
        BeginProgramRead();
        parsed = DeviceCall(this, [peer = SelectedDevice(), timeoutMs = D70ParseTimeoutMs] {
            return ReadD70Packets(peer, kD70CmdParse, D70ProgramListRule(timeoutMs));
        });
    }
    // The tests run from left to right: the configuration is asked only after a complete parse,
    // and the status only if the device answered the configuration read.
    if (!ShowD70ParsedPrograms(parsed) || !ReadD70Config())
        return;
    ReadD70Status();
}

void TfmD70::SetChildChecked(QTreeWidgetItem* node, bool flag)
{
    // The box, the stream icons and the masks have to agree. The streams are marked before the
    // last call, because that one derives program boxes and masks from the stream icons.
    m_tree->SetChecked(node, flag);
    m_tree->MarkStreams(node, flag);
    UpdateD70ProgramChecks();
}

void TfmD70::TreeView4CheckToggled(QTreeWidgetItem* node)
{
    bool checked = false;
    // Lets only the operator's own toggles through. Boxes set by code raise the same signal and
    // would otherwise lead back into SetChildChecked.
    if (m_tree->OperatorToggled(node, &checked))
        SetChildChecked(node, checked);
}

void TfmD70::UpdateD70ProgramChecks()
{
    QTreeWidgetItem* root = RootNode();
    // Stops at kD70Programs as well, since m_masks has no entry for nodes beyond it.
    for (int p = 0; p < root->childCount() && p < kD70Programs; ++p) {
        QTreeWidgetItem* program = root->child(p);
        const int n = TScramblerTree::StreamCount(program);
        if (n <= 0)
            return;
        int clear = 0;
        // Streams come after a program's fixed children, so stream j is child
        // kScramblerTreeFixedChildren + j. Counts the streams whose icon is the clear one.
        for (int j = 0; j < n; ++j)
            clear += GetNodeImage(program->child(kScramblerTreeFixedChildren + j)) == kScramblerImageClear ? 1 : 0;
        // One bit per stream: 3 streams give (1 << 3) - 1 = 7, and 8 give 255. With 9 or more the
        // value is 0, and the mask changes below have no effect.
        const uint8_t low = n <= kMaskBits ? uint8_t((1u << n) - 1) : 0;
        // A program is checked when at least one stream is scrambled. With 3 streams, none clear
        // sets mask bits 0 to 2 and all clear removes them; with 1 or 2 clear the mask is left
        // alone, since it already tells the streams apart.
        if (clear < n) {
            m_tree->SetChecked(program, true);
            if (clear == 0)
                m_masks.Edit()[std::size_t(p)] |= low;
        } else {
            m_tree->SetChecked(program, false);
            m_masks.Edit()[std::size_t(p)] &= uint8_t(~low);
        }
    }
}

void TfmD70::BuildD70ScrambleMasks()
{
    m_tree->TakeMasks(m_masks.Edit());
}

void TfmD70::TreeView4Click()
{
    // A click on a program shows it in the panel; a click elsewhere is offered to the tree as a
    // stream toggle. Program boxes are recomputed in either case.
    QTreeWidgetItem* root = RootNode();
    QTreeWidgetItem* node = TreeView4->currentItem();
    if (node && node->parent() == root) {
        const int p = root->indexOfChild(node);
        // Programs past kD70Programs have no entry in the record's arrays, so clicking them must
        // not change the current program.
        if (p < kD70Programs) {
            m_currentProgram.Set(p);
            ShowProgramPanel(p);
            TreeView4->setFocus();
        }
    } else if (m_tree->ToggleStream(node, m_masks.Edit())) {
        TreeView4->setFocus();
        TreeView4->setCurrentItem(node->parent());
    }
    UpdateD70ProgramChecks();
    TreeView4->viewport()->update();
}

void TfmD70::ShowProgramPanel(int p)
{
    // The configuration and each channel's IDs are tested separately, so one channel's failed ID
    // read empties that field alone. Values not read from this device are shown as empty fields,
    // never as zeros.
    const ShownDevice shown = ShownDeviceOf(this);
    const bool configRead = m_config.ReadFrom(shown);
    for (int ch = 1; ch <= kD70Channels; ++ch) {
        const D70ChannelRecord& c = m_config.Channel[ch - 1];
        QComboBox* acIndex = Ctl<QComboBox>(kAcIndex, ch);
        if (configRead) {
            // The index is a position in the AC table; 255, or one the list does not
            // reach, shows no item.
            TStringsRef(acIndex).SetItemIndex(c.AcIndex[p]);
            Edit(kEcmPid, ch)->setText(HexDigits(c.EcmPid[p], 4));
        } else {
            acIndex->setCurrentIndex(-1);
            Edit(kEcmPid, ch)->clear();
        }
        if (m_ecmIdsRead[std::size_t(ch - 1)].ReadFrom(shown))
            Edit(kEcmId, ch)->setText(HexDigits(m_ecmIds->Id[ch - 1][p], 4));
        else
            Edit(kEcmId, ch)->clear();
    }
    // value returns an empty text when p lies past the end of the names, where operator[] would
    // not be allowed.
    Edit45->setText(m_programNames->value(p));
}

void TfmD70::TreeView4KeyDown(int key)
{
    QTreeWidgetItem* node = TreeView4->currentItem();
    // Only the space bar on a program node counts; streams and the root are left alone.
    if (key != Qt::Key_Space || !node || node->parent() != RootNode())
        return;
    // Stops only when nothing was toggled and the program has no streams either. A program with
    // streams goes on to the recount even if ToggleProgram returned false.
    if (!m_tree->ToggleProgram(node, m_masks.Edit()) && TScramblerTree::StreamCount(node) == 0)
        return;
    // The key does not reach the tree's own check box handling, so the box follows here.
    UpdateD70ProgramChecks();
    TreeView4->viewport()->update();
}

void TfmD70::TreeView4MouseUp(const QPoint& position)
{
    PopUpScramblerMenu(TreeView4, PopupMenu1, mnuEditCat, mnuEditPmt, position);
}

// --- status ------------------------------------------------------------------------------

ScramblerLamps TfmD70::Lamps() const
{
    return { shpEcmg1, shpEmmg1, lblEcmg1, lblEmmg1 };
}

void TfmD70::ReadD70Status()
{
    ShowD70Status(DeviceCall(this, [peer = SelectedDevice()] { return StatusOf(peer); }));
}

void TfmD70::ShowD70Status(const std::optional<D70Status>& status)
{
    // Passes the channel of the open sheet, counted from 1. The places that blank the lamps pass
    // nullopt and 0.
    ShowScramblerStatus(Lamps(), RootNode(), status, pgc->currentIndex() + 1);
}

// --- long reads under the progress dialog -----------------------------------------------

void TfmD70::PrepareProgress()
{
    PrepareScramblerProgress(Label49, D70ParseTimeoutMs);
}

void TfmD70::btnRefreshClick()
{
    PrepareProgress();
    RefreshD70Worker();
}

void TfmD70::btnParsePrgClick()
{
    PrepareProgress();
    ParseD70Worker();
}

void TfmD70::RefreshD70Worker()
{
    // Reads all parts in one run under the progress dialog and shows them afterwards. The program
    // list is cleared first; the other parts keep their contents until their own result is shown.
    const ShownDevice from = ShownDeviceOf(this);
    BeginProgramRead();
    // How far the reads went: a read the device did not answer at all ends them there, and
    // the parts not asked keep what the page showed.
    enum Step { kPrograms, kConfig, kStatus, kAcTable, kDone };
    struct Reads {
        // Names the step last asked, not the last that succeeded. A configuration read without an
        // answer leaves kConfig here, so ShowD70Config still runs and withdraws the old mark.
        Step reached = kPrograms;
        PacketRunRead programs;
        D70ConfigRead config;
        std::optional<D70Status> status;
        PacketRunRead acTable;
    };
    const Reads reads = RunUnderProgress(this, [selected = SelectedDevice(), device = DevicePeer()] {
        Reads r;
        r.programs = ReadD70Packets(selected, kD70CmdProgramList, D70ProgramListRule());
        if (r.programs.NoReply)
            return r;
        r.reached = kConfig;
        r.config = ReadD70ConfigAndEcmIds(device);
        if (r.config.NoReply)
            return r;
        r.reached = kStatus;
        // A damaged status reply lets the sequence go on to the AC table; only silence ends it.
        bool silent = false;
        r.status = StatusOf(selected, &silent);
        if (silent)
            return r;
        r.reached = kAcTable;
        r.acTable = ReadD70Packets(selected, kD70CmdReadAcTable, D70AcTableRule());
        if (!r.acTable.NoReply)
            r.reached = kDone;
        return r;
    });
    // The operator's Refresh hears of a failure of its reads once, whichever it was.
    bool failed = !ShowD70ProgramList(reads.programs, false, false) || reads.reached != kDone;
    // Example: the device falls silent at the status read, so reached is kStatus. Programs,
    // configuration and the missing status are shown, the AC table stays as it was, the versions
    // are not asked, and failed is true because kDone was not reached.
    if (reads.reached >= kConfig) {
        ShowD70Config(reads.config, from);
        failed = failed || !ConfigCameWhole(reads.config);
    }
    if (reads.reached >= kStatus) {
        ShowD70Status(reads.status);
        failed = failed || !reads.status;
    }
    if (reads.reached >= kAcTable) {
        // A failed table read changes nothing in ShowD70AcTable, so without this the old table
        // would remain and look freshly read.
        ClearAcTable(this, AcIndexLists());
        // The call stands left of the operator so that it always runs; with failed first, an
        // earlier failure would skip showing the table.
        failed = !ShowD70AcTable(reads.acTable, false, from) || failed;
    }
    TreeView4->viewport()->update();
    // After the progress dialog has gone.
    if (reads.reached == kDone)
        failed = !ReadD70ProtocolVersions() || failed;
    if (failed)
        ShowOperationFailed(this);
}

void TfmD70::ParseD70Worker()
{
    struct Reads {
        PacketRunRead programs;
        D70ConfigRead config;
        std::optional<D70Status> status;
        D70Versions versions {};
        // Stays false on every early return, so versions that were never asked for leave the lists
        // and their mark alone.
        bool versionsAsked = false;
        bool versionsComplete = false;
    };
    const ShownDevice from = ShownDeviceOf(this);
    // Holds the parse button disabled for the whole method, including the time in which the
    // results are shown.
    const DisabledDuring parsing(btnParsePrg);
    BeginProgramRead();
    const Reads reads = RunUnderProgress(this, [selected = SelectedDevice(), device = DevicePeer(),
                                                timeoutMs = D70ParseTimeoutMs] {
        Reads r;
        r.programs = ReadD70Packets(selected, kD70CmdParse, D70ProgramListRule(timeoutMs));
        // A device that did not answer at all is asked nothing more.
        if (r.programs.NoReply)
            return r;
        // A parse that did not come whole ends there; the versions are read either way.
        if (r.programs.Result == PacketRunResult::Complete) {
            // Configuration and status are asked only after a complete parse. Silence in either
            // ends the run before the versions, so the operator does not wait for another
            // time-out.
            r.config = ReadD70ConfigAndEcmIds(device);
            if (r.config.NoReply)
                return r;
            bool silent = false;
            r.status = StatusOf(selected, &silent);
            if (silent)
                return r;
        }
        r.versionsAsked = true;
        r.versionsComplete = bool(ReadD70Versions(device, &r.versions));
        return r;
    });
    // After an incomplete parse the configuration and status were not read, so neither is shown.
    // If the configuration got no answer, it is still passed on to withdraw its mark, but the
    // status was never asked and the lamps keep their state.
    if (ShowD70ParsedPrograms(reads.programs)) {
        ShowD70Config(reads.config, from);
        if (!reads.config.NoReply)
            ShowD70Status(reads.status);
    }
    if (reads.versionsAsked)
        ShowD70Versions(reads.versions, reads.versionsComplete, from);
}

void TfmD70::edtScramblerParseTimeoutChange()
{
    ScramblerGuarded(this, [this] {
        // The product is taken in 64 bits: 3000000 seconds are 3000000000 ms, more than an int
        // holds, and the clamp makes that 2147483647. A text that is no number throws before the
        // assignment, so the former time-out stays.
        const int64_t ms = int64_t(StrToInt(edtScramblerParseTimeout->text())) * 1000;
        D70ParseTimeoutMs = int(std::clamp<int64_t>(ms, INT_MIN, INT_MAX));
    });
}

// --- access-criteria table ---------------------------------------------------------------

std::array<QComboBox*, kD70Channels> TfmD70::AcIndexLists() const
{
    // Channel 1's list is at index 0.
    std::array<QComboBox*, kD70Channels> lists {};
    for (int ch = 1; ch <= kD70Channels; ++ch)
        lists[std::size_t(ch - 1)] = Ctl<QComboBox>(kAcIndex, ch);
    return lists;
}

bool TfmD70::DataCA(bool reportFailure)
{
    const ShownDevice from = ShownDeviceOf(this);
    const PacketRunRead read = DeviceCall(this, [peer = SelectedDevice()] {
        return ReadD70Packets(peer, kD70CmdReadAcTable, D70AcTableRule());
    });
    // The outcome is not returned: what counts for TYPE8 is whether the device answered at all, as
    // with its other reads.
    ShowD70AcTable(read, reportFailure, from);
    return !read.NoReply;
}

bool TfmD70::ShowD70AcTable(const PacketRunRead& read, bool reportFailure, const ShownDevice& from)
{
    // A table that does not hold together is a failed read: read quietly, it changes
    // nothing and says nothing.
    return ShowAcTableRead(this, from, read, AcIndexLists(), reportFailure);
}

void TfmD70::btnTableACClick()
{
    if (ConfirmAcTable(this))
        DataAC();
}

void TfmD70::DataAC()
{
    // The peer is captured when the write is started, and the device shown at that moment is
    // passed along with it, so both name the same device. The function receives the finished
    // entries and does nothing but send them.
    WriteAcTableFromDialog(this, ShownDeviceOf(this), AcIndexLists(), [peer = SelectedDevice()](const std::vector<AcBlockEntry>& block) {
        return WriteD70AcTable(peer, block);
    });
}
