/*
 * Turns the state of radio buttons, lists and radio groups into the index or code a write sends,
 * or refuses the write. A selection counts only when InputIsValue accepts its control; otherwise
 * the silent functions give an empty optional, just as when nothing is selected. The functions
 * ending in OrShow build on those: on success they store the result and return true, else they
 * leave the target alone, show one message and return false. Choice puts the three kinds of
 * control behind one interface, and ChoiceCode adds the code last read as a fallback.
 */
#include "z/ctrls/Chosen.h"

#include "z/ctrls/InputValue.h"
#include "z/ctrls/OperationFailed.h"

#include "platform/gui/BuddyLabel.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/RadioGroup.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>

#include <algorithm>

namespace {

// A control that shows a choice the page made, not one this device's read or the operator
// gave (InputValue.h).
bool ShowsAsMade(const QWidget* control)
{
    // Null gives false, so a refusal without a control ends in the "nothing is chosen" text, not
    // in the request to read.
    return control && !InputIsValue(control);
}

bool ShowNoChoice(const QWidget* control, const QString& field)
{
    // A name given by the caller wins; only an empty one is looked up from the control.
    const QString name = field.isEmpty() ? ChoiceFieldName(control) : field;
    ShowMessage(const_cast<QWidget*>(control), NoChoiceText(name), QString(), MsgIcon::Error);
    return false;
}

bool AskOperatorToChoose(const QWidget* control, const QString& field)
{
    const QString name = field.isEmpty() ? ChoiceFieldName(control) : field;
    ShowMessage(const_cast<QWidget*>(control), OperatorChoiceText(name), QString(), MsgIcon::Error);
    return false;
}

// The refusal of a write that would carry what no read of this device gave: the same text
// and box as every other such refusal of the pages.
bool ShowReadFirst(const QWidget* control)
{
    SayReadTheDeviceFirst(const_cast<QWidget*>(control));
    // The constant false lets a caller return the refusal directly as its own result.
    return false;
}

// No choice to send: as made, only a read or the operator can give one; else none is shown.
bool ShowNoChoiceOrReadFirst(const QWidget* control, const QString& field)
{
    return ShowsAsMade(control) ? ShowReadFirst(control) : ShowNoChoice(control, field);
}

} // namespace

std::optional<int> TickedIndex(std::initializer_list<const QAbstractButton*> buttons)
{
    int index = 0;
    for (const QAbstractButton* button : buttons) {
        // The first ticked button decides: if it is not a value yet, the search ends empty and
        // later buttons are not tried.
        if (button && button->isChecked())
            return ShowsAsMade(button) ? std::nullopt : std::optional<int>(index);
        // Null and unticked buttons use up an index too, so a null followed by a ticked button
        // gives 1.
        ++index;
    }
    return std::nullopt;
}

std::optional<int> ChosenIndex(const QComboBox* list)
{
    if (!list || list->currentIndex() < 0 || ShowsAsMade(list))
        return std::nullopt;
    return list->currentIndex();
}

std::optional<int> ChosenIndex(const TRadioGroup* group)
{
    if (!group || group->ItemIndex() < 0 || ShowsAsMade(group))
        return std::nullopt;
    return group->ItemIndex();
}

// Tries the spoken name, then the nearest titled group box from the control outwards, then a
// button's own text, then the object name. The group comes before the button's text because that
// text names one option, not the field.
QString ChoiceFieldName(const QWidget* control)
{
    if (!control)
        return QString();
    if (QString name = SpokenNameOf(control); !name.isEmpty())
        return name;
    for (const QWidget* p = control; p; p = p->parentWidget())
        if (auto* group = qobject_cast<const QGroupBox*>(p); group && !group->title().isEmpty())
            return SpokenLabelText(group->title());
    if (auto* button = qobject_cast<const QAbstractButton*>(control); button && !button->text().isEmpty())
        return SpokenLabelText(button->text());
    return control->objectName();
}

QString NoChoiceText(const QString& field)
{
    const QString name = field.isEmpty() ? QStringLiteral("A choice") : field;
    return QStringLiteral("%1: nothing is chosen. Choose a value, or read the device first.").arg(name);
}

QString OperatorChoiceText(const QString& field)
{
    const QString name = field.isEmpty() ? QStringLiteral("A choice") : field;
    return QStringLiteral("%1: nothing is chosen. Choose a value.").arg(name);
}

bool TickedIndexOrShow(std::initializer_list<const QAbstractButton*> buttons, int* value, const QString& field)
{
    if (const std::optional<int> ticked = TickedIndex(buttons)) {
        *value = *ticked;
        return true;
    }
    // TickedIndex is empty both for no tick and for a tick that is no value yet. Looking for a
    // ticked button again tells them apart, so the second case asks for a read.
    for (const QAbstractButton* button : buttons)
        if (button && button->isChecked())
            return ShowNoChoiceOrReadFirst(button, field);
    // With nothing ticked, the first button stands for the set in naming the field; an empty list
    // passes null, and the text then says "A choice".
    return ShowNoChoice(buttons.size() > 0 ? *buttons.begin() : nullptr, field);
}

bool TickedFlagOrShow(const QAbstractButton* on, const QAbstractButton* off, bool* value, const QString& field)
{
    int ticked = 0;
    // The order of the pair carries the meaning: on ticked gives index 0 and so true, off ticked
    // gives 1 and so false.
    if (!TickedIndexOrShow({ on, off }, &ticked, field))
        return false;
    *value = ticked == 0;
    return true;
}

