/*
 * Keeps what an operator types into a line edit within limits, in two ways: the text is converted
 * and clamped when focus leaves the edit, and characters are filtered as keys are pressed. Both
 * work through small event filter objects owned by the edit and found again by name, so binding
 * anew replaces the earlier handler of that kind. The limit objects put copies of themselves into
 * these handlers, which end in the clamp functions or the key filter. Text that cannot be
 * converted is undone back to what the edit showed before typing.
 */
#include "z/ctrls/Validators.h"

#include "z/ctrls/Convert.h"
#include "z/program.h"
#include "z/psi.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <climits>
#include <cmath>

double RoundToStep(double value, double step)
{
    // The small addition makes up for binary fractions: 0.3 / 0.1 gives 2.9999999999999996 and
    // would truncate to 2, while 0.30000001 / 0.1 truncates to 3.
    const double q = (value + 0.00000001) / step;
    // No usable step (0, negative, not a number): the value stays as it is.
    if (!(step > 0) || std::isnan(q) || !std::isfinite(step))
        return value;
    // The quotient is truncated to a 32-bit integer; beyond that range it saturates.
    double whole = std::trunc(q);
    // Converting a double outside the int32_t range is undefined in C++, so the limits must be
    // applied before the cast below.
    if (whole > double(INT_MAX))
        whole = INT_MAX;
    else if (whole < double(INT_MIN))
        whole = INT_MIN;
    // With value 1234 and step 50 the quotient 24.68 becomes 24, and the result is 1200.
    return step * double(int32_t(whole));
}

QString FloatText(double value)
{
    // Fifteen digits hide the rounding noise of a double: 0.1 * 3 is 0.30000000000000004 but shows
    // as 0.3.
    return QString::number(value, 'g', 15);
}

namespace {

// What the edit showed before the operator began typing in it: the text the program last
// wrote there. Every write of the program clears the edit's undo history, so the history
// holds exactly the operator's changes since. The edit is left showing what it shows.
QString TextBeforeTyping(QLineEdit* edit)
{
    const QString typed = edit->text();
    if (!edit->isUndoAvailable())
        return typed;
    // Looked up quietly: the page's change handlers see no intermediate texts.
    const QSignalBlocker quiet(edit);
    while (edit->isUndoAvailable())
        edit->undo();
    const QString before = edit->text();
    // setText also clears the undo history, so a second call from here on would find nothing to
    // undo and return the typed text. Callers have to keep the returned string.
    edit->setText(typed);
    return before;
}

// A typo must never reach the device as the range's minimum: the edit takes back the value
// it showed before, and the operator learns why.
void RefuseTypedText(QLineEdit* edit, const std::exception& error)
{
    edit->setText(TextBeforeTyping(edit));
    ShowConvertError(edit, error);
}

} // namespace

void ClampFloatEdit(QLineEdit* edit, double min, double max, double step)
{
    // Exit handlers pass the result of a qobject_cast, which is null when the sender is not a
    // QLineEdit; nothing happens then.
    if (!edit)
        return;
    double value = 0;
    try {
        value = StrToFloat(edit->text());
    } catch (const EConvertError& error) {
        RefuseTypedText(edit, error);
        return;
    }
    // The limits are shown as given, without rounding to the step: with maximum 95 and step 10, an
    // entry of 100 becomes 95, while 57 becomes 50.
    if (value < min)
        edit->setText(FloatText(min));
    else if (value > max)
        edit->setText(FloatText(max));
    else
        edit->setText(FloatText(RoundToStep(value, step)));
}

void ClampTypedFloatEdit(QLineEdit* edit, double min, double max, double step)
{
    if (edit->text().trimmed().isEmpty())
        return;
    ClampFloatEdit(edit, min, max, step);
}

