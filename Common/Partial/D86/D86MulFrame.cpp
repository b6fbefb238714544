/*
 * Runs the multiplexing view of one output of a card: three source slots with their input
 * programs, the output's own programs, its transparent PID list and its transport parameters.
 * SetCardNo and SetOutChannel choose the target and drop what was read for the previous one.
 * Device exchanges run inside DeviceCall or RunUnderProgress on copied values, and the widgets are
 * updated from the result afterwards. Refresh reads the Mux tab as a whole, and m_bindings and
 * m_ts remember whether a read backs the controls, which the commands that write bindings or
 * parameters check first. InitFrame must run before the slot lists can be used.
 */
#include "Partial/D86/D86MulFrame.h"

#include "EncoderParts/EncoderEdits.h"
#include "ProgramOrderFrame/ProgramInfoDialog.h"
#include "TransparentTransmit/TransparentTransmitDialogs.h"
#include "TransparentTransmit/TransparentTransmitFrame.h"

#include "DEVFRAME/WriteSequence.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/EditWidth.h"
#include "platform/gui/Dialogs.h"
#include "Progress/Progress.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/FocusedChoice.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/InputValue.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/program.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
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

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The table's text is itself the printf format, so the arguments must match its conversions in
// number and type. Strings go in as UTF-8 char pointers, which is what QString::asprintf expects
// for %s.
QString Fmt(UiTextId id, auto... args)
{
    return QString::asprintf(UiTextTable[id].toUtf8().constData(), args...);
}

QString NameText(const uint8_t (&field)[kD86NameSize])
{
    return NameFieldText(std::span<const uint8_t>(field, kD86NameSize));
}

// The " ->" mark is not part of this text. Callers that mark a node build its caption anew from
// the record and append the mark, so marking a program twice does not give two arrows.
QString ProgramText(const D86ProgramRecord& r)
{
    return Fmt(UT_ProgramFmt, int(r.ProgramNumber), NameText(r.Name).toUtf8().constData());
}

// At least four digits and no prefix: 0x1FF gives "01FF", and a value above 0xFFFF simply comes
// out longer. btnModifPrgClick puts the "0x" back before it converts such a text.
QString Hex4(uint32_t value) { return QString::asprintf("%.4X", value); }

// The rows' caption for a stream of this type.
QString StreamRowCaption(uint32_t type)
{
    switch (type) {
    case 1:
    case 2:
        return QStringLiteral("VideoPid");
    case 3:
    case 4:
        return QStringLiteral("AudioPid");
    case 5:
        return QStringLiteral("private sections");
    case 6:
        return QStringLiteral("pes private");
    // Types without a caption of their own are shown by their code: 0x1B gives "type:0x1B".
    default:
        return QString::asprintf("type:0x%2.2X", type);
    }
}

// One whole input tree (16, then 17 and 1A per program); nothing when 16 or a 17 failed,
// or when the device left a 1A without any reply (it is not asked for the programs after).
// A 1A answered wrongly only leaves its program without the " ->" mark.
std::optional<std::vector<std::pair<D86ProgramRecord, std::optional<bool>>>>
ReadInputPrograms(const Peer& peer, int card, int out, int slot, int input, int timeoutMs)
{
    int count = 0;
    if (!D86ReadInputPrgCount(peer, card, input, &count, timeoutMs))
        return std::nullopt;
    std::vector<std::pair<D86ProgramRecord, std::optional<bool>>> programs;
    // The device counts programs from 1. The tree nodes made from this list count from 0, which is
    // why the commands send Index + 1.
    for (int i = 1; i <= count; ++i) {
        D86ProgramRecord record;
        if (!D86ReadInputProgram(peer, card, input, i, &record, timeoutMs))
            return std::nullopt;
        bool selected = false;
        // Three states: selected, not selected, and unknown when the device's answer could not be
        // used. The mark is asked for by output and slot, not by input, because the same input may
        // be bound to more than one slot.
        std::optional<bool> mark;
        const ExchangeResult marked = D86ReadProgramSelected(peer, card, out, slot, i, &selected, timeoutMs);
        if (marked)
            mark = selected;
        else if (Unanswered(marked.status))
            return std::nullopt;
        programs.emplace_back(record, mark);
    }
    return programs;
}

std::optional<std::vector<D86ProgramRecord>> ReadOutputPrograms(const Peer& peer, int card, int out, int timeoutMs)
{
    // The list comes whole or not at all. A count of 0 is a success with an empty list, which
    // clears the output tree, while a failed read returns nothing and lets the caller keep what it
    // shows.
    int count = 0;
    if (!D86ReadOutputPrgCount(peer, card, out, &count, timeoutMs))
        return std::nullopt;
    std::vector<D86ProgramRecord> programs;
    for (int i = 1; i <= count; ++i) {
        D86ProgramRecord record;
        if (!D86ReadOutputProgram(peer, card, out, i, &record, timeoutMs))
            return std::nullopt;
        programs.push_back(record);
    }
    return programs;
}

// The absolute (pre-order) position of an item in a tree, and the item at a position.
int AbsoluteIndex(QTreeWidget* tree, const QTreeWidgetItem* item)
{
    // A null item, or one that is not in the tree, yields 0, the position of the first root.
    // ReadInputTrees uses this with ItemAt to carry the selection over a rebuild that deletes the
    // items themselves.
    int n = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it, ++n)
        if (*it == item)
            return n;
    return 0;
}

QTreeWidgetItem* ItemAt(QTreeWidget* tree, int index)
{
    // A position past the end gives null, as happens when the rebuilt tree is shorter than the one
    // the position was taken from.
    int n = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it, ++n)
        if (n == index)
            return *it;
    return nullptr;
}

// The program node an item belongs to (itself, or the node above a line).
TD86ProgramNode* ProgramNodeAbove(QTreeWidgetItem* item)
{
    // Starting from one of the input tree's roots, or from null, the climb ends without a program
    // and the result is null.
    for (; item; item = item->parent())
        if (TD86ProgramNode* node = D86ProgramNodeOf(item))
            return node;
    return nullptr;
}

} // namespace

// The item's type number tells a program node from the plain roots and text lines, and that test
// is what makes the static cast valid. Null is accepted and gives null.
TD86ProgramNode* D86ProgramNodeOf(QTreeWidgetItem* item)
{
    return item && item->type() == TD86ProgramNode::kType ? static_cast<TD86ProgramNode*>(item) : nullptr;
}

