#pragma once
// Numbers in controls. What the operator types: a text that is not the number the field
// needs is shown to the operator as a conversion error (the EConvertError text) and nothing further happens
// with it. The converters raise EConvertError (a std::invalid_argument) with the text the
// operator is shown; the ...OrShow forms show it themselves.
#include "z/scale.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <initializer_list>

class QLineEdit;
class QWidget;

// Shows a conversion error the way the application shows errors.
void ShowConvertError(QWidget* parent, const std::exception& error);
// Decimal integer only (blanks around it allowed; unlike StrToInt no hexadecimal prefix).
// On failure shows the conversion error and returns false; *value is then unchanged.
bool StrToIntOrShow(QWidget* parent, const QString& text, int* value);

// The class library's integer conversion: decimal with an optional sign, or hexadecimal
// behind "$", "0x" or "x" (after the sign); blanks around it allowed. Decimal texts keep
// to the signed 32-bit range, hexadecimal ones may use all 32 bits ("0xFFFFFFFF" is -1).
// Any other text raises "'text' is not a valid integer value".
int StrToInt(const QString& text);

// A hexadecimal field the operator filled, as HexStrToInt (z/program.h) reads it, except
// that an empty field is no number: it raises "'' is not a valid integer value" where
// HexStrToInt would give 0. For every field whose value goes to a device: a field left
// empty is never written as zero.
int HexFieldToInt(const QString& text);

// The class library's decimal conversion: a decimal fraction ("6.875", "-1", "1e3") with
// '.' as the decimal point whatever the locale, blanks around it allowed; infinities and
// not-a-number are no values. Any other text raises "'text' is not a valid floating point
// value".
double StrToFloat(const QString& text);
// The same rule without the error: false for a text that is no number, *value unchanged.
bool TryStrToFloat(const QString& text, double* value);
// StrToFloat; on failure shows the conversion error and returns false, *value unchanged.
bool StrToFloatOrShow(QWidget* parent, const QString& text, double* value);
// A device's whole-number field as the operator reads it: UnitsToShown (z/scale.h) in the
// validators' decimal text (27500 ksym/s at 1000 per Msym/s shows "27.5"; 2150000000 Hz at
// 1000000 per MHz shows "2150").
QString ShowUnits(uint32_t units, TUnitScale scale);
// What the operator typed, as the field: StrToFloat, then ScaleToUnits (z/scale.h) with the
// same scale ("27.5" gives 27500 ksym/s). On failure shows the conversion error and returns
// false, *field unchanged: a text that is no number never reaches the device.
bool ReadUnitsOrShow(QWidget* parent, const QString& text, TUnitScale scale, uint32_t* field);

// --- a number field a write takes ------------------------------------------------------
// An edit left empty holds no number, as a list showing no item holds no choice: a write that
// would take it sends nothing, and the operator is told which field wants a value, as the
// choice refusals tell it (z/ctrls/Chosen.h). The field is `field` when given, else the edit's
// own name: its accessible name, the label that names it, or the title of the group it
// stands in. A text that is there but no number shows its conversion error as before.

// What the operator reads for a field left empty.
QString EmptyFieldText(const QString& field);
// The same for a field only the operator gives (no read of the device fills it): the operator
// is asked to enter it, never to read the device.
QString OperatorEntryText(const QString& field);
// The name of a field whose label others share (each group of a page has its own "Start
// Freq"): the title of the group it stands in, then its own name ("Tuner 1 Satellite Freq.
// (MHz)"); its own name alone outside any group.
QString GroupedFieldName(const QWidget* control);
// False, after the operator was told which field wants a value, when the edit is empty (or
// holds only blanks); true when it holds text.
bool EditFilledOrShow(const QLineEdit* edit, const QString& field = QString());
// Edits only the operator gives (no read of the device fills them, a file the operator opens
// may), each carrying the mark of InputValue.h: as made, the first that is no value is asked
// for by its field's name (a read would not help) and false comes back.
bool EditsGivenOrAsk(std::initializer_list<const QLineEdit*> edits);
// The edit filled, then its text as StrToIntOrShow, StrToFloatOrShow, HexFieldToInt and
// ReadUnitsOrShow read it. On failure false, the value unchanged.
bool EditIntOrShow(const QLineEdit* edit, int* value, const QString& field = QString());
bool EditFloatOrShow(const QLineEdit* edit, double* value, const QString& field = QString());
bool EditHexOrShow(const QLineEdit* edit, int* value, const QString& field = QString());
bool EditUnitsOrShow(const QLineEdit* edit, TUnitScale scale, uint32_t* units, const QString& field = QString());
