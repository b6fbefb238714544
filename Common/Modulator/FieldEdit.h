#pragma once
// A value the operator typed into a modulator's edit, as its whole-number field.
#include <QString>

#include <cstdint>

class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

// StrToFloat of the edit's text, times `scale` (ScaleToUnits). A text that is no number
// shows the conversion error; a value the field cannot hold (below 0, or more than
// maxUnits units: it would wrap) shows rangeMessage as a warning. False, and *units
// unchanged, in both cases.
bool FieldFromEdit(QWidget* page, const QLineEdit* edit, double scale, double maxUnits, const QString& rangeMessage,
                   uint32_t* units);

// One row of a parameter grid: the label (the field's buddy), the field and, when given,
// its unit.
void AddFieldRow(QGridLayout* grid, int row, QLabel* label, QWidget* field, const char* unit = nullptr);
