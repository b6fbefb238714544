/*
 * Edits an IPv4 address in four line edits and keeps a second copy of it as four stored bytes.
 * CommitField carries a field's text into its byte, and SetIPAddress carries the bytes back into
 * the texts; between the two they can differ, so GetIP and WholeIP read the texts while GetField
 * reads the bytes. Typing a third digit or a dot runs through Advance, which commits the field and
 * moves the focus on. Changes made to the whole address at once are gathered into a single
 * OnChange.
 */
#include "z/ctrls/IPEdit.h"

#include "platform/gui/BuddyLabel.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/EditWidth.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStringList>

namespace {
// FieldRange(1, 223) is 0xDF01: the low byte gives 1, the high byte 0xDF gives 223.
uint8_t RangeLow(TFieldRange r) { return uint8_t(r & 0xFF); }
uint8_t RangeHigh(TFieldRange r) { return uint8_t(r >> 8); }

}

TIPEdit::TIPEdit(QWidget* owner)
    : QFrame(owner)
{
    m_creating = true;
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(0);
    // One pattern for every address edit: it is compiled once, at its first use.
    static const QRegularExpression kFieldDigits(QStringLiteral("[0-9]{0,3}"));
    // The pattern limits length, not value: 999 can be typed, and is held to the range when the
    // field is committed.
    auto* digits = new QRegularExpressionValidator(kFieldDigits, this);
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        // Made empty, as it is again when another device is shown: an address as made is
        // no device's, and 0.0.0.0 in its place would read as one. (Made with its text: a
        // text set afterwards would lay the field out twice.)
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Field%1").arg(i));
        e->setFrame(false);
        e->setAlignment(Qt::AlignCenter);
        e->setValidator(digits);
        // Each field takes one byte of the address.
        SetWidestText(e, QStringLiteral("255"));
        // The control is one tab stop; the fields are reached by the keyboard from inside.
        e->setFocusPolicy(Qt::ClickFocus);
        e->installEventFilter(this);
        // textChanged also comes from setText and clear. While a whole address is being set it is
        // only noted, so that SetIPAddress and Clear can report once at their end.
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (m_settingAddress)
                m_changedWhileSetting = true;
            else
                NotifyChange();
        });
        // textEdited comes from the operator's typing only, so a text set by the program does not
        // move the focus.
        connect(e, &QLineEdit::textEdited, this, [this, i] { FieldEdited(i); });
        connect(e, &QLineEdit::editingFinished, this, [this, i] { CommitField(i); });
        layout->addWidget(e, 1);
        m_edits[size_t(i)] = e;
        m_ranges[size_t(i)] = FieldRange(0, 255);
    }
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_edits[0]);
    // The control keeps its own font whatever font the form around it takes.
    QFont f = font();
    f.setResolveMask(QFont::AllPropertiesResolved);
    setFont(f);
    resize(152, 25);
    // This signal covers the whole application; FocusChanged picks out the moves that cross this
    // control's border.
    connect(qApp, &QApplication::focusChanged, this, &TIPEdit::FocusChanged);
    m_creating = false;
}

QLineEdit* TIPEdit::FieldEdit(int index) const
{
    return index >= 0 && index < 4 ? m_edits[size_t(index)] : nullptr;
}

uint32_t TIPEdit::GetIP() const
{
    uint32_t value = 0;
    for (QLineEdit* e : m_edits)
        value = value << 8 | (e->text().toUInt() & 0xFF);
    return value;
}

bool TIPEdit::IsWhole() const
{
    for (QLineEdit* e : m_edits)
        if (e->text().trimmed().isEmpty())
            return false;
    return true;
}

std::optional<uint32_t> TIPEdit::WholeIP() const
{
    if (!IsWhole())
        return std::nullopt;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        // The fields take digits only; a number beyond the field's range is held to it, as
        // CommitField holds it when the operator leaves the field.
        const TFieldRange range = m_ranges[size_t(i)];
        const int typed = m_edits[size_t(i)]->text().trimmed().toInt();
        // With the range 1 to 223, a typed 250 counts as 223 and a typed 0 as 1. Neither the text
        // nor the stored byte is changed.
        const int held = typed < RangeLow(range) ? RangeLow(range) : typed > RangeHigh(range) ? RangeHigh(range) : typed;
        value = value << 8 | uint32_t(held);
    }
    return value;
}