TfmD86Mul::TfmD86Mul(QWidget* owner)
    : QFrame(owner)
{
    setObjectName(QStringLiteral("fmD86Mul"));
    PageControl1 = Named(new QTabWidget(this), "PageControl1");

    tabMul = Named(new QWidget, "tabMul");
    PageControl1->addTab(tabMul, QStringLiteral("Mux"));
    TreeView1 = Named(new QTreeWidget(tabMul), "TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setAccessibleName(QStringLiteral("Input programs"));
    // One root per slot, in slot order. Root() and btnSelClick translate between slot number and
    // root position, so these three items must stay in place; refreshes take away only their
    // children.
    for (int k = 0; k < kD86Slots; ++k)
        TreeView1->addTopLevelItem(new QTreeWidgetItem(QStringList { QStringLiteral("IN") }));
    const char* slotNames[] = { "cbChSel01", "cbChSel02", "cbChSel03" };
    for (int k = 0; k < kD86Slots; ++k) {
        cbChSel[size_t(k)] = Named(new QComboBox(tabMul), slotNames[k]);
        cbChSel[size_t(k)]->setAccessibleName(QStringLiteral("Source %1").arg(k + 1));
        // "NO", as made, is no binding of the output until its read shows the slot's or the
        // operator picks an input.
        HoldInputValue(cbChSel[size_t(k)]);
    }
    tvOut = Named(new QTreeWidget(tabMul), "tvOut");
    tvOut->setHeaderHidden(true);
    tvOut->setAccessibleName(QStringLiteral("Output programs"));
    btnSel = Named(new QPushButton(QStringLiteral("-->"), tabMul), "btnSel");
    btnUnSel = Named(new QPushButton(QStringLiteral("<--"), tabMul), "btnUnSel");
    btnRefreashInput = Named(new QPushButton(QStringLiteral("Refresh Input"), tabMul), "btnRefreashInput");
    btnRefreshOut = Named(new QPushButton(QStringLiteral("Refresh Out"), tabMul), "btnRefreshOut");
    Button1 = Named(new QPushButton(QStringLiteral("Bind Source CH"), tabMul), "Button1");
    btnModifPrg = Named(new QPushButton(QStringLiteral("Modify Prg"), tabMul), "btnModifPrg");
    btnParse = Named(new QPushButton(QStringLiteral("Parse"), tabMul), "btnParse");
    btnParse->setFlat(true);
    lblTotal = Named(new QLabel(tabMul), "lblTotal");
    gbChOut = Named(new QGroupBox(QStringLiteral("CH01"), tabMul), "gbChOut");
    rbPassthrough = Named(new QRadioButton(QStringLiteral("Passthrough"), gbChOut), "rbPassthrough");
    rbMultiplexing = Named(new QRadioButton(QStringLiteral("Multiplexing"), gbChOut), "rbMultiplexing");
    chkMul_ = Named(new QCheckBox(QStringLiteral("Mux"), tabMul), "chkMul_");
    chkMul_->hide();
    cbParseInCh = Named(new QComboBox(tabMul), "cbParseInCh");
    cbParseInCh->setAccessibleName(QStringLiteral("Parse input"));
    cbParseInCh->hide();
    {
        auto* mode = new QHBoxLayout(gbChOut);
        mode->addWidget(rbPassthrough);
        mode->addWidget(rbMultiplexing);
        auto* middle = new QVBoxLayout;
        middle->addStretch();
        for (QPushButton* b : { btnSel, btnUnSel, btnModifPrg, btnParse })
            middle->addWidget(b);
        middle->addStretch();
        auto* grid = new QGridLayout(tabMul);
        grid->addWidget(TreeView1, 0, 0);
        grid->addLayout(middle, 0, 1);
        grid->addWidget(tvOut, 0, 2);
        auto* bottom = new QHBoxLayout;
        for (QWidget* w : std::initializer_list<QWidget*> { btnRefreashInput, Button1, gbChOut, lblTotal, btnRefreshOut })
            bottom->addWidget(w);
        grid->addLayout(bottom, 1, 0, 1, 3);
    }

    tabTransparentTransmit = Named(new QWidget, "tabTransparentTransmit");
    PageControl1->addTab(tabTransparentTransmit, QStringLiteral("Transparent Transport Pass"));
    fmTransparentTransmit1 = Named(new TfmTransparentTransmit(tabTransparentTransmit), "fmTransparentTransmit1");
    (new QVBoxLayout(tabTransparentTransmit))->addWidget(fmTransparentTransmit1);

    tabParams = Named(new QWidget, "tabParams");
    PageControl1->addTab(tabParams, QStringLiteral("Parameters"));
    lblTS_ID = Named(new QLabel(tabParams), "lblTS_ID");
    // Empty until a read of the output shows its TS id, as its network id.
    edtStreamId = Named(new QLineEdit(tabParams), "edtStreamId");
    edtStreamId->setMaxLength(5);
    SetWidestText(edtStreamId, QStringLiteral("65535"));
    lblTeleOrgNetworkId = Named(new QLabel(tabParams), "lblTeleOrgNetworkId");
    edtOrgNetworkId = Named(new QLineEdit(tabParams), "edtOrgNetworkId");
    SetWidestText(edtOrgNetworkId, QStringLiteral("65535"));
    lblTS_ID->setBuddy(edtStreamId);
    lblTeleOrgNetworkId->setBuddy(edtOrgNetworkId);
    gbSDT = Named(new QGroupBox(QStringLiteral("SDT"), tabParams), "gbSDT");
    rbSDT_Send = Named(new QRadioButton(gbSDT), "rbSDT_Send");
    rbSDT_Not_Send = Named(new QRadioButton(gbSDT), "rbSDT_Not_Send");
    rgNitInsert = Named(new QGroupBox(tabParams), "rgNitInsert");
    rbNitInsertEn = Named(new QRadioButton(rgNitInsert), "rbNitInsertEn");
    rbNitInsertDi = Named(new QRadioButton(rgNitInsert), "rbNitInsertDi");
    gbPidMapping = Named(new QGroupBox(tabParams), "gbPidMapping");
    rbPidMap = Named(new QRadioButton(gbPidMapping), "rbPidMap");
    rbPidNotMap = Named(new QRadioButton(gbPidMapping), "rbPidNotMap");
    gbPidMapping->hide();
    btnGetParams = Named(new QPushButton(QStringLiteral("Get"), tabParams), "btnGetParams");
    btnSetParams = Named(new QPushButton(QStringLiteral("Set"), tabParams), "btnSetParams");
    // Neither choice is ticked until a read of the output shows one: a tick as made would
    // be taken for the device's.
    {
        // Radio buttons exclude one another among those with the same parent. Giving each pair its
        // own box lets the three choices be ticked independently.
        for (auto [box, a, b] : { std::tuple { gbSDT, rbSDT_Send, rbSDT_Not_Send },
                                  std::tuple { rgNitInsert, rbNitInsertEn, rbNitInsertDi },
                                  std::tuple { gbPidMapping, rbPidMap, rbPidNotMap } }) {
            auto* row = new QHBoxLayout(box);
            row->addWidget(a);
            row->addWidget(b);
        }
        auto* grid = new QGridLayout(tabParams);
        grid->addWidget(lblTS_ID, 0, 0);
        grid->addWidget(edtStreamId, 0, 1);
        grid->addWidget(lblTeleOrgNetworkId, 1, 0);
        grid->addWidget(edtOrgNetworkId, 1, 1);
        grid->addWidget(gbSDT, 2, 0, 1, 2);
        grid->addWidget(rgNitInsert, 3, 0, 1, 2);
        grid->addWidget(gbPidMapping, 4, 0, 1, 2);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(btnGetParams);
        buttons->addWidget(btnSetParams);
        grid->addLayout(buttons, 5, 0, 1, 2);
        grid->setRowStretch(6, 1);
    }

    (new QVBoxLayout(this))->addWidget(PageControl1);

    for (int k = 0; k < kD86Slots; ++k) {
        // A pick runs the click behaviour, then the change behaviour; the page's own
        // selections run neither.
        connect(cbChSel[size_t(k)], &QComboBox::activated, this, [this, k] {
            // When the click step failed, it has already shown its message and the slot's programs
            // are not read.
            if (cbChSel01Click(k + 1))
                cbChSel01Change(k + 1);
        });
        // The lists lie over the tree as its siblings, so the stacking order decides whether they
        // are seen and get the mouse.
        cbChSel[size_t(k)]->raise();
    }
    connect(btnSel, &QPushButton::clicked, this, &TfmD86Mul::btnSelClick);
    connect(btnUnSel, &QPushButton::clicked, this, &TfmD86Mul::btnUnSelClick);
    connect(btnRefreashInput, &QPushButton::clicked, this, &TfmD86Mul::btnRefreashInputClick);
    connect(btnRefreshOut, &QPushButton::clicked, this, &TfmD86Mul::btnRefreshOutClick);
    connect(Button1, &QPushButton::clicked, this, &TfmD86Mul::Button1Click);
    connect(btnModifPrg, &QPushButton::clicked, this, &TfmD86Mul::btnModifPrgClick);
    connect(btnParse, &QPushButton::clicked, this, &TfmD86Mul::btnParseClick);
    // The clicked signal answers the operator and not setChecked, so ShowMode can display a mode
    // that was read without writing it back to the device.
    connect(rbPassthrough, &QRadioButton::clicked, this, &TfmD86Mul::chkMul_Click);
    connect(rbMultiplexing, &QRadioButton::clicked, this, &TfmD86Mul::chkMul_Click);
    connect(chkMul_, &QCheckBox::clicked, this, &TfmD86Mul::chkMul_Click);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == tabTransparentTransmit)
            tabTransparentTransmitShow();
    });
    // The list frame's own Get, Add, Delete and Modify give way to this output's commands.
    for (QPushButton* b : { fmTransparentTransmit1->btnGetTransparentTransmitTable, fmTransparentTransmit1->btnAdd,
                            fmTransparentTransmit1->btnDel, fmTransparentTransmit1->btnModify })
        QObject::disconnect(b, nullptr, fmTransparentTransmit1, nullptr);
    // With the list frame's own handlers cut off, its rows change after the device has agreed. The
    // Delete handler still calls the frame's btnDelClick, but as its last step.
    connect(fmTransparentTransmit1->btnGetTransparentTransmitTable, &QPushButton::clicked, this,
            &TfmD86Mul::fmTransparentTransmit1btnGetTransparentTransmitTableClick);
    connect(fmTransparentTransmit1->btnAdd, &QPushButton::clicked, this, &TfmD86Mul::fmTransparentTransmit1btnAddClick);
    connect(fmTransparentTransmit1->btnDel, &QPushButton::clicked, this, &TfmD86Mul::fmTransparentTransmit1btnDelClick);
    connect(fmTransparentTransmit1->btnModify, &QPushButton::clicked, this,
            &TfmD86Mul::fmTransparentTransmit1btnModifyClick);
    connect(btnGetParams, &QPushButton::clicked, this, &TfmD86Mul::btnGetParamsClick);
    connect(btnSetParams, &QPushButton::clicked, this, &TfmD86Mul::btnSetParamsClick);
    // A tree view's paint and resize events of interest here arrive at its viewport, so the filter
    // sits there and not on the tree itself.
    TreeView1->viewport()->installEventFilter(this);

    // Parse takes the slot list the operator last clicked or tabbed into, followed as the
    // focus moves: the button takes the focus when it is clicked.
    m_slotChoice = new TFocusedChoice(this, { cbChSel[0], cbChSel[1], cbChSel[2] });
    m_slotChoice->AddCommands({ btnParse });
}

