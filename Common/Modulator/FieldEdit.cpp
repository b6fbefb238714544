/*
 * Turns text typed into a modulator page into a scaled whole number, and lays out the rows such
 * fields sit in.
 */
#include "Modulator/FieldEdit.h"

#include "platform/gui/Dialogs.h"
#include "z/ctrls/Convert.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

bool FieldFromEdit(QWidget* page, const QLineEdit* edit, double scale, double maxUnits, const QString& rangeMessage,
                   uint32_t* units)
{
    double value = 0;
    if (!StrToFloatOrShow(page, edit->text(), &value))
        return false;
    // With scale 10 and maxUnits 255, 25.5 gives 255 and passes, while 25.6 gives 256 and is
    // refused.
    if (value < 0 || value * scale >= maxUnits + 1) {
        ShowMessage(page, rangeMessage, QString(), MsgIcon::Warning);
        return false;
    }
    *units = ScaleToUnits(value, scale);
    return true;
}

void AddFieldRow(QGridLayout* grid, int row, QLabel* label, QWidget* field, const char* unit)
{
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    if (unit)
        grid->addWidget(new QLabel(QString::fromLatin1(unit)), row, 2);
}
