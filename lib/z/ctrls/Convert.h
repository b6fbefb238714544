#pragma once
// Number entry in controls: a text that is not the number the field needs is shown to the
// operator as a conversion error (the EConvertError text) and nothing further happens
// with it. The converters raise EConvertError (a std::invalid_argument) with the text the
// operator is shown; the ...OrShow forms show it themselves.
#include <QString>

#include <cstdint>
#include <exception>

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

// The class library's decimal conversion: a decimal fraction ("6.875", "-1", "1e3") with
// '.' as the decimal point whatever the locale, blanks around it allowed; infinities and
// not-a-number are no values. Any other text raises "'text' is not a valid floating point
// value".
double StrToFloat(const QString& text);
// The same rule without the error: false for a text that is no number, *value unchanged.
bool TryStrToFloat(const QString& text, double* value);
// StrToFloat; on failure shows the conversion error and returns false, *value unchanged.
bool StrToFloatOrShow(QWidget* parent, const QString& text, double* value);
// An operator's decimal text as a device's whole-number field: StrToFloat, then
// ScaleToUnits (z/scale.h) with `scale` ("27.5" Msym/s x 1000 gives 27500 ksym/s). On
// failure shows the conversion error and returns false, *field unchanged.
bool StrToUnitsOrShow(QWidget* parent, const QString& text, double scale, uint32_t* field);
