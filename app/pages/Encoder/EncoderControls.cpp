/*
 * Builds and wires the controls that the encoder tabs share, linking each scroll bar to its edit
 * and handing accepted values to the caller's store function. Values arrive either from typing or
 * from the program setting a control, and both ways pass through the same Qt change signals. Those
 * signals fire only on a real change, which is what ends the bar-to-edit-to-bar round trip. Bars
 * clamp numbers to their range, so a bar needs its range before its row is bound. Text that cannot
 * be read brings up a message and leaves the stored value alone.
 */
#include "pages/Encoder/EncoderControls.h"

#include "platform/gui/Dialogs.h"
#include "platform/gui/EditWidth.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/RadioGroup.h"
#include "z/ctrls/Validators.h"
#include "z/program.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QDir>
#include <QStyle>

#include <algorithm>

namespace {

// The decimal value of a text; a text that is no number shows the conversion error.
bool ReadDecimal(QWidget* page, const QString& text, int* value)
{
    // StrToInt throws on text that is no number. The exception has to end here because callers run
    // inside Qt signal handlers, which it must not cross; they only see false, with the message
    // already shown.
    try {
        *value = StrToInt(text);
    } catch (const EConvertError& error) {
        ShowConvertError(page, error);
        return false;
    }
    return true;
}

} // namespace

QGroupBox* Group(QWidget* parent, const QString& title, QLayout* layout)
{
    auto* box = new QGroupBox(title, parent);
    box->setLayout(layout);
    return box;
}

QScrollBar* MakeBar(QWidget* parent, const QString& name, int min, int max)
{
    auto* bar = Named(new QScrollBar(Qt::Horizontal, parent), name);
    bar->setRange(min, max);
    return bar;
}

QRadioButton* MakeRadio(QWidget* parent, const QString& name, const QString& caption, std::function<void()> selected)
{
    auto* button = Named(new QRadioButton(caption, parent), name);
    // The button losing its tick also emits toggled, with false; skipping that makes one change of
    // choice run one `selected`, that of the new button.
    QObject::connect(button, &QRadioButton::toggled, button, [selected = std::move(selected)](bool on) {
        if (on)
            selected();
    });
    return button;
}

void ChooseItem(TRadioGroup* group, int index)
{
    const int before = group->ItemIndex();
    group->SetItemIndex(index);
    // The index is read back from the group, so a request that leaves the choice as it was runs no
    // handler.
    if (group->ItemIndex() != before && group->OnClick)
        group->OnClick(group);
}

void MoveToStop(QSlider* bar, int position)
{
    // QSlider would clamp a stray position to its nearest end: 7 on a bar of 0 to 4 would show
    // stop 4. The test leaves the bar where it stands instead.
    if (position >= bar->minimum() && position <= bar->maximum())
        bar->setValue(position);
}

void ChooseCode(std::initializer_list<TCodeButton> buttons, uint32_t code)
{
    for (const TCodeButton& b : buttons)
        if (b.Code == code) {
            b.Button->setChecked(true);
            return;
        }
    // A code no button stands for shows none: a tick left from before would show a choice
    // the record (which keeps the code as read) does not hold. The buttons stop unticking
    // each other while they are cleared.
    for (const TCodeButton& b : buttons) {
        // Qt ignores setChecked(false) on the ticked button of an auto-exclusive group, so
        // exclusivity must be off for the call and back on afterwards.
        b.Button->setAutoExclusive(false);
        b.Button->setChecked(false);
        b.Button->setAutoExclusive(true);
    }
}

namespace {

// A row's edit shows whatever position its bar takes.
void FitEditToBar(const TPictureRow& row)
{
    SetWidestText(row.Edit, QStringList { QString::number(row.Bar->minimum()), QString::number(row.Bar->maximum()) });
}

} // namespace