void TfmD86Mul::InitFrame()
{
    // Each item carries its input number as data, with 0 for "NO". SlotInput, Bindings and
    // ShowBindings work with that number and not with the caption.
    for (QComboBox* list : cbChSel) {
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItem(QStringLiteral("NO"), 0);
        for (int ch = 1; ch <= kD86InputsPerCard; ++ch)
            list->addItem(QString::asprintf("CH%2.2d", ch), ch);
        list->setCurrentIndex(0);
    }
    // The root rows are made as tall as the lists laid over them, because TreeView1CustomDraw cuts
    // a list down to the height of its row.
    for (int k = 0; k < kD86Slots; ++k)
        Root(k + 1)->setSizeHint(0, QSize(0, cbChSel[size_t(k)]->sizeHint().height()));
    // Output 0 does not exist. Setting it first makes SetOutChannel(1) see a change even if output
    // 1 was chosen before, so the title is set and the earlier reads are dropped.
    m_out = 0;
    SetOutChannel(1);
    cbParseInCh->clear();
    for (int ch = 1; ch <= kD86InputsPerCard; ++ch)
        cbParseInCh->addItem(QString::asprintf("CH%2.2d", ch), ch);

    // The list frame calls back into this view to edit an entry, so the dialog offers the current
    // output and the three-source range check applies.
    fmTransparentTransmit1->EditEntry = [this](TransparentTransmitEntry& entry) { return EditEntry(entry); };
    fmTransparentTransmit1->btnClear->setText(QStringLiteral("Delete All"));
    fmTransparentTransmit1->btnSetTransparentTransmitTable->hide();
    gbPidMapping->setTitle(UiTextTable[UT_PidMapping]);
    rbPidMap->setText(LangText("是", "Yes"));
    rbPidNotMap->setText(LangText("否", "no"));
    lblTS_ID->setText(UiTextTable[UT_TsId]);
    rbSDT_Send->setText(UiTextTable[UT_Enable]);
    rbSDT_Not_Send->setText(UiTextTable[UT_Disable]);
    lblTeleOrgNetworkId->setText(UiTextTable[UT_OriginalNetworkId]);
    rgNitInsert->setTitle(UiTextTable[UT_NitInsert]);
    rbNitInsertEn->setText(UiTextTable[UT_Enable]);
    rbNitInsertDi->setText(UiTextTable[UT_Disable]);

    PageControl1->setCurrentWidget(tabMul);
}

// Reads nothing from the device. Choosing the output already shown keeps what was read for it; a
// different one makes the commands that need a read refuse until the next one.
void TfmD86Mul::SetOutChannel(int out)
{
    if (out != m_out) {
        gbChOut->setTitle(QString::asprintf("CH%2.2d", out));
        // The parameters, bindings and transparent PIDs read belong to the output they were
        // read for.
        m_ts.TakeUnread();
        m_bindings.TakeUnread();
        ForgetBindings();
        fmTransparentTransmit1->btnClearClick();
    }
    m_out = out;
}

void TfmD86Mul::SetCardNo(int card)
{
    // Compared before Link.CardNo is overwritten. Setting the same card again keeps the reads,
    // while another card drops them, since its output of the same number has its own bindings,
    // PIDs and parameters.
    if (card != Link.CardNo) {
        m_ts.TakeUnread();
        m_bindings.TakeUnread();
        ForgetBindings();
        fmTransparentTransmit1->btnClearClick();
    }
    Link.CardNo = card;
}

// Gives the first image to the items already in both trees and keeps it in m_icon for the nodes
// AddProgramNode makes later, as each refresh replaces them. A null or empty list changes nothing.
void TfmD86Mul::SetImages(const TImageList* images)
{
    if (!images || images->isEmpty())
        return;
    for (QTreeWidget* tree : { TreeView1, tvOut })
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            (*it)->setIcon(0, images->first());
    m_icon = images->first();
}

// Slots count from 1, top-level items from 0.
QTreeWidgetItem* TfmD86Mul::Root(int slot) const { return TreeView1->topLevelItem(slot - 1); }

// Zero means "NO", and it is also what an empty list gives, since a missing item's data converts
// to 0.
int TfmD86Mul::SlotInput(int slot) const { return cbChSel[size_t(slot - 1)]->currentData().toInt(); }

// The three slots as the device takes them, with "NO" turned into the unbound code: CH03, NO, CH07
// becomes 3, kD86SlotUnbound, 7. The slots are written together, so callers first make sure the
// lists show a read of this output.
std::array<uint8_t, kD86Slots> TfmD86Mul::Bindings() const
{
    std::array<uint8_t, kD86Slots> inputs {};
    for (int k = 1; k <= kD86Slots; ++k)
        inputs[size_t(k - 1)] = SlotInput(k) == 0 ? kD86SlotUnbound : uint8_t(SlotInput(k));
    return inputs;
}

void TfmD86Mul::ShowBindings(const std::array<uint8_t, kD86Slots>& inputs)
{
    for (int k = 0; k < kD86Slots; ++k) {
        QComboBox* list = cbChSel[size_t(k)];
        const QSignalBlocker quiet(list);
        // A value that no item carries, such as a number above the card's inputs, is not found and
        // is shown as "NO".
        const int index = list->findData(int(inputs[size_t(k)]));
        list->setCurrentIndex(index < 0 ? 0 : index);
    }
}

// Withdraws the lists' standing as values read for the current output. ShowMuxRead gives it back
// once the sources have been read again.
void TfmD86Mul::ForgetBindings()
{
    for (QComboBox* list : cbChSel)
        ForgetInputValue(list);
}