QString TIPEdit::NotWholeText() const
{
    QString name = NameForFields();
    if (name.isEmpty())
        name = QStringLiteral("Address");
    if (GetBlank())
        return QStringLiteral("%1: no address typed. Type all four numbers, 0 to 255 each.").arg(name);
    QStringList shown;
    for (QLineEdit* e : m_edits)
        shown << e->text();
    // Both texts go in with one arg call, so a percent sign in the name is not taken for a place
    // marker. Fields 10, 0, empty and 5 read as '10.0..5'.
    return QStringLiteral("%1: '%2' is not a whole address. Type all four numbers, 0 to 255 each.")
        .arg(name, shown.join(QLatin1Char('.')));
}

bool TIPEdit::WholeIPOrShow(uint32_t* value) const
{
    const std::optional<uint32_t> whole = WholeIP();
    if (!whole) {
        ShowMessage(const_cast<TIPEdit*>(this), NotWholeText(), QString(), MsgIcon::Error);
        return false;
    }
    *value = *whole;
    return true;
}

void TIPEdit::SetIP(uint32_t value)
{
    if (value == GetIP())
        return;
    // The shifts run 24, 16, 8, 0 and the cast keeps the low byte: for 0xC0A8010A, field 1 is
    // 0xC0A8 cut to 0xA8, 168.
    for (int i = 0; i < 4; ++i)
        m_fields[size_t(i)] = uint8_t(value >> (24 - 8 * i));
    SetIPAddress();
}

void TIPEdit::ShowWhole(uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_fields[size_t(i)] = uint8_t(value >> (24 - 8 * i));
    SetIPAddress();
}

uint8_t TIPEdit::GetField(int index) const
{
    return index >= 0 && index < 4 ? m_fields[size_t(index)] : 0;
}

void TIPEdit::SetField(int index, uint8_t value)
{
    // The comparison is with the stored byte, not the text shown.
    if (index < 0 || index >= 4 || m_fields[size_t(index)] == value)
        return;
    m_fields[size_t(index)] = value;
    // This rewrites all four fields from their bytes, so digits typed in another field but not yet
    // committed are replaced.
    SetIPAddress();
}

bool TIPEdit::GetBlank() const
{
    for (QLineEdit* e : m_edits)
        if (!e->text().isEmpty())
            return false;
    return true;
}

void TIPEdit::Clear()
{
    // Up to four textChanged signals become one OnChange, and none when the fields were empty
    // already.
    m_settingAddress = true;
    m_changedWhileSetting = false;
    for (QLineEdit* e : m_edits)
        e->clear();
    m_settingAddress = false;
    if (m_changedWhileSetting)
        NotifyChange();
}

void TIPEdit::ShowNotRead()
{
    // The bytes are zeroed first, so an OnChange handler called from Clear already reads zeros
    // from GetField.
    m_fields = {};
    Clear();
}

void TIPEdit::SetFieldFocus(int field)
{
    if (QLineEdit* e = FieldEdit(field)) {
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
    }
}

TFieldRange TIPEdit::GetFieldRange(int index) const
{
    return index >= 0 && index < 4 ? m_ranges[size_t(index)] : 0;
}

void TIPEdit::SetFieldRange(int index, TFieldRange range)
{
    if (index < 0 || index >= 4 || RangeHigh(range) < RangeLow(range) || m_ranges[size_t(index)] == range)
        return;
    // The text and the stored byte stay as they are; the new range is applied at the next
    // CommitField or WholeIP.
    m_ranges[size_t(index)] = range;
}

