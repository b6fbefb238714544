#include "DEVFRAME/RecordExchange.h"

#include "platform/gui/Dialogs.h"

void SayReadTheDeviceFirst(QWidget* page)
{
    ShowMessage(page, ReadTheDeviceFirstText(), QString(), MsgIcon::Information, MsgButtons::Ok);
}