// Mode 1 shows as Multiplexing and other codes as Passthrough. The blockers keep the three buttons
// from signalling while a read is being displayed.
void TfmD86Mul::ShowMode(uint8_t mode)
{
    const QSignalBlocker a(chkMul_), b(rbPassthrough), c(rbMultiplexing);
    chkMul_->setChecked(mode != 0);
    (mode == 1 ? rbMultiplexing : rbPassthrough)->setChecked(true);
}

QTreeWidgetItem* TfmD86Mul::AddProgramNode(QTreeWidgetItem* parent, QTreeWidget* tree, int channel, int index,
                                           const D86ProgramRecord& r)
{
    // The node keeps the whole record along with the channel and the place it was read from. Later
    // commands take their target from the node, and captions and the edit dialog come from the
    // record instead of from displayed text.
    auto* node = new TD86ProgramNode(channel, index, r);
    if (parent)
        parent->addChild(node);
    else
        tree->addTopLevelItem(node);
    node->setText(0, ProgramText(r));
    QStringList lines { Fmt(UT_PrgNumFmt, unsigned(r.ProgramNumber)),
                        Fmt(UT_PrgNameFmt, NameText(r.Name).toUtf8().constData()),
                        QString::asprintf("PmtPid: 0x%.4X", r.PmtPid), QString::asprintf("Pcr_Pid: 0x%.4X", r.PcrPid) };
    // StreamCount comes from the device, so it is capped at the size of the array; a larger count
    // would read past Streams.
    for (uint32_t s = 0; s < r.StreamCount && s < uint32_t(kD86MaxStreams); ++s)
        lines << QString::asprintf("%s 0x%.4X", StreamTypeText(int(r.Streams[s].Type)).c_str(), r.Streams[s].Pid);
    for (const QString& line : lines)
        node->addChild(new QTreeWidgetItem(QStringList { line }));
    if (!m_icon.isNull()) {
        node->setIcon(0, m_icon);
        for (int i = 0; i < node->childCount(); ++i)
            node->child(i)->setIcon(0, m_icon);
    }
    return node;
}

// Appends only, so callers delete the root's children first or programs would show twice. A
// program with an unknown mark looks like one that is not selected.
void TfmD86Mul::ShowInputTree(int slot, int input, const InputTree& tree)
{
    QTreeWidgetItem* root = Root(slot);
    for (size_t i = 0; i < tree.Programs.size(); ++i) {
        const auto& p = tree.Programs[i];
        QTreeWidgetItem* node = AddProgramNode(root, TreeView1, input, int(i), p.Record);
        if (p.Selected && *p.Selected)
            node->setText(0, ProgramText(p.Record) + QStringLiteral(" ->"));
    }
}

// Programs hang directly in the tree, without a root, and are tagged with m_out as their channel.
// The caller clears the tree beforehand.
void TfmD86Mul::ShowOutputTree(const OutputTree& tree)
{
    for (size_t i = 0; i < tree.Programs.size(); ++i)
        AddProgramNode(nullptr, tvOut, m_out, int(i), tree.Programs[i]);
    lblTotal->setText(QString::asprintf("Total:%d", int(tree.Programs.size())));
}

// --- refresh and the trees ---------------------------------------------------------------

TfmD86Mul::MuxRead TfmD86Mul::ReadMux(const Peer& peer, int card, int out, int t)
{
    // Reads the mode, the three sources, the input programs slot by slot and the output's
    // programs, in that order, and stops at the first failure. Parts read before it stay in the
    // result, so ShowMuxRead can still show them.
    MuxRead res;
    uint8_t mode = 0;
    if (const ExchangeResult read = D86ReadOutputMode(peer, card, out, &mode, t); !read) {
        res.Failed = true;
        res.First = read.status;
        return res;
    }
    res.Mode = mode;
    std::array<uint8_t, kD86Slots> inputs {};
    if (!D86ReadSources(peer, card, out, &inputs, t)) {
        res.Failed = true;
        return res;
    }
    res.Inputs = inputs;
    for (int k = 1; k <= kD86Slots; ++k) {
        const int input = inputs[size_t(k - 1)];
        // An unbound slot gets an empty tree, which is not the same as no tree: the empty one
        // clears the slot's programs on display, while a missing one leaves them standing.
        if (input < 1 || input > kD86InputsPerCard) {
            res.Trees[size_t(k - 1)] = InputTree {};
            continue;
        }
        const auto programs = ReadInputPrograms(peer, card, out, k, input, t);
        if (!programs) {
            res.Failed = true;
            return res;
        }
        InputTree tree;
        for (const auto& [record, mark] : *programs)
            tree.Programs.push_back({ record, mark });
        res.Trees[size_t(k - 1)] = std::move(tree);
    }
    const auto programs = ReadOutputPrograms(peer, card, out, t);
    if (!programs) {
        res.Failed = true;
        return res;
    }
    res.Out = OutputTree { *programs };
    return res;
}

// A failed read does not come out as Sent: where First still says Sent, ShortReply takes its
// place.
ExchangeStatus TfmD86Mul::MuxRead::Status() const
{
    if (!Failed)
        return ExchangeStatus::Sent;
    // Only the first exchange tells a silent device from one that answered wrongly.
    return First == ExchangeStatus::Sent ? ExchangeStatus::ShortReply : First;
}

// True when the later read holds each part this one holds, so that showing it replaces everything
// this one would have shown. For example, with mode and sources here and just the mode in the
// later read, the answer is false. Trees are compared only if this read has its sources, since
// they are read after them.
bool TfmD86Mul::MuxRead::ShownOverBy(const MuxRead& later) const
{
    if (Mode && !later.Mode)
        return false;
    if (Inputs) {
        if (!later.Inputs)
            return false;
        for (size_t k = 0; k < Trees.size(); ++k)
            if (Trees[k] && !later.Trees[k])
                return false;
    }
    return !Out || later.Out;
}

// The link, card, output and wait are copied into the call beforehand, so the exchanges do not
// depend on the frame's fields. The status is returned whether or not a failure is shown, which
// lets a caller refresh quietly and still learn the outcome.
ExchangeStatus TfmD86Mul::Refresh(bool showFailure)
{
    const MuxRead read = DeviceCall(this, [peer = Link.DevicePeer(), card = Link.CardNo, out = m_out, t = ReplyTimeoutMs] {
        return ReadMux(peer, card, out, t);
    });
    return ShowMuxRead(read, showFailure);
}

ExchangeStatus TfmD86Mul::ShowMuxRead(const MuxRead& r, bool showFailure)
{
    if (r.Mode)
        ShowMode(*r.Mode);
    if (r.Inputs) {
        // The lists must be set before the trees are filled: ShowInputTree below is given
        // SlotInput(k), which would otherwise be the previous binding, and the nodes would carry
        // the wrong channel.
        ShowBindings(*r.Inputs);
        const ShownDevice shown = ShownDeviceOf(this);
        // The record is taken with an empty value because just the fact of the read matters here.
        // The bindings to be written are taken from the lists, through Bindings().
        m_bindings.TakeRead({}, shown);
        for (QComboBox* list : cbChSel)
            MarkInputRead(list, shown);
        for (int k = 1; k <= kD86Slots; ++k) {
            // This slot's programs did not come, so its old nodes stay.
            if (!r.Trees[size_t(k - 1)])
                continue;
            qDeleteAll(Root(k)->takeChildren());
            ShowInputTree(k, SlotInput(k), *r.Trees[size_t(k - 1)]);
            Root(k)->setExpanded(true);
        }
    }
    if (r.Out) {
        tvOut->clear();
        ShowOutputTree(*r.Out);
    }
    // The rows have moved with the new nodes, and the lists lying over the roots have to follow.
    TreeView1CustomDraw();
    if (r.Failed && showFailure)
        ShowOperationFailed(this);
    return r.Status();
}