bool ChosenIndexOrShow(const QComboBox* list, int* value, const QString& field)
{
    if (const std::optional<int> chosen = ChosenIndex(list)) {
        *value = *chosen;
        return true;
    }
    return ShowNoChoiceOrReadFirst(list, field);
}

bool OperatorChoiceOrShow(const QComboBox* list, int* value, const QString& field)
{
    if (const std::optional<int> chosen = ChosenIndex(list)) {
        *value = *chosen;
        return true;
    }
    // Unlike ChosenIndexOrShow, a selection that is no value yet also gets the "Choose a value."
    // text, which does not mention reading the device.
    return AskOperatorToChoose(list, field);
}

bool OperatorTickedOrShow(std::initializer_list<const QAbstractButton*> buttons, int* value, const QString& field)
{
    if (const std::optional<int> ticked = TickedIndex(buttons)) {
        *value = *ticked;
        return true;
    }
    return AskOperatorToChoose(buttons.size() > 0 ? *buttons.begin() : nullptr, field);
}

bool ChosenIndexOrShow(const TRadioGroup* group, int* value, const QString& field)
{
    if (const std::optional<int> chosen = ChosenIndex(group)) {
        *value = *chosen;
        return true;
    }
    return ShowNoChoiceOrReadFirst(group, field);
}

// --- the code a write sends for a field ------------------------------------------------

Choice Choice::Values(const QComboBox* list)
{
    // Values makes Shown answer with the entry's own number, Places with its position: data 5 at
    // index 2 gives 5 here and 2 there.
    Choice c;
    c.m_list = list;
    c.m_byValue = true;
    return c;
}

Choice Choice::Values(const TRadioGroup* group)
{
    Choice c;
    c.m_group = group;
    c.m_byValue = true;
    return c;
}

Choice Choice::Places(const QComboBox* list)
{
    Choice c;
    c.m_list = list;
    return c;
}

Choice Choice::Places(const TRadioGroup* group)
{
    Choice c;
    c.m_group = group;
    return c;
}

Choice Choice::Buttons(std::initializer_list<CodedButton> buttons)
{
    Choice c;
    // The entries are copied because the array behind an initializer list does not outlive the
    // call that made it.
    c.m_buttons.assign(buttons.begin(), buttons.end());
    return c;
}

std::optional<int> Choice::Shown() const
{
    // For a set of buttons Control is the first that is not null, so that one must be a value as
    // well as the ticked one tested below.
    if (ShowsAsMade(Control()))
        return std::nullopt;
    if (m_list) {
        const int index = m_list->currentIndex();
        if (index < 0 || index >= m_list->count())
            return std::nullopt;
        // An entry without data converts to 0, so a list used by value needs a number on every
        // entry.
        return m_byValue ? m_list->itemData(index).toInt() : index;
    }
    if (m_group) {
        const int index = m_group->ItemIndex();
        if (index < 0 || index >= m_group->Count())
            return std::nullopt;
        return m_byValue ? m_group->Object(index) : index;
    }
    for (const CodedButton& b : m_buttons)
        if (b.button && b.button->isChecked())
            return ShowsAsMade(b.button) ? std::nullopt : std::optional<int>(b.code);
    return std::nullopt;
}

bool Choice::Offered() const
{
    if (m_list)
        return m_list->isEnabled() && m_list->count() > 0;
    if (m_group) {
        if (!m_group->isEnabled())
            return false;
        // An enabled group whose buttons are all disabled offers nothing, so one enabled button is
        // required.
        for (int i = 0; i < m_group->Count(); ++i)
            if (m_group->Button(i)->isEnabled())
                return true;
        return false;
    }
    return std::any_of(m_buttons.begin(), m_buttons.end(),
                       [](const CodedButton& b) { return b.button && b.button->isEnabled(); });
}

const QWidget* Choice::Control() const
{
    if (m_list)
        return m_list;
    if (m_group)
        return m_group;
    for (const CodedButton& b : m_buttons)
        if (b.button)
            return b.button;
    return nullptr;
}

// What is shown wins over the code read: shown 3 and read 5 gives 3, nothing shown and read 5
// gives 5, neither gives empty.
std::optional<int> ChoiceCode(const Choice& field, std::optional<int> read)
{
    if (const std::optional<int> shown = field.Shown())
        return shown;
    return read;
}

bool ChoiceCodeOrShow(const Choice& field, std::optional<int> read, int* code, const QString& name)
{
    if (const std::optional<int> sent = ChoiceCode(field, read)) {
        *code = *sent;
        return true;
    }
    // A disabled or empty control leaves the operator nothing to pick, so the refusal asks for a
    // read instead of a choice.
    if (!field.Offered())
        return ShowReadFirst(field.Control());
    return ShowNoChoiceOrReadFirst(field.Control(), name);
}

// Without a code read to fall back on, a control that shows no value refuses the write.
bool ChoiceCodeOrShow(const Choice& field, int* code, const QString& name)
{
    if (const std::optional<int> shown = field.Shown()) {
        *code = *shown;
        return true;
    }
    return ShowNoChoiceOrReadFirst(field.Control(), name);
}
