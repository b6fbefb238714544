/*
 * Builds a form of three edits (one channel digit, two hexadecimal PIDs) and checks the entry when
 * OK is pressed. Key filters drop unwanted characters while the operator types. The channel is
 * parsed into m_channel on each text change, whereas the PIDs stay text and are checked and
 * normalised only by BitBtn1Click. An entry that passes leaves BitBtn1 disabled, so it has to be
 * enabled again before the dialog can be used once more.
 */
#include "dialogs/TAboutBox5.h"

#include "platform/gui/EditWidth.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/Validators.h"
#include "z/program.h"
#include "z/trace.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kMaxPid = 0x1FFF;

// Lets the editing keys past both key filters. A paste shows up here only as code 22, not as its
// characters, so FixPidEdit still has to parse the text.
bool IsEditKey(char c)
{
    return c == 8 || c == 22 || c == 3;  // Backspace, paste, copy
}

// A PID edit after OK: above 0x1FFF it reads "1fff"; 1 to 3 digits get leading zeros.
// False (and the error shown) when the text is not hexadecimal.
bool FixPidEdit(QWidget* dialog, QLineEdit* edit)
{
    int value = 0;
    try {
        value = HexStrToInt(edit->text());
    } catch (const EConvertError& e) {
        ShowConvertError(dialog, e);
        return false;
    }
    // The cast turns a negative value into a very large one, so a single comparison covers both
    // ends: 2000 becomes "1fff", while 1FFF stays as typed.
    if (uint(value) > kMaxPid)
        edit->setText(QStringLiteral("1fff"));
    // Pads on the left, so the value is unchanged: "64" becomes "0064".
    if (edit->text().size() < 4)
        edit->setText(edit->text().rightJustified(4, QLatin1Char('0')));
    return true;
}
}

TAboutBox5::TAboutBox5(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox5"));
    setWindowTitle(QStringLiteral("PID Pass"));
    auto* panel = new QGroupBox(this);
    auto* form = new QFormLayout(panel);
    Edit1 = Named(new QLineEdit(panel), "Edit1");
    Edit1->setMaxLength(1);
    Edit2 = Named(new QLineEdit(panel), "Edit2");
    Edit3 = Named(new QLineEdit(panel), "Edit3");
    for (QLineEdit* pid : { Edit2, Edit3 }) {
        pid->setMaxLength(4);
        SetWidestText(pid, QStringLiteral("1FFF"));
    }
    SetWidestText(Edit1, QStringLiteral("8"));
    form->addRow(QStringLiteral("CH Number     "), Edit1);
    form->addRow(QStringLiteral("Old  PID 0x    "), Edit2);
    form->addRow(QStringLiteral("New PID 0x    "), Edit3);

    BitBtn1 = Named(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
    BitBtn2 = Named(new QPushButton(QStringLiteral("Cancel"), this), "BitBtn2");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);

    BindKeyPress(Edit1, [](QObject*, char& key) {
        if (!((key >= '1' && key <= '8') || IsEditKey(key)))
            key = 0;
    });
    auto hexKeys = [](QObject*, char& key) {
        if (HexDigitValue(key) < 0 && !IsEditKey(key))
            key = 0;
    };
    BindKeyPress(Edit2, hexKeys);
    BindKeyPress(Edit3, hexKeys);

    connect(Edit1, &QLineEdit::textChanged, this, &TAboutBox5::Edit1Change);
    connect(BitBtn1, &QPushButton::clicked, this, &TAboutBox5::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TAboutBox5::BitBtn2Click);
}

// Emptying the edit leaves m_channel at its former number; BitBtn1Click refuses an empty Edit1, so
// that leftover is not accepted with a blank field.
void TAboutBox5::Edit1Change(const QString& text)
{
    // The callers empty the edit before each showing: an empty text is no error.
    if (text.isEmpty())
        return;
    StrToIntOrShow(this, text, &m_channel);
}

void TAboutBox5::BitBtn1Click()
{
    if (Edit1->text().isEmpty() || Edit2->text().isEmpty() || Edit3->text().isEmpty()) {
        ShowMessage(this, QStringLiteral("Please Input Parameters"));
        return;
    }
    // Stops at the first bad PID, so one error is shown at a time and the dialog stays open. An
    // Edit2 already padded by then passes unchanged on the next try.
    if (!FixPidEdit(this, Edit2) || !FixPidEdit(this, Edit3))
        return;
    BitBtn1->setEnabled(false);
    accept();
}

void TAboutBox5::BitBtn2Click()
{
    reject();
}
