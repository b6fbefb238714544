#include "z/ctrls/Convert.h"

#include "platform/gui/Dialogs.h"
#include "z/program.h"

void ShowConvertError(QWidget* parent, const std::exception& error)
{
    ShowMessage(parent, QString::fromStdString(error.what()), QString(), MsgIcon::Error);
}

bool StrToIntOrShow(QWidget* parent, const QString& text, int* value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok) {
        ShowConvertError(parent, EConvertError(text.toStdString()));
        return false;
    }
    *value = v;
    return true;
}