void ClampHexEdit(QLineEdit* edit, int min, int max)
{
    if (!edit)
        return;
    int value = 0;
    try {
        value = HexStrToInt(edit->text());
    } catch (const EConvertError& error) {
        RefuseTypedText(edit, error);
        return;
    }
    if (value < min)
        value = min;
    else if (value > max)
        value = max;
    else
        return;
    // Only a corrected value gets here. A limit of 4095 is written as 0FFF; a longer number keeps
    // all its digits.
    edit->setText(QString::number(uint32_t(value), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

// --- binding handlers to edits -----------------------------------------------------

namespace {
const char kExitBindingName[] = "zmtExitBinding";
const char kKeyBindingName[] = "zmtKeyPressBinding";

// The edit is the parent, so the binding and its handler are destroyed together with the edit.
class ExitBinding : public QObject {
public:
    ExitBinding(QWidget* edit, std::function<void(QObject*)> handler)
        : QObject(edit), m_handler(std::move(handler))
    {
        setObjectName(QLatin1String(kExitBindingName));
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut && watched == parent()
            && IsControlExit(static_cast<QFocusEvent*>(event)))
            m_handler(watched);
        // The event is never consumed, so the edit still does its own focus-out work after the
        // handler has run.
        return false;
    }

private:
    std::function<void(QObject*)> m_handler;
};

class KeyPressBinding : public QObject {
public:
    KeyPressBinding(QWidget* edit, std::function<void(QObject*, char&)> filter)
        : QObject(edit), m_filter(std::move(filter))
    {
        setObjectName(QLatin1String(kKeyBindingName));
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The replacement key sent below passes through this same filter. m_replaying lets it
        // through, as it would otherwise be filtered a second time.
        if (event->type() != QEvent::KeyPress || watched != parent() || m_replaying)
            return false;
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int typed = KeyCharOf(keyEvent);
        if (typed < 0)
            return false;
        char key = char(typed);
        m_filter(watched, key);
        if (key == 0)
            return true;
        // Both sides are compared as char because Latin-1 characters above 0x7F turn negative
        // where char is signed; comparing key with the int would then report a change that never
        // happened.
        if (key == char(typed))
            return false;
        // The filter typed another character instead.
        QKeyEvent replaced(QEvent::KeyPress, keyEvent->key(), keyEvent->modifiers() & ~Qt::ControlModifier,
                           QString(QChar(uchar(key))));
        m_replaying = true;
        // sendEvent returns only after the edit has handled the key, so the event can live on the
        // stack and the flag covers exactly this delivery. The original press is then swallowed,
        // leaving one character typed.
        QCoreApplication::sendEvent(watched, &replaced);
        m_replaying = false;
        return true;
    }

private:
    std::function<void(QObject*, char&)> m_filter;
    bool m_replaying = false;
};

template <typename Binding, typename Handler>
void Rebind(QWidget* edit, const char* name, Handler handler)
{
    if (!edit)
        return;
    // The binding classes declare no Q_OBJECT, so the type cannot tell them apart in this search.
    // The distinct names do that, and they keep an exit binding from being deleted when a key
    // filter is set.
    delete edit->findChild<Binding*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    // An empty handler creates nothing, which makes binding one the way to remove the old handler.
    if (handler)
        new Binding(edit, std::move(handler));
}
}

bool IsControlExit(const QFocusEvent* event)
{
    // Opening a popup such as a context menu, or switching windows, does not mean the operator has
    // finished with the edit.
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

void BindExit(QWidget* edit, std::function<void(QObject* sender)> handler)
{
    Rebind<ExitBinding>(edit, kExitBindingName, std::move(handler));
}

int KeyCharOf(const QKeyEvent* event)
{
    const int key = event->key();
    // Backspace and Ctrl+letter are taken from the key code, before the text is examined, because
    // the control character test further down would turn them into -1.
    if (key == Qt::Key_Backspace)
        return 8;
    if ((event->modifiers() & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return key - Qt::Key_A + 1;
    const QString text = event->text();
    if (text.isEmpty())
        return -1;
    const char16_t c = text.at(0).unicode();
    // A real DEL gives -1 here, which leaves 0x7F free to stand for characters beyond Latin-1
    // below.
    if (c < 0x20 || c == 0x7F)
        return -1;
    // A character beyond Latin-1 reaches the filters as DEL, which none of them keeps.
    return c > 0xFF ? 0x7F : int(c);
}

void BindKeyPress(QWidget* edit, std::function<void(QObject* sender, char& key)> filter)
{
    Rebind<KeyPressBinding>(edit, kKeyBindingName, std::move(filter));
}

// --- validator objects -------------------------------------------------------------

void TExit_Value10_Limit::OnExit(QObject* sender) const
{
    ClampFloatEdit(qobject_cast<QLineEdit*>(sender), Minimum, Maximum, Step);
}

void TExit_Value10_Limit::Install(QWidget* edit) const
{
    // The lambda holds a copy of the limits, so the handler keeps working after the object that
    // installed it is gone.
    BindExit(edit, [limit = *this](QObject* sender) { limit.OnExit(sender); });
}

void TExit_Value16_Limit::OnExit(QObject* sender) const
{
    ClampHexEdit(qobject_cast<QLineEdit*>(sender), Minimum, Maximum);
}

void TExit_Value16_Limit::Install(QWidget* edit) const
{
    BindExit(edit, [limit = *this](QObject* sender) { limit.OnExit(sender); });
}

void TKeyPress_Value16_Limit::OnKeyPress(QObject*, char& key) const
{
    key = HexKeyFilter(key);
}

void TKeyPress_Value16_Limit::Install(QWidget* edit) const
{
    BindKeyPress(edit, [limit = *this](QObject* sender, char& key) { limit.OnKeyPress(sender, key); });
}

void PortEditExit(QObject* sender)
{
    ClampFloatEdit(qobject_cast<QLineEdit*>(sender), 0, 65535, 1);
}

void* EventDataStub()
{
    // Gives callers a non-null address that is the same on every call.
    static char stub;
    return &stub;
}

// --- key sets ----------------------------------------------------------------------

bool KeyInSet(char key, unsigned keys)
{
    constexpr char kBackspace = 8;
    constexpr char kCtrlC = 3;
    constexpr char kCtrlV = 22;
    const bool digit = key >= '0' && key <= '9';
    const bool hexLetter = (key >= 'A' && key <= 'F') || (key >= 'a' && key <= 'f');
    // Flags add up: kKeysDigits | kKeysDot accepts '7' and '.', but not 'A' or Ctrl+V.
    return (keys & kKeysAny) || key == kBackspace || ((keys & (kKeysDigits | kKeysHex)) && digit)
        || ((keys & kKeysHex) && hexLetter) || ((keys & kKeysDot) && key == '.')
        || ((keys & kKeysClipboard) && (key == kCtrlC || key == kCtrlV));
}

void BindKeySet(QLineEdit* edit, unsigned keys, int typingLimit)
{
    BindKeyPress(edit, [edit, keys, typingLimit](QObject*, char& key) {
        // Control characters (backspace, the clipboard keys) never add a character.
        const bool types = uint8_t(key) >= 0x20;
        // With a limit of 4 and the text 1234, another digit is refused; with two of those
        // characters selected the count is 4 - 2 = 2 and the digit may replace them.
        const bool full = typingLimit > 0 && edit->text().size() - edit->selectedText().size() >= typingLimit;
        if (!KeyInSet(key, keys) || (types && full))
            key = 0;
    });
}
