/*
 * Turns the text of edit fields into numbers and numbers back into text, in two layers. The
 * converters take a text and either throw EConvertError or show it; the Edit... functions take the
 * edit itself. The latter first ask EditFilledOrShow whether the edit holds a value, and only then
 * pass its text to a converter, so one bad field brings up one message. Results leave through a
 * pointer that is written after success only, so a caller keeps its old value on false. No state
 * is kept between calls.
 */
#include "z/ctrls/Convert.h"

#include "platform/gui/BuddyLabel.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/InputValue.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/Validators.h"
#include "z/program.h"
#include "z/trace.h"

#include <QGroupBox>
#include <QLineEdit>

#include <cmath>
#include <stdexcept>
#include <string>

void ShowConvertError(QWidget* parent, const std::exception& error)
{
    ShowMessage(parent, QString::fromStdString(error.what()), QString(), MsgIcon::Error);
}

bool StrToIntOrShow(QWidget* parent, const QString& text, int* value)
{
    bool ok = false;
    // The base is fixed at 10, so "010" is 10 and "0x10" fails. A number outside the int range
    // clears ok as well, and is refused like a text that is no number.
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok) {
        ShowConvertError(parent, EConvertError(text.toStdString()));
        return false;
    }
    *value = v;
    return true;
}

int StrToInt(const QString& text)
{
    const std::string s = text.trimmed().toStdString();
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    // The prefix is looked for behind the sign, so "-$10" gives -16.
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < s.size() && (s[i] == 'x' || s[i] == 'X')) {
        base = 16;
        ++i;
    }
    // Nothing is left to read: the text was empty, or only a sign or a prefix such as "-" or "0x".
    if (i == s.size())
        throw EConvertError(text.toStdString());
    // Decimal texts keep to the signed range; hexadecimal ones may use all 32 bits.
    const uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    uint64_t value = 0;
    for (; i < s.size(); ++i) {
        const int d = base == 16 ? HexDigitValue(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
        if (d < 0)
            throw EConvertError(text.toStdString());
        // The limit is checked after each digit, so value is at most 0xFFFFFFFF before the next
        // step. Times 16 plus 15 still fits 64 bits, so a long text is refused before it can wrap.
        value = value * uint64_t(base) + uint64_t(d);
        if (value > limit)
            throw EConvertError(text.toStdString());
    }
    // The negation is done unsigned because -2147483648 has no positive int counterpart:
    // 0x80000000 negated is 0x80000000 again, which is the right result. The same path makes
    // "$FFFFFFFF" -1 and "-$FFFFFFFF" 1.
    const int32_t v = int32_t(uint32_t(value));
    return negative ? int32_t(0u - uint32_t(v)) : v;
}

int HexFieldToInt(const QString& text)
{
    if (text.trimmed().isEmpty())
        throw EConvertError(text.toStdString());
    return HexStrToInt(text);
}

bool TryStrToFloat(const QString& text, double* value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

double StrToFloat(const QString& text)
{
    double value = 0;
    if (!TryStrToFloat(text, &value))
        throw EConvertError(text.toStdString(), TConvertKind::Float);
    return value;
}

bool StrToFloatOrShow(QWidget* parent, const QString& text, double* value)
{
    if (TryStrToFloat(text, value))
        return true;
    ShowConvertError(parent, EConvertError(text.toStdString(), TConvertKind::Float));
    return false;
}

QString ShowUnits(uint32_t units, TUnitScale scale)
{
    return FloatText(UnitsToShown(units, scale));
}

bool ReadUnitsOrShow(QWidget* parent, const QString& text, TUnitScale scale, uint32_t* field)
{
    double value = 0;
    if (!StrToFloatOrShow(parent, text, &value))
        return false;
    *field = ScaleToUnits(value, scale.unitsPerShown);
    return true;
}

QString EmptyFieldText(const QString& field)
{
    const QString name = field.isEmpty() ? QStringLiteral("A field") : field;
    return QStringLiteral("%1: nothing is entered. Enter a value, or read the device first.").arg(name);
}

QString OperatorEntryText(const QString& field)
{
    const QString name = field.isEmpty() ? QStringLiteral("A field") : field;
    return QStringLiteral("%1: nothing is entered. Enter a value.").arg(name);
}

QString GroupedFieldName(const QWidget* control)
{
    const QString own = ChoiceFieldName(control);
    // Walks outward to the nearest group box with a title; boxes without one are passed over. If
    // the control has no label and already took its name from that title, the title is not put in
    // front a second time. A null control skips the loop.
    for (const QWidget* p = control ? control->parentWidget() : nullptr; p; p = p->parentWidget()) {
        const auto* group = qobject_cast<const QGroupBox*>(p);
        if (!group || group->title().isEmpty())
            continue;
        const QString title = SpokenLabelText(group->title());
        return own == title ? own : title + QLatin1Char(' ') + own;
    }
    return own;
}

bool EditFilledOrShow(const QLineEdit* edit, const QString& field)
{
    // Text the page shows as made (or another device's) is no value, filled or not.
    if (!InputIsValue(edit)) {
        SayReadTheDeviceFirst(const_cast<QLineEdit*>(edit));
        return false;
    }
    // Reached only when the edit counts as a value, so blanks here mean the field was emptied, and
    // the message names it.
    if (!edit->text().trimmed().isEmpty())
        return true;
    ShowMessage(const_cast<QLineEdit*>(edit), EmptyFieldText(field.isEmpty() ? ChoiceFieldName(edit) : field),
                QString(), MsgIcon::Error);
    return false;
}

bool EditsGivenOrAsk(std::initializer_list<const QLineEdit*> edits)
{
    // Stops at the first edit that is no value, so one box is shown per attempt. The texts are not
    // parsed here; the caller still has to convert them.
    for (const QLineEdit* edit : edits) {
        if (InputIsValue(edit))
            continue;
        ShowMessage(const_cast<QLineEdit*>(edit), OperatorEntryText(ChoiceFieldName(edit)), QString(), MsgIcon::Error);
        return false;
    }
    return true;
}

bool EditIntOrShow(const QLineEdit* edit, int* value, const QString& field)
{
    return EditFilledOrShow(edit, field) && StrToIntOrShow(const_cast<QLineEdit*>(edit), edit->text(), value);
}

bool EditFloatOrShow(const QLineEdit* edit, double* value, const QString& field)
{
    return EditFilledOrShow(edit, field) && StrToFloatOrShow(const_cast<QLineEdit*>(edit), edit->text(), value);
}

bool EditHexOrShow(const QLineEdit* edit, int* value, const QString& field)
{
    if (!EditFilledOrShow(edit, field))
        return false;
    // HexFieldToInt throws instead of showing its error, so the error is caught and shown here.
    // The throw comes before the assignment, which leaves *value as it was.
    try {
        *value = HexFieldToInt(edit->text());
    } catch (const std::invalid_argument& error) {
        ShowConvertError(const_cast<QLineEdit*>(edit), error);
        return false;
    }
    return true;
}

bool EditUnitsOrShow(const QLineEdit* edit, TUnitScale scale, uint32_t* units, const QString& field)
{
    return EditFilledOrShow(edit, field) && ReadUnitsOrShow(const_cast<QLineEdit*>(edit), edit->text(), scale, units);
}
