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
#include "platform/gui/ShownDevice.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <vector>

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
// The same for a choice only the operator gives (no read of the device fills it): the
// operator is asked to choose, never to read the device.
QString OperatorChoiceText(const QString& field);

bool TickedIndexOrShow(std::initializer_list<const QAbstractButton*> buttons, int* value,
                       const QString& field = QString());
// A yes/no pair of radio buttons: true for `on` ticked, false for `off` ticked.
bool TickedFlagOrShow(const QAbstractButton* on, const QAbstractButton* off, bool* value,
                      const QString& field = QString());
bool ChosenIndexOrShow(const QComboBox* list, int* value, const QString& field = QString());
// A list no read of the device fills (a preset, a set to apply): only the operator's choice
// since the page showed the device is a value. As made, or showing none, the operator is
// asked to choose, by the field's name (a read would not help).
bool OperatorChoiceOrShow(const QComboBox* list, int* value, const QString& field = QString());
// The same for radio buttons only the operator ticks (the channel a NIT goes to): the place
// of the one ticked since the page showed the device; else the operator is asked by name.
bool OperatorTickedOrShow(std::initializer_list<const QAbstractButton*> buttons, int* value,
                          const QString& field = QString());
bool ChosenIndexOrShow(const TRadioGroup* group, int* value, const QString& field = QString());

// --- the code a write sends for a field ------------------------------------------------
//
// A field whose code a read of the device gives (a mode, a flag, a port) may hold a code
// none of its entries stands for: the list then shows no entry and the code goes back as
// it came (ShowCode). So a write takes the code of the choice the field shows; while it
// shows none, the code this device's read gave it, held for the device (a DeviceRecord's
// field, a DeviceHeld); and with neither it sends nothing and the operator is told which
// field wants a value ("Read the device first." where the field offers nothing to choose,
// so only a read can give it).

// A radio button and the code it stands for.
struct CodedButton {
    const QAbstractButton* button = nullptr;
    int code = 0;
};

// A field that offers a choice, and the code each of its choices stands for.
class Choice {
public:
    // A list or radio group whose entries carry their codes: the values they were added with.
    static Choice Values(const QComboBox* list);
    static Choice Values(const TRadioGroup* group);
    // A list or radio group whose entries stand for their places, 0 for the first.
    static Choice Places(const QComboBox* list);
    static Choice Places(const TRadioGroup* group);
    // Radio buttons, each standing for the code paired with it.
    static Choice Buttons(std::initializer_list<CodedButton> buttons);

    // The code of the choice shown; none while the field shows none.
    std::optional<int> Shown() const;
    // True when the operator can choose here: an entry or button is there and enabled.
    bool Offered() const;
    // The control the field is told by (its name, the window a refusal is shown on).
    const QWidget* Control() const;

private:
    Choice() = default;

    const QComboBox* m_list = nullptr;
    const TRadioGroup* m_group = nullptr;
    std::vector<CodedButton> m_buttons;
    bool m_byValue = false;
};

// What the last read of the device shown gave a field: its code, or none where the page
// holds no read of this device (never read, read in an earlier showing or of another
// device, or the read failed). `record` is anything that knows the device it was read from
// (a DeviceRecord): the code goes with it only when that is the device shown.
template <typename Record>
std::optional<int> ReadCode(const Record& record, int code, const ShownDevice& shown)
{
    return record.ReadFrom(shown) ? std::optional<int>(code) : std::nullopt;
}
// The same for the device the page of `page` shows now.
template <typename Record>
std::optional<int> ReadCode(const Record& record, int code, const QObject* page)
{
    return ReadCode(record, code, ShownDeviceOf(page));
}

// The code a write sends for `field`: the choice shown, else `read`; none with neither.
std::optional<int> ChoiceCode(const Choice& field, std::optional<int> read);
// The same, and with neither the write is refused: a box on the field's window says so
// (naming the field by `name` when given, else by its control, as above), *code is left as
// it was and the result is false.
bool ChoiceCodeOrShow(const Choice& field, std::optional<int> read, int* code, const QString& name = QString());
// A field no read gives a code to: only the choice shown is a value; none is refused,
// naming the field.
bool ChoiceCodeOrShow(const Choice& field, int* code, const QString& name = QString());