void TfmD86Mul::cbChSel01Change(int slot)
{
    if (ReadInputTrees({ slot }))
        return;
    // The slot names the input just picked: programs it showed of another input are none
    // of it (a select would take the new input's program at their index).
    QTreeWidgetItem* root = Root(slot);
    const int input = SlotInput(slot);
    bool another = false;
    // Nodes left from the same input still match the slot and are kept. One node with a different
    // channel is enough to clear the slot.
    for (int i = 0; i < root->childCount(); ++i)
        if (const TD86ProgramNode* node = D86ProgramNodeOf(root->child(i)); node && node->Channel != input)
            another = true;
    if (another) {
        qDeleteAll(root->takeChildren());
        TreeView1CustomDraw();
    }
    ShowOperationFailed(this);
}

bool TfmD86Mul::ReadInputTrees(std::initializer_list<int> which)
{
    // The choices are copied before the device call and used again after it, so the nodes are
    // labelled with the input that was read and not with whatever a list shows by then.
    std::array<int, kD86Slots> inputs {};
    for (int k = 1; k <= kD86Slots; ++k)
        inputs[size_t(k - 1)] = SlotInput(k);
    const std::vector<int> asked(which);
    // Remembered as a position, because the items are deleted below. After the rebuild the same
    // position may hold a different line if the number of programs changed.
    const int remembered = AbsoluteIndex(TreeView1, TreeView1->currentItem());
    // The slots in turn, up to the first whose programs did not come: the device is not
    // asked for the slots after it, which keep what they show.
    using Trees = std::array<std::optional<InputTree>, kD86Slots>;
    const Trees read = DeviceCall(this, [peer = Link.DevicePeer(), card = Link.CardNo, out = m_out, inputs, asked,
                                         t = ReplyTimeoutMs] {
        Trees trees;
        for (const int slot : asked) {
            const int input = inputs[size_t(slot - 1)];
            // "NO": the slot is bound to no input, and shows no program.
            if (input < 1 || input > kD86InputsPerCard) {
                trees[size_t(slot - 1)] = InputTree {};
                continue;
            }
            const auto programs = ReadInputPrograms(peer, card, out, slot, input, t);
            if (!programs)
                break;
            InputTree tree;
            for (const auto& [record, mark] : *programs)
                tree.Programs.push_back({ record, mark });
            trees[size_t(slot - 1)] = std::move(tree);
        }
        return trees;
    });
    // Slots without a result keep their nodes, and one of them is enough to make the whole read
    // count as failed. Showing a message is left to the caller.
    bool whole = true;
    for (const int slot : asked) {
        if (!read[size_t(slot - 1)]) {
            whole = false;
            continue;
        }
        qDeleteAll(Root(slot)->takeChildren());
        ShowInputTree(slot, inputs[size_t(slot - 1)], *read[size_t(slot - 1)]);
        Root(slot)->setExpanded(true);
    }
    if (QTreeWidgetItem* item = ItemAt(TreeView1, remembered))
        TreeView1->setCurrentItem(item);
    TreeView1CustomDraw();
    return whole;
}

// A silent test that needs all three lists to hold a value. btnUnSelClick uses it to skip the
// input trees, where btnRefreashInputClick tells the operator instead.
bool TfmD86Mul::SlotListsRead() const
{
    return std::all_of(cbChSel.begin(), cbChSel.end(), [](const QComboBox* list) { return InputIsValue(list); });
}

void TfmD86Mul::btnRefreashInputClick()
{
    // Each slot is read for the input its list shows. A list that shows no read of this
    // output (the "NO" it was made with, or another output's binding) names no input: the
    // device is not asked, and the operator is told to read it.
    if (!InputsOrRefuse({ cbChSel[0], cbChSel[1], cbChSel[2] }))
        return;
    if (!ReadInputTrees({ 1, 2, 3 }))
        ShowOperationFailed(this);
}

// The result tells btnUnSelClick whether the device still answers, so that it does not go on to
// ask for the inputs. The failure message has been shown by then.
bool TfmD86Mul::RefreshOutputTree()
{
    const auto programs = DeviceCall(this, [peer = Link.DevicePeer(), card = Link.CardNo, out = m_out, t = ReplyTimeoutMs] {
        return ReadOutputPrograms(peer, card, out, t);
    });
    // A read that did not come whole leaves the tree and its count as they were.
    if (!programs) {
        ShowOperationFailed(this);
        return false;
    }
    tvOut->clear();
    ShowOutputTree(OutputTree { *programs });
    return true;
}

void TfmD86Mul::btnRefreshOutClick() { RefreshOutputTree(); }

// Works from the sources the device holds at that moment, not from the other two lists, so those
// slots are written back unchanged. With 3, unbound, 7 on the device and CH05 picked in slot 2, it
// writes 3, 5, 7. True lets the caller go on to read the slot's programs.
bool TfmD86Mul::cbChSel01Click(int slot)
{
    const int picked = SlotInput(slot);
    enum class Step { Done, Failed };
    const Step step = DeviceCall(this, [peer = Link.DevicePeer(), card = Link.CardNo, out = m_out, slot, picked,
                                        t = ReplyTimeoutMs, parseMs = ParseTimeoutMs] {
        std::array<uint8_t, kD86Slots> inputs {};
        if (!D86ReadSources(peer, card, out, &inputs, t))
            return Step::Failed;
        // Only a slot the device holds unbound takes the pick; "Bind Source CH" rebinds.
        if (inputs[size_t(slot - 1)] > kD86InputsPerCard) {
            inputs[size_t(slot - 1)] = uint8_t(picked);
            if (!D86WriteSources(peer, card, out, inputs, t))
                return Step::Failed;
        }
        // "NO" names no input, so there are no programs to look for.
        if (picked == 0)
            return Step::Done;
        int count = 0;
        // If the device already lists programs for the input, the long parse is spared. A count of
        // 0 and a count that could not be read both lead to the parse, which has its own, separate
        // wait.
        if (D86ReadInputPrgCount(peer, card, picked, &count, t) && count > 0)
            return Step::Done;
        return D86ParseInput(peer, card, picked, parseMs) ? Step::Done : Step::Failed;
    });
    if (step == Step::Failed)
        ShowOperationFailed(this);
    return step == Step::Done;
}

void TfmD86Mul::btnSelClick()
{
    QTreeWidgetItem* item = TreeView1->currentItem();
    // Climbs from a stream or text line to the item directly below a root. A root has no parent
    // and stops at once, and the next line then gives no program, so a click on a root selects
    // nothing.
    while (item && item->parent() && item->parent()->parent())
        item = item->parent();
    TD86ProgramNode* node = item && item->parent() ? D86ProgramNodeOf(item) : nullptr;
    if (!node)
        return;
    // The selection goes with the bindings of all three slots.
    if (!RequireRead(this, m_bindings))
        return;
    QTreeWidgetItem* root = node->parent();
    // The root's position gives the slot, matching the order in which the constructor made the
    // roots.
    const int slot = TreeView1->indexOfTopLevelItem(root) + 1;
    const WriteOutcome outcome = DeviceCall(this, [peer = Link.DevicePeer(), card = Link.CardNo, out = m_out,
                                                   inputs = Bindings(), slot, index = node->Index + 1,
                                                   t = ReplyTimeoutMs] {
        // The steps refer to this function's captured values by reference, so they must run before
        // it returns. The bindings go first because the selection names a program by slot and
        // place, which means the intended one only when the device has that slot bound to the
        // input shown.
        WriteSteps writes;
        writes.Add([&] { return D86WriteSources(peer, card, out, inputs, t); });
        writes.Add([&] { return D86SelectProgram(peer, card, out, slot, index, t); });
        return writes.Run();
    });
    if (!ReportWrites(this, Link.Log(), QStringLiteral("Select Program"), outcome))
        return;
    // The mark is set here without reading the input tree again, which keeps this node and its
    // root alive for the move below. The refresh that follows rebuilds the output tree alone.
    node->setText(0, ProgramText(node->Record) + QStringLiteral(" ->"));
    btnRefreshOutClick();
    // Moves on to the next program so that repeated presses walk through the input. After the last
    // one it returns to the first: in a slot with four programs, index 3 gives next = 4 and so
    // child 0.
    const int next = root->indexOfChild(node) + 1;
    TreeView1->setCurrentItem(root->child(next < root->childCount() ? next : 0));
}

