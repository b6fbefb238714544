#pragma once
// A number field the operator empties before pressing a page's write with the mouse: the
// click on the write's button takes the keyboard focus from the field, so the field's exit
// check runs on the way, as it does for the operator. Shared by the page suites that prove
// an empty field is refused by its name.
#include "support/OperatorClick.h"
#include "support/PageInput.h"

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <string>

namespace emptiedfield {

// The operator clicks into `edit`, types `text` over what it shows and clicks `write`; what
// the boxes said from the first click on, as one line.
inline std::string TypeAndClick(QLineEdit* edit, const QString& text, QWidget* write, QStringList& messages)
{
    messages.clear();
    OperatorClick(edit);
    EXPECT_TRUE(edit->hasFocus()) << edit->objectName().toStdString();
    TypeOver(edit, text);
    OperatorClick(write);
    return TextOf(messages);
}

// The same with the edit left empty.
inline std::string EmptyAndClick(QLineEdit* edit, QWidget* write, QStringList& messages)
{
    return TypeAndClick(edit, QString(), write, messages);
}

// The one box of a field left empty that a read of the device fills.
inline std::string Refusal(const char* field)
{
    return QStringLiteral("%1: nothing is entered. Enter a value, or read the device first.")
        .arg(QLatin1String(field))
        .toStdString();
}

} // namespace emptiedfield