void BindPictureRow(QWidget* page, const TPictureRow& row, bool hue, const TPictureRules& rules,
                    std::function<void(int position)> store)
{
    FitEditToBar(row);
    // Setting the text re-enters the edit's handler below, which finds the bar already at that
    // position and goes no deeper. The same position may be stored more than once, so `store` must
    // tolerate repeats.
    QObject::connect(row.Bar, &QScrollBar::valueChanged, page, [row, store](int position) {
        row.Edit->setText(QString::number(position));
        store(position);
    });
    QObject::connect(row.Edit, &QLineEdit::textChanged, page, [page, row, hue, rules, store](const QString& text) {
        if (text.isEmpty()) {
            // With the bar already at 0, setValue emits nothing, so the text is set explicitly.
            // That change runs this handler again with "0", and the nested run does the storing.
            row.Bar->setValue(0);
            row.Edit->setText(QStringLiteral("0"));
            return;
        }
        // "5-" and "--5" stop here with the bar and the stored position unchanged; "5-3" passes
        // this test and is left to ReadDecimal.
        if (hue && (text.count(u'-') > 1 || text.endsWith(u'-'))) {
            ShowMessage(page, rules.IllegalHueText);
            return;
        }
        int value = 0;
        if (!ReadDecimal(page, text, &value))
            return;
        row.Bar->setValue(value);
        // Reading the bar back gives the clamped number: 300 typed on a bar ending at 255 stores
        // 255. The explicit call also covers a bar that did not have to move.
        store(row.Bar->value());
    });
    BindDigitKeys(row.Edit, hue);
}

void ShowPictureRow(const TPictureRow& row, int position)
{
    row.Bar->setValue(position);
    // Needed when the bar already stood at the position and so emitted nothing, for example a new,
    // empty edit beside a bar at 0.
    row.Edit->setText(QString::number(row.Bar->value()));
}

void BindBitRateRow(QWidget* page, const TPictureRow& row, const TBitRateRules& rules,
                    std::function<void(uint32_t kbps)> store)
{
    FitEditToBar(row);
    constexpr int kEmptyPosition = 1000;
    QObject::connect(row.Bar, &QScrollBar::valueChanged, page, [row, store](int position) {
        row.Edit->setText(QString::number(position));
        store(uint32_t(position));
    });
    QObject::connect(row.Edit, &QLineEdit::textChanged, page, [page, row, rules, store](const QString& text) {
        if (text.isEmpty()) {
            row.Bar->setValue(kEmptyPosition);
            row.Edit->setText(QString::number(kEmptyPosition));
            return;
        }
        int value = 0;
        if (!ReadDecimal(page, text, &value))
            return;
        // Moving the bar here would rewrite the text while it is being typed. With a floor of
        // 1000, typing 4500 passes through 4, 45 and 450, each storing FloorStored, and only 4500
        // reaches the bar.
        if (value < rules.Floor) {
            store(rules.FloorStored);
            return;
        }
        row.Bar->setValue(value);
        store(uint32_t(row.Bar->value()));
    });
    BindDigitKeys(row.Edit);
}

bool ReadHexText(QWidget* page, const QLineEdit* edit, uint32_t* value)
{
    int typed = 0;
    // The prefix makes StrToInt read hexadecimal, so "20" gives 32.
    if (!ReadDecimal(page, QStringLiteral("0x") + edit->text(), &typed))
        return false;
    *value = uint32_t(typed);
    return true;
}

void ApplyPid(const EncoderPidOutcome& outcome, uint32_t typed, uint32_t* field, QLabel* label)
{
    // Label and field are decided separately: the label shows the number as typed, while the field
    // takes the outcome's value, which may differ.
    if (outcome.Label)
        label->setText(QString::number(typed));
    if (outcome.Store)
        *field = outcome.Value;
}

void RefillEmptyPids(QLineEdit* const (&edits)[kPidKinds], int changed)
{
    for (int kind = 0; kind < kPidKinds; ++kind) {
        const QString text = edits[kind]->text();
        // The edit being changed is skipped so that the operator can empty it and type a new PID.
        // Texts are read afresh on each pass because setText runs handlers at once.
        if (kind != changed && (text.isEmpty() || text == QStringLiteral("0")))
            edits[kind]->setText(QLatin1String(kEncoderPidDefaultTexts[kind]));
    }
}

void BindPidKeys(QLineEdit* edit)
{
    // Four hexadecimal digits reach at most FFFF, 65535, which fits the int that ReadHexText
    // parses into.
    constexpr int kPidDigits = 4;
    BindKeySet(edit, kKeysHex | kKeysClipboard, kPidDigits);
    SetWidestText(edit, QStringLiteral("1FFF"));
}

