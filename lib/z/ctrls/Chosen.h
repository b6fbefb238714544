#pragma once
// A choice is a value only when one is shown. A radio set with none of its buttons ticked,
// or a list showing no item, holds nothing to send: a write that takes it asks here, and
// gets no value, so it sends nothing and tells the operator which field wants one. A page
// never makes a choice up for the device (a failed read ticks no default); what the page
// shows as made, before any read, is no choice either when it shows none.
//
// The *OrShow forms say so in a box on the control's window and return false, leaving
// *value as it was. The field is named by `field` when given, else by the control itself:
// its accessible name, the label that names it, or the title of the group it stands in.
#include <QString>

#include <initializer_list>
#include <optional>

class QAbstractButton;
class QComboBox;
class QWidget;
class TRadioGroup;

// The place among `buttons` of the one ticked; none when none is ticked.
std::optional<int> TickedIndex(std::initializer_list<const QAbstractButton*> buttons);
// The item a list shows as chosen; none when it shows none.
std::optional<int> ChosenIndex(const QComboBox* list);
// The entry a radio group shows as chosen; none when it shows none.
std::optional<int> ChosenIndex(const TRadioGroup* group);

// The name the field of `control` is told by (see above).
QString ChoiceFieldName(const QWidget* control);
// What the operator reads when a write wants a choice the field does not show.
QString NoChoiceText(const QString& field);

bool TickedIndexOrShow(std::initializer_list<const QAbstractButton*> buttons, int* value,
                       const QString& field = QString());
// A yes/no pair of radio buttons: true for `on` ticked, false for `off` ticked.
bool TickedFlagOrShow(const QAbstractButton* on, const QAbstractButton* off, bool* value,
                      const QString& field = QString());
bool ChosenIndexOrShow(const QComboBox* list, int* value, const QString& field = QString());
bool ChosenIndexOrShow(const TRadioGroup* group, int* value, const QString& field = QString());
