#pragma once
// Number entry in controls: a text that is not the number the field needs is shown to the
// operator as a conversion error (the EConvertError text) and nothing further happens
// with it.
#include <QString>

#include <exception>

class QWidget;

// Shows a conversion error the way the application shows errors.
void ShowConvertError(QWidget* parent, const std::exception& error);
// Decimal integer (blanks around it allowed). On failure shows the conversion error and
// returns false; *value is then unchanged.
bool StrToIntOrShow(QWidget* parent, const QString& text, int* value);