void TIPEdit::SetIPAddress()
{
    m_settingAddress = true;
    m_changedWhileSetting = false;
    for (int i = 0; i < 4; ++i) {
        const QString text = QString::number(m_fields[size_t(i)]);
        // A field that already shows its number is left alone and keeps its cursor and selection.
        if (m_edits[size_t(i)]->text() != text)
            m_edits[size_t(i)]->setText(text);
    }
    // Must be off before NotifyChange: a handler that edits a field would otherwise have its
    // change noted but not reported.
    m_settingAddress = false;
    if (m_changedWhileSetting)
        NotifyChange();
}

void TIPEdit::NotifyChange()
{
    if (m_creating)
        return;
    if (OnChange)
        OnChange(this);
}

void TIPEdit::FieldEdited(int index)
{
    // A full field moves on to the next one, as the operator expects from an address box.
    if (m_edits[size_t(index)]->text().size() >= 3)
        Advance(index);
}

void TIPEdit::Advance(int index)
{
    if (index < 3) {
        // Moving the focus finishes the field (editingFinished), which reports it.
        QLineEdit* next = m_edits[size_t(index + 1)];
        if (m_edits[size_t(index)]->hasFocus()) {
            next->setFocus(Qt::TabFocusReason);
            next->selectAll();
            return;
        }
    }
    // The last field has no next one, and a field without the focus gets no editingFinished from a
    // focus move, so these are committed directly.
    CommitField(index);
}

void TIPEdit::CommitField(int index)
{
    QLineEdit* e = m_edits[size_t(index)];
    const TFieldRange range = m_ranges[size_t(index)];
    int value = 0;
    // An empty field stays empty on screen and is stored and reported as 0, without being held to
    // the range.
    if (!e->text().isEmpty()) {
        value = e->text().toInt();
        if (value < RangeLow(range))
            value = RangeLow(range);
        else if (value > RangeHigh(range))
            value = RangeHigh(range);
        const QString shown = QString::number(value);
        // Normalises as well as limits: 007 becomes 7. setText raises OnChange here, before
        // m_fields takes the new byte, so a handler sees the new number through GetIP, not
        // GetField.
        if (e->text() != shown)
            e->setText(shown);
    }
    m_fields[size_t(index)] = uint8_t(value);
    // Reported even when the byte is the same as before.
    if (OnFieldChange)
        OnFieldChange(this, uint8_t(index), uint8_t(value));
}

QString TIPEdit::NameForFields() const
{
    return SpokenNameOf(this);
}

void TIPEdit::NameFields()
{
    const QString name = NameForFields();
    for (int i = 0; i < 4; ++i) {
        const QString fieldName = name.isEmpty() ? QString() : QStringLiteral("%1 %2").arg(name).arg(i + 1);
        // Set only when different, so that repeated shows and focus moves do not announce an
        // unchanged name again.
        if (m_edits[size_t(i)]->accessibleName() != fieldName)
            m_edits[size_t(i)]->setAccessibleName(fieldName);
    }
}

bool TIPEdit::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::Show:
    case QEvent::ParentChange:
        NameFields();
        break;
    default:
        break;
    }
    return QFrame::event(event);
}

bool TIPEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        for (int i = 0; i < 4; ++i) {
            if (watched != m_edits[size_t(i)])
                continue;
            // The dot is swallowed before the edit sees it. In an empty field it does nothing, so
            // a doubled dot cannot skip a field.
            if (key->text() == QStringLiteral(".")) {
                if (!m_edits[size_t(i)]->text().isEmpty())
                    Advance(i);
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

bool TIPEdit::Owns(const QWidget* w) const
{
    // A null widget, which focusChanged passes when nothing has the focus, matches none of these
    // and counts as outside.
    for (QLineEdit* e : m_edits)
        if (w == e)
            return true;
    return w == this;
}

void TIPEdit::FocusChanged(QWidget* old, QWidget* now)
{
    const bool wasIn = Owns(old);
    const bool isIn = Owns(now);
    if (!wasIn && isIn)
        NameFields();
    // A move from one field to another is inside on both sides and calls neither handler.
    if (!wasIn && isIn && OnEnter)
        OnEnter(this);
    else if (wasIn && !isIn && OnExit)
        OnExit(this);
}
