#pragma once
// The edits of the single-program encoder pages (IP, SDI, HD and the two-output HD
// encoder): numbers and names read into record fields of a fixed width. A value the
// field cannot hold is refused with a message naming the edit; it is never cut to the
// field's width. An edit left empty is refused the same way: it is no zero. A name is kept
// as the bytes the device sent until the operator changes it.
#include "DEVFRAME/RecordExchange.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <span>

class QEvent;
class QLineEdit;
class QWidget;
class TExtrScrollBar;
class TIPEdit;

// Upper-case hexadecimal without leading zeros, as the identifiers are shown.
QString HexFieldText(uint32_t value);
// The identifier typed in a hexadecimal edit (HexFieldToInt: blanks trimmed, "0x"
// optional). An edit left empty (or holding blanks only) is refused naming the field
// (EditFilledOrShow, z/ctrls/Convert.h, with the group it stands in), as is one whose
// text the page showed as made and neither a read nor the operator gave ("Read the device
// first."); a text that is no number shows the conversion error; a value above max is
// refused. False after the message, *value unchanged.
bool ReadHexField(QWidget* page, const QLineEdit* edit, uint32_t max, uint32_t* value);
// The number typed in a decimal edit (the class library's integer conversion, StrToInt).
// An edit left empty, or showing text as made, is refused as ReadHexField refuses it; a
// text that is no number shows the conversion error; below 0 or above max it is refused.
// False after the message, *value unchanged.
bool ReadDecimalField(QWidget* page, const QLineEdit* edit, uint32_t max, uint32_t* value);

// A name field as it is shown: its bytes up to the first zero, all of them when the name
// fills the field (StoredText, z/storedtext.h).
QString NameFieldText(std::span<const uint8_t> field);
// The edit's text into the field. Unchanged, the field keeps every byte it had; a new
// text is written in the stored name's encoding and padded with zero bytes (a text that
// fills the field has no zero). A text longer than the field, or with a character the
// encoding lacks or a zero character, is refused with a message: false, field unchanged.
bool StoreNameField(QWidget* page, const QLineEdit* edit, std::span<uint8_t> field);

// The field a slider stands for: the value as read while the slider still shows it (a
// value beyond the slider's ends shows at the nearer end), else the slider's position. So
// an untouched slider never changes what the device sent.
int64_t SliderField(const TExtrScrollBar* slider, int64_t kept);

// A slider for a value the device keeps apart from its record (an audio gain) whose own
// read failed: its edit shows blank rather than a number no read gave, and stays blank
// when laid out again or left by the operator, until the operator moves the bar or types
// a value. Blank is held for the device shown: the page meeting another device forgets it.
class TSliderBlank : public QObject {
public:
    // Watches slider, which fills panel; owned by the slider.
    TSliderBlank(TExtrScrollBar* slider, QWidget* panel);

    // Blank: the edit emptied; not blank: the caller shows the position.
    void SetBlank(bool blank);
    bool Blank() const { return *m_blank; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TExtrScrollBar* m_slider;
    QWidget* m_panel;
    DeviceHeld<bool> m_blank;
};