void TfmD86Mul::btnUnSelClick()
{
    // A selected line inside a program counts as that program.
    TD86ProgramNode* node = ProgramNodeAbove(tvOut->currentItem());
    if (!node)
        return;
    // Copied because refreshing the output tree deletes the node, while the place is still needed
    // to choose the next selection.
    const int removed = node->Index;
    const bool done = DeviceCall(this, [peer = Link.DevicePeer(), card = Link.CardNo, out = node->Channel,
                                        index = removed + 1, t = ReplyTimeoutMs] {
        return bool(D86RemoveProgram(peer, card, out, index, t));
    });
    if (!done) {
        ShowOperationFailed(this);
        return;
    }
    // The inputs' marks are read again only where the lists show this output's bindings;
    // a device that did not answer for the output is not asked for the inputs.
    if (!RefreshOutputTree())
        return;
    if (SlotListsRead() && !ReadInputTrees({ 1, 2, 3 }))
        ShowOperationFailed(this);
    // Selects the program that moved into the freed place, or else the last one. With five
    // programs, removing index 2 selects the former index 3, now 2; removing index 4 finds nothing
    // there and selects index 3. An empty tree gets no selection.
    QTreeWidgetItem* pick = nullptr;
    for (int i = 0; i < tvOut->topLevelItemCount() && !pick; ++i)
        if (TD86ProgramNode* n = D86ProgramNodeOf(tvOut->topLevelItem(i)); n && n->Index == removed)
            pick = n;
    if (!pick && tvOut->topLevelItemCount() > 0)
        pick = tvOut->topLevelItem(tvOut->topLevelItemCount() - 1);
    if (pick)
        tvOut->setCurrentItem(pick);
}

void TfmD86Mul::Button1Click()
{
    // The write replaces the bindings of all three slots, including ones the device holds bound,
    // which a pick in a list leaves alone. It therefore needs lists that show this output's
    // bindings.
    if (!RequireRead(this, m_bindings))
        return;
    const bool done = DeviceCall(this, [peer = Link.DevicePeer(), card = Link.CardNo, out = m_out, inputs = Bindings(),
                                        t = ReplyTimeoutMs] { return bool(D86WriteSources(peer, card, out, inputs, t)); });
    if (!done)
        ShowOperationFailed(this);
}

void TfmD86Mul::chkMul_Click()
{
    bool multiplexing = false;
    const QString field = gbChOut->title() + QStringLiteral(" Passthrough/Multiplexing");
    // Before a read has shown the mode, neither button may be ticked, and then there is no mode to
    // send. The field name carries the output's title so a message can say which output it
    // concerns.
    if (!TickedFlagOrShow(rbMultiplexing, rbPassthrough, &multiplexing, field))
        return;
    const uint8_t mode = multiplexing ? 1 : 0;
    const bool done = DeviceCall(this, [peer = Link.DevicePeer(), card = Link.CardNo, out = m_out, mode,
                                        t = ReplyTimeoutMs] { return bool(D86WriteOutputMode(peer, card, out, mode, t)); });
    if (!done)
        ShowOperationFailed(this);
}

void TfmD86Mul::btnParseClick()
{
    int slot = 0;
    // Finds the list the focus was last in before the button took it. If none was, slot stays 0
    // and the press does nothing.
    for (int k = 0; k < kD86Slots; ++k)
        if (m_slotChoice->Is(cbChSel[size_t(k)]))
            slot = k + 1;
    if (slot == 0)
        return;
    QComboBox* list = cbChSel[size_t(slot - 1)];
    // The input the slot shows for this output, not the "NO" it was made with.
    if (!InputsOrRefuse({ list }))
        return;
    // "NO" stands for a slot bound to no input, and for a binding the list does not know:
    // there is no input of the card to parse.
    const int input = SlotInput(slot);
    if (input < 1 || input > kD86InputsPerCard) {
        ShowMessage(list, NoChoiceText(ChoiceFieldName(list)), QString(), MsgIcon::Error);
        return;
    }
    // The device may take its whole wait to parse: the dialog says which input of which
    // card it parses, and of which device.
    const Peer peer = Link.DevicePeer();
    const QString channel = list->currentText();
    // The two-string arg fills %2 and %3 in one pass, so a percent sign inside the first text is
    // not mistaken for a place to fill. The step gets the same wait as the exchange it stands for.
    std::vector<ProgressStep> steps { { QStringLiteral("Card %1, %2: the device looks for the input's programs. %3")
                                            .arg(Link.CardNo)
                                            .arg(channel, DeviceWaitText(QString::fromStdString(peer.ip))),
                                        ParseTimeoutMs } };
    const bool done = RunUnderProgress(this, QStringLiteral("Parse %1").arg(channel), std::move(steps),
                                       [peer, card = Link.CardNo, input, t = ParseTimeoutMs](const ProgressSteps& progress) {
                                           const bool parsed = bool(D86ParseInput(peer, card, input, t));
                                           progress.Done();
                                           return parsed;
                                       });
    if (!done)
        ShowOperationFailed(this);
}

void TfmD86Mul::btnModifPrgClick()
{
    // Only the program row itself opens the dialog. Unlike btnUnSelClick, this does not climb from
    // a line inside it.
    TD86ProgramNode* node = D86ProgramNodeOf(tvOut->currentItem());
    if (!node)
        return;
    const D86ProgramRecord& r = node->Record;
    TAboutBox13 dialog(this);
    dialog.lvPrgInfo->clear();
    dialog.AddRow(UiTextTable[UT_ProgramName], QString(), NameText(r.Name));
    dialog.AddRow(QStringLiteral("service name"), QString(), NameText(r.ServiceName));
    dialog.AddRow(UiTextTable[UT_ProgramNum], QString(), Hex4(r.ProgramNumber));
    dialog.AddRow(QStringLiteral("PmtPid"), QString(), Hex4(r.PmtPid));
    dialog.AddRow(QStringLiteral("PcrPid"), QString(), Hex4(r.PcrPid));
    // Capped like the tree's lines, and used for both filling and reading back the rows, so the
    // two agree.
    const int streams = int(std::min<uint32_t>(r.StreamCount, kD86MaxStreams));
    for (int s = 0; s < streams; ++s)
        dialog.AddRow(StreamRowCaption(r.Streams[size_t(s)].Type), Hex4(r.Streams[size_t(s)].Type),
                      Hex4(r.Streams[size_t(s)].Pid));
    if (ExecModal(&dialog) != QDialog::Accepted)
        return;
    // The values are read back by row position: five fixed rows, then one per stream. With three
    // streams there must be eight rows; a dialog that returns another number is dropped, since the
    // positions would no longer match the fields.
    if (dialog.lvPrgInfo->topLevelItemCount() != 5 + streams)
        return;

    // Everything goes into a copy; a text that does not convert leaves the node's record whole.
    D86ProgramRecord edited = r;
    auto value = [&dialog](int row) { return dialog.lvPrgInfo->topLevelItem(row)->text(2); };
    auto type = [&dialog](int row) { return dialog.lvPrgInfo->topLevelItem(row)->text(1); };
    // StoreNameField works on an edit control, so the dialog's text is put into a temporary one,
    // with the row's caption as its accessible name.
    auto storeName = [this](const QString& caption, const QString& text, uint8_t (&field)[kD86NameSize]) {
        QLineEdit edit(text);
        edit.setAccessibleName(caption);
        return StoreNameField(this, &edit, std::span<uint8_t>(field, kD86NameSize));
    };
    if (!storeName(UiTextTable[UT_ProgramName], value(0), edited.Name)
        || !storeName(QStringLiteral("service name"), value(1), edited.ServiceName))
        return;
    try {
        // The rows hold bare hex digits, so the prefix is added for the conversion: "01FF" becomes
        // "0x01FF" and gives 511. A text that does not convert throws, and the handler below ends
        // the command before anything is sent.
        auto hex = [](const QString& text) { return uint32_t(HexStrToInt(QStringLiteral("0x") + text.trimmed())); };
        edited.ProgramNumber = hex(value(2));
        edited.PmtPid = hex(value(3));
        edited.PcrPid = hex(value(4));
        for (int s = 0; s < streams; ++s) {
            // Stream s sits in row 5 + s, with its type in column 1 and its PID in column 2; the
            // third stream, s = 2, is row 7.
            edited.Streams[size_t(s)].Type = hex(type(5 + s));
            edited.Streams[size_t(s)].Pid = hex(value(5 + s));
        }
    } catch (const std::exception& error) {
        ShowConvertError(this, error);
        return;
    }
    const bool done = DeviceCall(this, [peer = Link.DevicePeer(), card = Link.CardNo, out = node->Channel,
                                        index = node->Index + 1, edited, t = ReplyTimeoutMs] {
        return bool(D86ModifyProgram(peer, card, out, index, edited, t));
    });
    if (!done) {
        ShowOperationFailed(this);
        return;
    }
    // The tree is read again so that it shows what the device now holds. This deletes the node,
    // and r refers into it, so neither may be used after this call.
    btnRefreshOutClick();
}

