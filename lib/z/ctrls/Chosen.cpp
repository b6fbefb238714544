#include "z/ctrls/Chosen.h"

#include "platform/gui/BuddyLabel.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/RadioGroup.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>

namespace {

bool ShowNoChoice(const QWidget* control, const QString& field)
{
    const QString name = field.isEmpty() ? ChoiceFieldName(control) : field;
    ShowMessage(const_cast<QWidget*>(control), NoChoiceText(name), QString(), MsgIcon::Error);
    return false;
}

} // namespace

std::optional<int> TickedIndex(std::initializer_list<const QAbstractButton*> buttons)
{
    int index = 0;
    for (const QAbstractButton* button : buttons) {
        if (button && button->isChecked())
            return index;
        ++index;
    }
    return std::nullopt;
}

std::optional<int> ChosenIndex(const QComboBox* list)
{
    if (!list || list->currentIndex() < 0)
        return std::nullopt;
    return list->currentIndex();
}

std::optional<int> ChosenIndex(const TRadioGroup* group)
{
    if (!group || group->ItemIndex() < 0)
        return std::nullopt;
    return group->ItemIndex();
}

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

bool TickedIndexOrShow(std::initializer_list<const QAbstractButton*> buttons, int* value, const QString& field)
{
    if (const std::optional<int> ticked = TickedIndex(buttons)) {
        *value = *ticked;
        return true;
    }
    return ShowNoChoice(buttons.size() > 0 ? *buttons.begin() : nullptr, field);
}

bool TickedFlagOrShow(const QAbstractButton* on, const QAbstractButton* off, bool* value, const QString& field)
{
    int ticked = 0;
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
    return ShowNoChoice(list, field);
}

bool ChosenIndexOrShow(const TRadioGroup* group, int* value, const QString& field)
{
    if (const std::optional<int> chosen = ChosenIndex(group)) {
        *value = *chosen;
        return true;
    }
    return ShowNoChoice(group, field);
}
