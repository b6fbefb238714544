#pragma once
// IPv4 address entry: four numeric fields separated by dots, each held to its own range.
// The address is one 32-bit number with the first (leftmost) field in the most
// significant byte; callers that need network byte order swap it themselves.
#include "platform/gui/ShownDevice.h"

#include <QFrame>

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QLineEdit;

// Low byte: lowest allowed value; high byte: highest.
using TFieldRange = uint16_t;
constexpr TFieldRange FieldRange(uint8_t low, uint8_t high) { return TFieldRange(high << 8 | low); }

using TNotifyEvent = std::function<void(QObject* sender)>;
using TFieldChangeEvent = std::function<void(QObject* sender, uint8_t OldField, uint8_t Value)>;

class TIPEdit : public QFrame, public NotReadControl {
    Q_OBJECT
    Q_PROPERTY(bool Blank READ GetBlank)
    Q_PROPERTY(uint IP READ GetIP WRITE SetIP)

public:
    explicit TIPEdit(QWidget* owner = nullptr);

    // What the fields show now; blank fields count as 0. The stored fields are not refreshed.
    // A value that goes to a device is read with WholeIP / WholeIPOrShow instead: an empty
    // or half-typed address is no address, and 0.0.0.0 in its place could cut a device off
    // its network.
    uint32_t GetIP() const;
    // True when every field holds a number: the address shown is whole.
    bool IsWhole() const;
    // The address the fields show, each field held to its range as leaving it would hold
    // it; nothing when a field is empty.
    std::optional<uint32_t> WholeIP() const;
    // WholeIP into *value. When the address is not whole: the operator reads this field's
    // own error (NotWholeText), *value is unchanged and the result is false: send nothing.
    bool WholeIPOrShow(uint32_t* value) const;
    // The error of an address that is not whole, naming the field by its label (or
    // accessible name).
    QString NotWholeText() const;
    // Stores the four bytes and shows them, unless the fields already show this address.
    void SetIP(uint32_t value);
    // Stores the four bytes and shows every field, 0.0.0.0 too: the address a read gave,
    // which goes back whole (SetIP leaves empty fields empty when they count as the value).
    void ShowWhole(uint32_t value);

    // Stored value of field 0..3 (the last one set or reported); 0 for any other index.
    uint8_t GetField(int index) const;
    void SetField(int index, uint8_t value);
    uint8_t Field0() const { return GetField(0); }
    uint8_t Field1() const { return GetField(1); }
    uint8_t Field2() const { return GetField(2); }
    uint8_t Field3() const { return GetField(3); }

    // True when every field is empty.
    bool GetBlank() const;
    // Empties the fields; the stored values stay.
    void Clear();
    // Another device is shown: the fields are empty and the stored values zero, as before
    // any address was set.
    void ShowNotRead() override;
    void SetFieldFocus(int field);

    TFieldRange GetFieldRange(int index) const;
    // Ignored when high < low or when the range is already the field's.
    void SetFieldRange(int index, TFieldRange range);

    // Shows the stored fields.
    void SetIPAddress();

    // OnChange: any field's text changed (also when an address is set), OnEnter/OnExit:
    // the keyboard focus came into or left the control as a whole, OnFieldChange: the
    // operator finished a field (it moved on, pressed Enter or left the control).
    TNotifyEvent OnChange;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TFieldChangeEvent OnFieldChange;

    // The field editors, for tests and layout ("Field0" .. "Field3").
    // A screen reader reaches each field under the control's own name and the field's
    // number ("Old Ip 1" .. "Old Ip 4"): the control's accessible name, else the text of
    // the label whose buddy it is. The names are taken again whenever the control is
    // polished or shown, moves to another parent, or the keyboard focus comes into it.
    QLineEdit* FieldEdit(int index) const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FieldEdited(int index);
    void CommitField(int index);
    void Advance(int index);
    void FocusChanged(QWidget* old, QWidget* now);
    bool Owns(const QWidget* w) const;
    QString NameForFields() const;
    void NameFields();
    void NotifyChange();

    std::array<uint8_t, 4> m_fields {};
    std::array<TFieldRange, 4> m_ranges {};
    bool m_creating = false;
    bool m_settingAddress = false;
    bool m_changedWhileSetting = false;
    std::array<QLineEdit*, 4> m_edits {};
};