// Lays each slot list over its root's row and hides those whose row is not fully in view. It runs
// after the trees change and on the viewport's paint and resize events, which is how the lists
// follow scrolling and expanding.
void TfmD86Mul::TreeView1CustomDraw()
{
    QWidget* viewport = TreeView1->viewport();
    for (int k = 1; k <= kD86Slots; ++k) {
        QComboBox* list = cbChSel[size_t(k - 1)];
        const QRect rect = TreeView1->visualItemRect(Root(k));
        // The list keeps within its root's row: left at the size a widget is made with, it
        // reaches over the top of the first program below the root.
        const int left = rect.left() + TreeView1->indentation();
        const QSize size(std::min(list->sizeHint().width(), viewport->width() - left),
                         std::min(list->sizeHint().height(), rect.height()));
        // The item's rectangle is in viewport coordinates, but the lists are children of tabMul,
        // so the corner is converted.
        list->setGeometry(QRect(viewport->mapTo(tabMul, QPoint(left, rect.top())), size));
        // The lists are not clipped by the tree, so one that would stick out is hidden. In a
        // viewport 200 high, a list 24 high shows with its top at 175 but not at 176, and a row
        // scrolled above the edge has a negative top.
        list->setVisible(rect.isValid() && rect.top() >= 0 && rect.top() + list->height() < viewport->height());
    }
}

// Moving the lists from within a paint settles by itself, because a widget already at the given
// geometry is not moved again. The event is passed on, so the tree still paints.
bool TfmD86Mul::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TreeView1->viewport() && (event->type() == QEvent::Paint || event->type() == QEvent::Resize))
        TreeView1CustomDraw();
    return QFrame::eventFilter(watched, event);
}

// --- transparent PIDs ------------------------------------------------------------------

// Showing the tab reads the list as the tab's own Get does, without a word when the device
// does not answer: the operator only chose a tab.
void TfmD86Mul::tabTransparentTransmitShow() { ReadTransparentList(false); }

void TfmD86Mul::fmTransparentTransmit1btnGetTransparentTransmitTableClick() { ReadTransparentList(true); }

void TfmD86Mul::ReadTransparentList(bool sayNoReply)
{
    // Kept apart because they lead to different results: a list replaces the slot's rows, an
    // answer without a list removes them, and a slot that was not answered or not asked keeps
    // them.
    struct Read {
        std::array<std::optional<std::vector<D86TransparentPid>>, kD86Slots> Lists;
        std::array<bool, kD86Slots> Answered {};   // a reply came, whole or not
        bool Silent = false;                       // a slot got no reply at all
    };
    const Read read = DeviceCall(this, [peer = Link.DevicePeer(), card = Link.CardNo, out = m_out, t = ListTimeoutMs] {
        Read r;
        for (int s = 1; s <= kD86Slots; ++s) {
            std::vector<D86TransparentPid> entries;
            const ExchangeResult result = D86ReadTransparent(peer, card, out, s, &entries, t);
            if (result)
                r.Lists[size_t(s - 1)] = std::move(entries);
            // A device that gave no reply at all is not asked for the slots after it.
            if (NothingCame(result)) {
                r.Silent = true;
                break;
            }
            r.Answered[size_t(s - 1)] = true;
        }
        return r;
    });
    // The rows of a slot the device answered for show its answer (none when the reply held
    // no list); the rows of the others stay as they were.
    if (std::find(read.Answered.begin(), read.Answered.end(), true) != read.Answered.end()) {
        QTreeWidget* rows = fmTransparentTransmit1->lvTransparentTransmit;
        // The rows are taken out and put back slot by slot, which keeps them ordered by source.
        // Taking a row hands its ownership to this function, so each one has to be added again or
        // deleted. If slot 1 answers and slot 2 is silent, the result is slot 1's new rows
        // followed by the old rows of slots 2 and 3.
        std::vector<QTreeWidgetItem*> kept;
        while (rows->topLevelItemCount() > 0)
            kept.push_back(rows->takeTopLevelItem(0));
        // A row without an entry counts as slot 0, which matches none of the slots in the loop.
        auto slotOf = [](QTreeWidgetItem* row) {
            const TransparentTransmitEntry* entry = TransparentEntryOf(row);
            return entry ? int(entry->InputChannel) : 0;
        };
        for (int s = 1; s <= kD86Slots; ++s) {
            if (!read.Answered[size_t(s - 1)]) {
                // Putting null in place of a row that was handed back or deleted keeps the later
                // loops from touching it again.
                for (QTreeWidgetItem*& row : kept)
                    if (row && slotOf(row) == s)
                        rows->addTopLevelItem(std::exchange(row, nullptr));
                continue;
            }
            for (QTreeWidgetItem*& row : kept)
                if (row && slotOf(row) == s)
                    delete std::exchange(row, nullptr);
            if (!read.Lists[size_t(s - 1)])
                continue;
            for (const D86TransparentPid& pid : *read.Lists[size_t(s - 1)]) {
                TransparentTransmitEntry entry;
                entry.InputChannel = uint8_t(s);
                entry.OutputChannel = m_out;
                entry.OldPid = pid.OldPid;
                entry.NewPid = pid.NewPid;
                // The texts set below replace those of the first three columns: the source as a
                // plain number and both PIDs in hex, so that PID 257 reads 0x0101.
                QTreeWidgetItem* row = fmTransparentTransmit1->AddEntryRow(entry);
                row->setText(0, QString::number(s));
                row->setText(1, QString::asprintf("0x%.4X", unsigned(pid.OldPid)));
                row->setText(2, QString::asprintf("0x%.4X", unsigned(pid.NewPid)));
            }
        }
        // What is left belongs to no slot from 1 to 3 and was not asked for, so it goes back at
        // the end.
        for (QTreeWidgetItem* row : kept)
            if (row)
                rows->addTopLevelItem(row);
    }
    if (read.Silent && sayNoReply)
        ShowOperationFailed(this);
}

namespace {

// An entry the device can take: a source slot 1..3.
bool SlotOf(const TransparentTransmitEntry& entry) { return entry.InputChannel >= 1 && entry.InputChannel <= kD86Slots; }
// The entry's channels are left out here because the exchanges take the output and the slot as
// separate arguments.
D86TransparentPid PidsOf(const TransparentTransmitEntry& entry) { return { entry.OldPid, entry.NewPid }; }

} // namespace

