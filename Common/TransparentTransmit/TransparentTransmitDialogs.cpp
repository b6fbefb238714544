/*
 * Builds the entry dialog with its two variants and runs an editing session on one entry.
 * EditTransparentTransmitEntry fills the controls, shows the dialog, then checks the fields one
 * after another into a working copy that replaces the caller's entry only at the end. Whether the
 * fields open filled or empty depends on a process-wide count that TAddingTransparentRow raises
 * and lowers, so code that adds a row must hold one across the call. The Localise functions
 * replace captions after construction.
 */
#include "TransparentTransmit/TransparentTransmitDialogs.h"

#include "platform/gui/EditWidth.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/program.h"
#include "z/uitext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

TfrmTransparentTransmitTpl::TfrmTransparentTransmitTpl(QWidget* parent)
    : TfrmTransparentTransmitTpl(parent, QStringLiteral("(1..8)"), QStringLiteral("(0x0000..0x1FFF)"))
{
}

TfrmTransparentTransmitTpl::TfrmTransparentTransmitTpl(QWidget* parent, const QString& channelRange,
                                                       const QString& pidRange)
    : QDialog(parent)
{
    setObjectName("frmTransparentTransmitTpl");
    setWindowTitle(QStringLiteral("透明传输"));
    // Qt's default tab order is the order of creation, so making the controls from top to bottom
    // lets Tab walk down the rows and on to the buttons.
    lblInput_chunnel = Named(new QLabel(QStringLiteral("输入通道号："), this), "lblInput_chunnel");
    edtInChId = Named(new QLineEdit(this), "edtInChId");
    edtInChId->setMaxLength(2);
    lblInChIdRange = Named(new QLabel(channelRange, this), "lblInChIdRange");
    lblOutput_chunnel = Named(new QLabel(QStringLiteral("输出通道号："), this), "lblOutput_chunnel");
    edtOutChId = Named(new QComboBox(this), "edtOutChId");
    lblOld_pid = Named(new QLabel(QStringLiteral("旧PID：0x "), this), "lblOld_pid");
    edtOldPid = Named(new QLineEdit(this), "edtOldPid");
    // Four hexadecimal digits reach at most 0xFFFF, the largest value a 16-bit PID field holds.
    edtOldPid->setMaxLength(4);
    lblOldPidRange = Named(new QLabel(pidRange, this), "lblOldPidRange");
    lblNew_pid = Named(new QLabel(QStringLiteral("新PID：0x "), this), "lblNew_pid");
    edtNewPid = Named(new QLineEdit(this), "edtNewPid");
    edtNewPid->setMaxLength(4);
    // A channel in two digits, decimal or hexadecimal as the page shows it.
    SetWidestText(edtInChId, QStringList { QStringLiteral("99"), QStringLiteral("FF") });
    SetWidestText(edtOldPid, QStringLiteral("1FFF"));
    SetWidestText(edtNewPid, QStringLiteral("1FFF"));
    lblNewPidRange = Named(new QLabel(pidRange, this), "lblNewPidRange");
    OKBtn = Named(new QPushButton(UiTextTable[UT_Ok], this), "OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = Named(new QPushButton(UiTextTable[UT_Cancel], this), "CancelBtn");

    lblInput_chunnel->setBuddy(edtInChId);
    lblOutput_chunnel->setBuddy(edtOutChId);
    lblOld_pid->setBuddy(edtOldPid);
    lblNew_pid->setBuddy(edtNewPid);

    auto* grid = new QGridLayout;
    grid->addWidget(lblInput_chunnel, 0, 0);
    grid->addWidget(edtInChId, 0, 1);
    grid->addWidget(lblInChIdRange, 0, 2);
    grid->addWidget(lblOutput_chunnel, 1, 0);
    grid->addWidget(edtOutChId, 1, 1);
    grid->addWidget(lblOld_pid, 2, 0);
    grid->addWidget(edtOldPid, 2, 1);
    grid->addWidget(lblOldPidRange, 2, 2);
    grid->addWidget(lblNew_pid, 3, 0);
    grid->addWidget(edtNewPid, 3, 1);
    grid->addWidget(lblNewPidRange, 3, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // OK only closes the dialog. EditTransparentTransmitEntry checks the fields afterwards, so a
    // refused field is reported when the dialog has already closed.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmTransparentTransmit2::TfrmTransparentTransmit2(QWidget* parent)
    : TfrmTransparentTransmitTpl(parent)
{
    setObjectName("frmTransparentTransmit2");
    setWindowTitle(QStringLiteral("frmTransparentTransmit2"));
    // Hidden rather than removed, so the shared code can still use both pointers;
    // EditTransparentTransmitEntry tests isHidden() and then does not demand a choice here.
    lblOutput_chunnel->hide();
    edtOutChId->hide();
    // Being disabled also marks the channel as the host's: it is filled in even for a new row, and
    // an empty text is not asked for by name.
    edtInChId->setEnabled(false);
}

TfrmTransparentTransmit::TfrmTransparentTransmit(QWidget* parent)
    : TfrmTransparentTransmitTpl(parent, QStringLiteral("(1~8)"), QStringLiteral("(0x0000~0x1FFF)"))
{
    setObjectName("frmTransparentTransmit");
    // Both pointers lead to the same label, so a text set through either one shows in the same
    // place.
    lblInputChRange = lblInChIdRange;
    Named(lblInputChRange, "lblInputChRange");
    AddStringItems3(TStringsRef(edtOutChId), 1, "A", 2, "B", 3, "A,B");
}

namespace {

// Adds open one at a time (the dialog is modal), but a host's Add may hold one around the
// list's own.
int g_addingRows = 0;

} // namespace

bool EntryFieldGivenOrAsk(const QLineEdit* edit)
{
    // Trimming makes a field of blanks count as empty.
    if (!edit->text().trimmed().isEmpty())
        return true;
    // The cast only hands the field over as the message's widget; nothing is changed in it here.
    ShowMessage(const_cast<QLineEdit*>(edit), OperatorEntryText(ChoiceFieldName(edit)), QString(), MsgIcon::Error);
    return false;
}

// A count instead of a flag lets these objects nest: with a host's own around the list's, it goes
// 1, 2, 1, 0, and the row stays new until the outer one ends. It is a plain int, so they belong on
// one thread.
TAddingTransparentRow::TAddingTransparentRow() { ++g_addingRows; }
TAddingTransparentRow::~TAddingTransparentRow() { --g_addingRows; }

TransparentRow TransparentRowEdited() { return g_addingRows > 0 ? TransparentRow::New : TransparentRow::Listed; }

bool EditTransparentTransmitEntry(TfrmTransparentTransmitTpl* dialog, TransparentTransmitEntry& entry)
{
    // A negative output channel marks an entry that has none, and the list is then neither filled
    // nor read; 0 counts as an output.
    const bool withOutput = entry.OutputChannel >= 0;
    const bool listed = TransparentRowEdited() == TransparentRow::Listed;
    // A new row shows what the operator gives empty; a field the host fills and keeps from
    // the operator (a channel the page gives, disabled or hidden) shows what the host prepared.
    const bool operatorInput = dialog->edtInChId->isEnabled();
    // isHidden() is used because the dialog is not on screen yet: isVisible() would be false for
    // every control at this point.
    const bool operatorOutput = withOutput && dialog->edtOutChId->isEnabled() && !dialog->edtOutChId->isHidden();
    // With channel 7, a listed row shows "7"; a new row shows nothing if the edit is enabled, and
    // "7" if the host disabled it.
    dialog->edtInChId->setText(listed || !operatorInput ? QString::number(entry.InputChannel) : QString());
    if (withOutput) {
        if (listed || !operatorOutput)
            SelectObject(dialog->edtOutChId, entry.OutputChannel);
        else
            dialog->edtOutChId->setCurrentIndex(-1);
    }
    // Padded to four digits, so PID 100 shows as "0064". Unlike the channels, the PIDs open empty
    // in a new row even if a host disables their edits.
    dialog->edtOldPid->setText(listed ? QString::asprintf("%.4X", unsigned(entry.OldPid)) : QString());
    dialog->edtNewPid->setText(listed ? QString::asprintf("%.4X", unsigned(entry.NewPid)) : QString());
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;

    // Field by field in the dialog's order: each the operator gives must hold a value, and
    // a text must be the number its field takes.
    TransparentTransmitEntry work = entry;
    int channel = 0;
    // The test for an empty field comes first, so the operator is asked for the field by name
    // instead of seeing a conversion error. A channel the host gives skips that test but is still
    // converted.
    if ((operatorInput && !EntryFieldGivenOrAsk(dialog->edtInChId))
        || !StrToIntOrShow(dialog, dialog->edtInChId->text(), &channel))
        return false;
    work.InputChannel = uint8_t(channel);
    int chosen = 0;
    // `chosen` is not used afterwards: this call only makes sure that a choice was made, and
    // ChosenCode below supplies the value whoever gave it.
    if (operatorOutput && !OperatorChoiceOrShow(dialog->edtOutChId, &chosen))
        return false;
    // A list that offers no output (a host that fills none) leaves the entry's as it was:
    // a row read from the device keeps the outputs it named.
    if (withOutput)
        work.OutputChannel = ChosenCode(dialog->edtOutChId, work.OutputChannel);
    // A PID left empty is no PID 0: the list would pass the PAT.
    for (auto [edit, pid] : { std::pair { dialog->edtOldPid, &work.OldPid }, std::pair { dialog->edtNewPid, &work.NewPid } }) {
        // `pid` points into `work`, so a bad new PID after a good old one still leaves the
        // caller's entry unchanged.
        if (!EntryFieldGivenOrAsk(edit))
            return false;
        // HexFieldToInt reports bad text by throwing; catching it here turns that into a message
        // and a false return, like the other refusals.
        try {
            *pid = uint16_t(HexFieldToInt(edit->text()));
        } catch (const EConvertError& error) {
            ShowConvertError(dialog, error);
            return false;
        }
    }
    // The only write to the caller's entry. Modify passes the entry a row owns, so writing earlier
    // would leave a half-edited row after a refusal.
    entry = work;
    return true;
}

void LocaliseTransparentTransmitTpl(TfrmTransparentTransmitTpl* dialog)
{
    // Changes the four field labels only; OK and Cancel keep the captions they took from the table
    // in the constructor.
    dialog->lblInput_chunnel->setText(UiTextTable[UT_InputChannel]);
    dialog->lblOutput_chunnel->setText(UiTextTable[UT_OutputChannel]);
    dialog->lblOld_pid->setText(UiTextTable[UT_OldPidHex]);
    dialog->lblNew_pid->setText(UiTextTable[UT_NewPidHex]);
}

void LocaliseTransparentTransmit(TfrmTransparentTransmit* dialog)
{
    LocaliseTransparentTransmitTpl(dialog);
    // The shared function leaves window titles alone, so this variant sets its own.
    dialog->setWindowTitle(UiTextTable[UT_PidPass]);
}
