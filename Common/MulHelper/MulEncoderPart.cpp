/*
 * Joins the multiplex tab's widgets to the helper that runs them. A button click hands the tree's
 * current node to the helper, which calls back through MulInterface; there the device operations
 * become exchanges with MulPeer's address and the command bytes fixed at construction.
 * BuildMultiplexControls must come first, because InitMultiplexTab, the captions and the images
 * use the widgets it makes. Failures come back as return values or as EMulCommandFailed.
 */
#include "MulHelper/MulEncoderPart.h"

#include "platform/gui/ShownDevice.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/ProgramTree.h"
#include "z/uitext.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The programs behind the channel nodes, as a value held for the device the page shows.
class TMulTablesHeld : public HeldForDevice {
public:
    TMulTablesHeld(QObject* owner, MulHelper* helper)
        : HeldForDevice(owner)
        , m_helper(helper)
    {
    }

protected:
    // The records go but the table objects stay, because the channel nodes share them and the next
    // refresh fills them again.
    void ForgetDevice() override { MulHelperForgetTables(m_helper); }

private:
    MulHelper* m_helper;
};

} // namespace

TMulEncoderPart::~TMulEncoderPart()
{
    // The held value points at Mul, so it goes before the tables are released and cannot reach
    // them afterwards. Mul is a member, hence false below: it must not be deleted.
    m_tablesHeld.reset();
    MulHelperFree(&Mul, false);
}

void TMulEncoderPart::BuildMultiplexControls(QWidget* tab)
{
    m_tablesHeld = std::make_unique<TMulTablesHeld>(tab, &Mul);
    GroupBox9 = Named(new QGroupBox(tab), "GroupBox9");
    btnRefreshOut = Named(new QToolButton(GroupBox9), "btnRefreshOut");
    btnModifPrg = Named(new QToolButton(GroupBox9), "btnModifPrg");
    btnRefreshInput = Named(new QToolButton(GroupBox9), "btnRefreshInput");
    btnUnSelect = Named(new QToolButton(GroupBox9), "btnUnSelect");
    btnSelectPrg = Named(new QToolButton(GroupBox9), "btnSelectPrg");
    tvInputProgram = Named(new QTreeWidget(GroupBox9), "tvInputProgram");
    tvOut1Program = Named(new QTreeWidget(GroupBox9), "tvOut1Program");
    for (QTreeWidget* tree : { tvInputProgram, tvOut1Program }) {
        tree->setHeaderHidden(true);
        tree->setColumnCount(1);
    }
    // The trees show their root's text; the screen reader says which tree is which.
    tvInputProgram->setAccessibleName(UiTextTable[UT_InputProgramInformation]);
    tvOut1Program->setAccessibleName(UiTextTable[UT_OutputProgramInformation]);

    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QToolButton* button : { btnRefreshInput, btnSelectPrg, btnUnSelect, btnModifPrg, btnRefreshOut }) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* group = new QHBoxLayout(GroupBox9);
    group->addWidget(tvInputProgram, 1);
    group->addLayout(buttons);
    group->addWidget(tvOut1Program, 1);
    auto* page = new QVBoxLayout(tab);
    page->addWidget(GroupBox9);

    // The part is no QObject, so each button is the context of its own connection, which ends when
    // that button is deleted.
    QObject::connect(btnSelectPrg, &QToolButton::clicked, btnSelectPrg, [this] { btnSelectPrgClick(); });
    QObject::connect(btnUnSelect, &QToolButton::clicked, btnUnSelect, [this] { btnUnSelectClick(); });
    QObject::connect(btnModifPrg, &QToolButton::clicked, btnModifPrg, [this] { btnModifPrgClick(); });
    QObject::connect(btnRefreshInput, &QToolButton::clicked, btnRefreshInput, [this] { btnRefreshInputClick(); });
    QObject::connect(btnRefreshOut, &QToolButton::clicked, btnRefreshOut, [this] { btnRefreshOutClick(); });
}

void TMulEncoderPart::InitMultiplexTab()
{
    // Building the trees does not call the host, so Interface may follow; until it is set, a
    // refresh or a selection returns without asking the device.
    MulHelperInit(&Mul, tvInputProgram, tvOut1Program, kMulChannels);
    Mul.Interface = this;
}

void TMulEncoderPart::SetMultiplexCaptions()
{
    btnRefreshOut->setText(UiTextTable[UT_RefreshOutput]);
    btnModifPrg->setText(UiTextTable[UT_ModifyProgram]);
    btnRefreshInput->setText(UiTextTable[UT_RefreshInput]);
    btnUnSelect->setText(UiTextTable[UT_CancelProgram]);
    btnSelectPrg->setText(UiTextTable[UT_SelectProgram]);
}

