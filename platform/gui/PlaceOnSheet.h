#pragma once
// A part made after its sheet (the first time it is needed): placed in the sheet's layout,
// and shown at once when the sheet shows already. Made on a sheet that is not shown, it
// shows with the sheet.
#include <QLayout>
#include <QWidget>

inline void PlaceOnSheet(QWidget* sheet, QWidget* part)
{
    sheet->layout()->addWidget(part);
    if (sheet->isVisible())
        part->show();
}