// The editor works on a copy, and the caller's entry changes only when this returns true; a
// cancelled dialog or a source out of range leaves it as it was.
bool TfmD86Mul::EditEntry(TransparentTransmitEntry& entry)
{
    TfrmTransparentTransmitTpl dialog(this);
    LocaliseTransparentTransmitTpl(&dialog);
    dialog.setWindowTitle(QStringLiteral("Transparent Transport Pass"));
    dialog.lblInput_chunnel->setText(QStringLiteral("Source"));
    dialog.lblOutput_chunnel->setEnabled(false);
    dialog.edtOutChId->clear();
    // The output is fixed to the one this view shows: it is the single item of a disabled list, so
    // the operator chooses just the source and the PIDs.
    dialog.edtOutChId->addItem(QString::number(m_out), m_out);
    dialog.edtOutChId->setEnabled(false);
    dialog.lblInChIdRange->setText(QStringLiteral("1..3"));
    TransparentTransmitEntry edited = entry;
    if (!EditTransparentTransmitEntry(&dialog, edited))
        return false;
    // The output has three sources; another number names none, and the device is not asked.
    if (!SlotOf(edited)) {
        ShowMessage(this, LangText("源超出范围 1..3", "Source out of range 1..3"), QString(), MsgIcon::Warning,
                    MsgButtons::Ok);
        return false;
    }
    entry = edited;
    return true;
}

void TfmD86Mul::fmTransparentTransmit1btnAddClick()
{
    // The entry's first values are only where the editor starts: the dialog opens empty, and
    // nothing goes to the device before the operator gave the source and both PIDs.
    TransparentTransmitEntry entry;
    entry.InputChannel = 1;
    entry.OutputChannel = m_out;
    {
        // The block ends this object's life with the editor, before the device is asked.
        const TAddingTransparentRow adding;
        if (!EditEntry(entry))
            return;
    }
    // The device is asked first, and the row is added once it has taken the entry, so a failed Add
    // leaves the list as it was.
    const bool done = DeviceCall(this, [peer = Link.DevicePeer(), card = Link.CardNo, out = m_out,
                                        slot = int(entry.InputChannel), pids = PidsOf(entry), t = ListTimeoutMs] {
        return bool(D86AddTransparent(peer, card, out, slot, pids, t));
    });
    if (!done) {
        ShowOperationFailed(this);
        return;
    }
    // The row carries the output the entry was sent to, whatever the editor left in this field.
    entry.OutputChannel = m_out;
    fmTransparentTransmit1->AddEntryRow(entry);
}

void TfmD86Mul::fmTransparentTransmit1btnDelClick()
{
    QTreeWidgetItem* row = FirstSelectedRow(fmTransparentTransmit1->lvTransparentTransmit);
    const TransparentTransmitEntry* entry = TransparentEntryOf(row);
    if (!entry)
        return;
    // An entry whose source is not 1 to 3 fails at the first test, without an exchange, and its
    // row stays.
    const bool done = SlotOf(*entry) && DeviceCall(this, [peer = Link.DevicePeer(), card = Link.CardNo, out = m_out,
                                                          slot = int(entry->InputChannel), pids = PidsOf(*entry),
                                                          t = ListTimeoutMs] {
        return bool(D86DeleteTransparent(peer, card, out, slot, pids, t));
    });
    if (!done) {
        ShowOperationFailed(this);
        return;
    }
    // The device has dropped the entry, and the list frame's own delete now takes the row away.
    fmTransparentTransmit1->btnDelClick();
}

void TfmD86Mul::fmTransparentTransmit1btnModifyClick()
{
    QTreeWidgetItem* row = FirstSelectedRow(fmTransparentTransmit1->lvTransparentTransmit);
    TransparentTransmitEntry* entry = TransparentEntryOf(row);
    if (!entry)
        return;
    TransparentTransmitEntry edited = *entry;
    if (!EditEntry(edited))
        return;
    // EditEntry has checked the new source, but the old one comes from the row and is needed for
    // the delete. Both are tested before the first exchange, so the old entry is not deleted for a
    // change that cannot be finished.
    if (!SlotOf(*entry) || !SlotOf(edited)) {
        ShowOperationFailed(this);
        return;
    }
    // The device keeps entries, not rows: the old one goes before the new one comes.
    const WriteOutcome outcome = DeviceCall(this, [peer = Link.DevicePeer(), card = Link.CardNo, out = m_out,
                                                   old = *entry, edited, t = ListTimeoutMs] {
        WriteSteps writes;
        writes.Add([&] { return D86DeleteTransparent(peer, card, out, old.InputChannel, PidsOf(old), t); });
        writes.Add([&] { return D86AddTransparent(peer, card, out, edited.InputChannel, PidsOf(edited), t); });
        return writes.Run();
    });
    // Without a complete outcome the row keeps its old values; it is updated in place and redrawn
    // only after both steps succeeded.
    if (!ReportWrites(this, Link.Log(), QStringLiteral("Modify"), outcome))
        return;
    *entry = edited;
    fmTransparentTransmit1->ShowRow(row);
}

// --- transport parameters ----------------------------------------------------------------

void TfmD86Mul::btnGetParamsClick()
{
    // Taken before the exchange, so that the record is tied to the device that was asked.
    const ShownDevice device = ShownDeviceOf(this);
    const auto read = DeviceCall(this, [peer = Link.DevicePeer(), card = Link.CardNo, out = m_out, t = ReplyTimeoutMs] {
        D86OutTsParams p;
        return D86ReadOutTs(peer, card, out, &p, t) ? std::optional(p) : std::nullopt;
    });
    if (!read) {
        // What the controls show was not read from this output: Set refuses until a Get
        // succeeds, so nothing is written from a failed read.
        m_ts.MarkReadIf(false, device);
        ShowOperationFailed(this);
        return;
    }
    m_ts.TakeRead(*read, device);
    // Both ids are shown in hex without a prefix or leading zeros, and Set reads them back as hex:
    // 4660 is shown as 1234.
    edtStreamId->setText(QString::asprintf("%X", read->StreamId));
    edtOrgNetworkId->setText(QString::asprintf("%X", read->OriginalNetworkId));
    (read->Sdt == 1 ? rbSDT_Send : rbSDT_Not_Send)->setChecked(true);
    (read->NitInsert == 1 ? rbNitInsertEn : rbNitInsertDi)->setChecked(true);
}

void TfmD86Mul::btnSetParamsClick()
{
    if (!RequireRead(this, m_ts))
        return;
    // Starts from the record as read, so a field that has no control in this view goes back with
    // the value the device gave. The first id that does not convert ends the command with nothing
    // sent.
    D86OutTsParams p = m_ts;
    if (!ReadHexField(this, edtStreamId, 0xFFFFFFFFu, &p.StreamId)
        || !ReadHexField(this, edtOrgNetworkId, 0xFFFFFFFFu, &p.OriginalNetworkId))
        return;
    // A code other than 1 and 0 goes back as read while the operator leaves its choice.
    auto flag = [](bool on, uint32_t kept) { return on == (kept == 1) ? kept : (on ? 1u : 0u); };
    bool sdt = false;
    bool nit = false;
    // Both choices are taken before the record is changed further; a pair with neither button
    // ticked ends the command.
    if (!TickedFlagOrShow(rbSDT_Send, rbSDT_Not_Send, &sdt) || !TickedFlagOrShow(rbNitInsertEn, rbNitInsertDi, &nit))
        return;
    // Worked through: a code of 5 read from the device shows as Disable. Left alone, on is false
    // and 5 == 1 is false, so 5 goes back; choosing Enable sends 1. A code of 1 switched to
    // Disable sends 0.
    p.Sdt = flag(sdt, m_ts.Sdt);
    p.NitInsert = flag(nit, m_ts.NitInsert);
    const bool done = DeviceCall(this, [peer = Link.DevicePeer(), card = Link.CardNo, out = m_out, p, t = ReplyTimeoutMs] {
        return bool(D86WriteOutTs(peer, card, out, p, t));
    });
    if (!done)
        ShowOperationFailed(this);
}