QString PidText(uint32_t pid)
{
    return QString::number(pid, 16).toUpper();
}

void StoreNameText(QWidget* page, const QLabel* label, const QLineEdit* edit, EncoderTextBlock& block)
{
    const QString text = edit->text();
    switch (StoreEncoderBlockText(block, text)) {
    case EncoderTextFit::Fits:
        return;
    case EncoderTextFit::TooLong:
        ShowMessage(page,
                    QStringLiteral("%1: '%2' is too long; the device keeps at most %3 bytes.")
                        .arg(label->text().trimmed(), text)
                        .arg(kEncoderTextMax),
                    QString(), MsgIcon::Warning);
        return;
    case EncoderTextFit::NotRepresentable:
        ShowMessage(page,
                    QStringLiteral("%1: '%2' holds characters the device cannot store.").arg(label->text().trimmed(), text),
                    QString(), MsgIcon::Warning);
        return;
    }
}

void EnableNameEdits(QLineEdit* provider, QLineEdit* program, bool enabled)
{
    for (QLineEdit* edit : { provider, program }) {
        // Clearing emits textChanged, so handlers connected to the edit see the empty name.
        // Enabling later does not bring the old text back.
        if (!enabled)
            edit->clear();
        edit->setEnabled(enabled);
        QPalette palette = edit->palette();
        // The enabled colour comes from the style, since the edit's own palette may still hold the
        // grey set here earlier.
        palette.setColor(QPalette::Base, enabled ? edit->style()->standardPalette().color(QPalette::Base)
                                                 : QColor(0xE0, 0xE0, 0xE0));
        edit->setPalette(palette);
    }
}

void BindDigitKeys(QLineEdit* edit, bool minus)
{
    if (!minus) {
        BindKeySet(edit, kKeysDigits | kKeysClipboard);
        return;
    }
    // Setting the key to 0 drops it. A minus passes at any place in the text; BindPictureRow
    // judges its position afterwards.
    BindKeyPress(edit, [](QObject*, char& key) {
        if (key != '-' && !KeyInSet(key, kKeysDigits | kKeysClipboard))
            key = 0;
    });
}

QString AskEncoderSaveFile(QWidget* page)
{
    return GetSaveFileName(page, QStringLiteral("SaveFile"), QStringLiteral("bin (*.bin)"), QDir::currentPath());
}

QString AskEncoderOpenFile(QWidget* page)
{
    return GetOpenFileName(page, QStringLiteral("OpenFile"), QStringLiteral("*.bin (*.bin)"), QDir::currentPath());
}

void SaveAskedFile(QWidget* page, const TEncoderFileWork& save)
{
    const QString file = AskEncoderSaveFile(page);
    // An empty name means the dialog was cancelled, and `save` is then not called.
    if (!file.isEmpty() && save(file) != EncoderFileStatus::Ok)
        ShowMessage(page, QStringLiteral("文件保存失败."), QString(), MsgIcon::Information, MsgButtons::Ok);
}

bool LoadAskedFile(QWidget* page, const TEncoderFileWork& load)
{
    const QString file = AskEncoderOpenFile(page);
    if (file.isEmpty())
        return false;
    switch (load(file)) {
    case EncoderFileStatus::CannotOpen:
        ShowMessage(page, QStringLiteral("文件打开失败."), QString(), MsgIcon::Information, MsgButtons::Ok);
        return false;
    case EncoderFileStatus::Refused:
        // Another kind of file, or a damaged one: nothing is sent, and the operator must
        // not take it for loaded.
        ShowOperationFailed(page);
        return false;
    case EncoderFileStatus::Ok:
        break;
    }
    return true;
}

int BarPosition(const QScrollBar* bar, uint32_t field)
{
    // Clamping in 64 bits keeps large fields positive: 4294967295 ends at the bar's maximum,
    // whereas as an int it would turn into -1 and land at the minimum.
    return int(std::clamp<int64_t>(int64_t(field), bar->minimum(), bar->maximum()));
}