void TMulEncoderPart::SetMultiplexImages(const QList<QIcon>& images)
{
    SetTreeImages(tvInputProgram, images);
    SetTreeImages(tvOut1Program, images);
}

void TMulEncoderPart::btnSelectPrgClick()
{
    MulHelperSelectProgram(&Mul, tvInputProgram->currentItem(), kMulProgramsPerChannel, 1);
}

void TMulEncoderPart::btnUnSelectClick()
{
    // The output node gives the channel and index, and the helper writes 0 to the byte they name,
    // where btnSelectPrgClick writes 1.
    MulHelperSelectProgram(&Mul, tvOut1Program->currentItem(), kMulProgramsPerChannel, 0);
}

void TMulEncoderPart::btnModifPrgClick()
{
    MulHelperModifyProgram(&Mul, tvOut1Program->currentItem());
}

void TMulEncoderPart::btnRefreshInputClick()
{
    // A channel the device leaves without any reply keeps what it showed, and the operator
    // is told once.
    if (!MulHelperRefreshInput(&Mul, tvInputProgram->currentItem()))
        ShowOperationFailed(tvInputProgram);
}

void TMulEncoderPart::btnRefreshOutClick()
{
    // A device silent to one channel is not asked for the next: those keep what they showed,
    // and the operator is told once.
    bool answered = true;
    // Filter 1 shows the programs whose selected byte is 1. With channel 3 silent, 1 and 2 are
    // renewed and 4 and 5 are not asked, which at a 30000 ms list time-out spares up to another
    // minute of waiting.
    for (int channel = 1; channel <= kMulChannels && answered; ++channel)
        answered = MulHelperRefreshOutput(&Mul, FindChNode(tvOut1Program, channel), 1);
    if (QTreeWidgetItem* root = tvOut1Program->topLevelItem(0))
        root->setExpanded(true);
    if (!answered)
        ShowOperationFailed(tvOut1Program);
}

void TMulEncoderPart::ApplyOutput(uint8_t channel)
{
    // Runs on the worker, which must not touch a widget; the exception carries the failure out of
    // a void call, and HostCommand turns it into the operator's message.
    if (!MulApplyOutput(MulPeer(), m_commands, channel))
        throw EMulCommandFailed();
}

void TMulEncoderPart::RefreshOutputView()
{
    // The helper calls this after an apply or a modify. Program nodes of a channel read again are
    // replaced, so a pointer to one must not be used afterwards.
    btnRefreshOutClick();
}

QTreeWidgetItem* TMulEncoderPart::FindInputNode(int channel, int programIndex)
{
    return FindPrgNode(tvInputProgram, channel, programIndex);
}

namespace {

// The bytes of a list that came; 0 for a reply that holds none; -1 when nothing came.
int ListLength(const ExchangeResult& r)
{
    // RefreshChannel tells these cases apart: 0 or more lets a read of several channels go on, -1
    // stops it. A request that was not sent counts as silence.
    if (r)
        return r.length;
    return Unanswered(r.status) || r.status == ExchangeStatus::NotSent ? -1 : 0;
}

} // namespace

int TMulEncoderPart::GetInputPrograms(uint8_t channel, uint8_t* buffer, int size)
{
    // A negative size becomes an empty span; cast directly to size_t it would turn into a huge
    // one.
    return ListLength(MulReadProgramList(MulPeer(), m_commands, true, channel,
                                         std::span<uint8_t>(buffer, size_t(std::max(size, 0))), ListTimeoutMs));
}

int TMulEncoderPart::GetOutputPrograms(uint8_t channel, uint8_t* buffer, int size)
{
    return ListLength(MulReadProgramList(MulPeer(), m_commands, false, channel,
                                         std::span<uint8_t>(buffer, size_t(std::max(size, 0))), ListTimeoutMs));
}

bool TMulEncoderPart::ReadSelection(uint8_t* buffer, int* length)
{
    // *length is the room on entry and the table's bytes on success, without the 9 header bytes;
    // after a failure it keeps the room.
    const ExchangeResult r =
        MulReadSelection(MulPeer(), m_commands, std::span<uint8_t>(buffer, size_t(std::max(*length, 0))));
    if (!r)
        return false;
    *length = r.length;
    return true;
}

bool TMulEncoderPart::WriteSelection(const uint8_t* buffer, int length)
{
    return bool(MulWriteSelection(MulPeer(), m_commands,
                                  std::span<const uint8_t>(buffer, size_t(std::max(length, 0)))));
}

void TMulEncoderPart::ModifyProgram(const PrgInfo& record)
{
    if (!MulModifyProgram(MulPeer(), m_commands, record))
        throw EMulCommandFailed();
}

QTreeWidgetItem* TMulEncoderPart::AddProgramNode(QTreeWidgetItem* parent, int image, const PrgInfo& record,
                                                 const QString& text, int number)
{
    return AddPrgNode(parent, image, record, text, number);
}
