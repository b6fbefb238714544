/*
 * Moves values between the encoder pages' edits and sliders and fixed-width record fields. Both
 * number readers check in the same order, filled, convertible, in range, and write the result only
 * when all three pass. Names are compared with the stored bytes first and encoded again only if
 * they differ. TSliderBlank keeps a flag that SetBlank raises and the operator's own input lowers,
 * and its event filter acts only while the flag is up.
 */
#include "EncoderParts/EncoderEdits.h"

#include "platform/gui/BuddyLabel.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/IPEdit.h"
#include "z/program.h"
#include "z/storedtext.h"
#include "z/trace.h"

#include <QByteArray>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

// What the operator reads beside the edit: its label's text without the accelerator
// marks, else its accessible name, else its object name.
QString EditCaption(const QLineEdit* edit)
{
    if (const QLabel* label = BuddyLabelOf(edit))
        return label->text().remove(QLatin1Char('&')).trimmed();
    if (!edit->accessibleName().isEmpty())
        return edit->accessibleName();
    return edit->objectName();
}

void ShowOutOfRange(QWidget* page, const QLineEdit* edit, uint32_t max)
{
    ShowMessage(page,
                QStringLiteral("'%1' is out of range for %2 (0 to %3)")
                    .arg(edit->text().trimmed(), EditCaption(edit))
                    .arg(max),
                QString(), MsgIcon::Error);
}

} // namespace

QString HexFieldText(uint32_t value)
{
    return QString::fromStdString(NumberToHex(value));
}

bool ReadHexField(QWidget* page, const QLineEdit* edit, uint32_t max, uint32_t* value)
{
    // An empty edit holds no identifier: no zero in its place, and the field is named.
    if (!EditFilledOrShow(edit, GroupedFieldName(edit)))
        return false;
    uint32_t read = 0;
    try {
        read = uint32_t(HexFieldToInt(edit->text()));
    } catch (const std::exception& error) {
        ShowConvertError(page, error);
        return false;
    }
    // The comparison is unsigned: a conversion result of -1 would arrive here as 4294967295 and
    // exceed any smaller max.
    if (read > max) {
        ShowOutOfRange(page, edit, max);
        return false;
    }
    *value = read;
    return true;
}

bool ReadDecimalField(QWidget* page, const QLineEdit* edit, uint32_t max, uint32_t* value)
{
    if (!EditFilledOrShow(edit, GroupedFieldName(edit)))
        return false;
    int read = 0;
    try {
        read = StrToInt(edit->text());
    } catch (const std::exception& error) {
        ShowConvertError(page, error);
        return false;
    }
    // The sign is tested before the cast, because -1 as uint32_t is 4294967295 and would pass a
    // max of that size.
    if (read < 0 || uint32_t(read) > max) {
        ShowOutOfRange(page, edit, max);
        return false;
    }
    *value = uint32_t(read);
    return true;
}

namespace {

QByteArray NameBytes(std::span<const uint8_t> field)
{
    const auto end = std::find(field.begin(), field.end(), uint8_t(0));
    return QByteArray(reinterpret_cast<const char*>(field.data()), qsizetype(end - field.begin()));
}

} // namespace

QString NameFieldText(std::span<const uint8_t> field)
{
    return StoredText(NameBytes(field));
}

bool StoreNameField(QWidget* page, const QLineEdit* edit, std::span<uint8_t> field)
{
    const QByteArray stored = NameBytes(field);
    const QString typed = edit->text();
    // Returning here leaves the field untouched, including any bytes behind the name's first zero.
    if (SameStoredText(stored, typed))
        return true;
    QByteArray bytes;
    // The codec comes from the bytes already stored. A zero character is refused because NameBytes
    // would end the name there when reading it back.
    if (typed.contains(QChar(0)) || !EncodeText(typed, CodecOf(stored), &bytes)) {
        ShowMessage(page, QStringLiteral("%1: the text has characters that the device cannot store").arg(EditCaption(edit)),
                    QString(), MsgIcon::Error);
        return false;
    }
    // Compared in encoded bytes. A text of exactly the field's size passes, since NameBytes takes
    // the field's end as the end of the name.
    if (std::size_t(bytes.size()) > field.size()) {
        ShowMessage(page,
                    QStringLiteral("%1: the text is %2 bytes long; the device stores at most %3")
                        .arg(EditCaption(edit))
                        .arg(bytes.size())
                        .arg(field.size()),
                    QString(), MsgIcon::Error);
        return false;
    }
    // The field changes only after every refusal is behind. Clearing it first means a 3-byte name
    // written over an 8-byte one leaves none of the old bytes after it.
    std::fill(field.begin(), field.end(), uint8_t(0));
    std::memcpy(field.data(), bytes.constData(), std::size_t(bytes.size()));
    return true;
}

int64_t SliderField(const TExtrScrollBar* slider, int64_t kept)
{
    // With a slider of 0 to 100 and a kept value of 130, shown is 100: a slider at 100 returns
    // 130, one moved to 90 returns 90. Only positions are compared, so moving away and back to 100
    // returns 130 again.
    const int64_t shown = std::clamp<int64_t>(kept, slider->GetMin(), slider->GetMax());
    return slider->GetPosition() == shown ? kept : slider->GetPosition();
}

TSliderBlank::TSliderBlank(TExtrScrollBar* slider, QWidget* panel)
    : QObject(slider)
    , m_slider(slider)
    , m_panel(panel)
    , m_blank(slider, false)
{
    // A value of the operator's own: the bar moved or a number typed.
    connect(slider->ScrollBar, &QScrollBar::actionTriggered, this, [this] { m_blank.Set(false); });
    // Qt emits textEdited for typing but not for clear() or setText(), so emptying the edit in
    // SetBlank does not lower the flag.
    connect(slider->Edit, &QLineEdit::textEdited, this, [this] { m_blank.Set(false); });
    slider->Edit->installEventFilter(this);
    panel->installEventFilter(this);
}

void TSliderBlank::SetBlank(bool blank)
{
    m_blank.Set(blank);
    if (blank)
        m_slider->Edit->clear();
}

bool TSliderBlank::eventFilter(QObject* watched, QEvent* event)
{
    if (*m_blank) {
        QLineEdit* edit = m_slider->Edit;
        // Leaving the blank edit untouched is no entry to convert: the edit alone hears it.
        if (watched == edit && event->type() == QEvent::FocusOut && edit->text().isEmpty()) {
            // event is virtual, so the edit's own focus handling still runs. Returning true then
            // stops the event from reaching filters installed earlier.
            static_cast<QObject*>(edit)->event(event);
            return true;
        }
        // The slider writes its position into the edit when laid out again; it stays blank.
        if (watched == m_panel && event->type() == QEvent::Resize)
            QTimer::singleShot(0, this, [this] {
                // This runs from the event loop, after the resize has been handled, because the
                // filter sees the event before the panel does. The flag is tested again since the
                // operator may have entered a value in between.
                if (*m_blank)
                    m_slider->Edit->clear();
            });
    }
    return QObject::eventFilter(watched, event);
}
