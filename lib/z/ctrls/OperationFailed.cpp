/*
 * Shows the fixed texts for a failed exchange and a refused write as information boxes with one OK
 * button.
 */
#include "z/ctrls/OperationFailed.h"

#include "platform/gui/Dialogs.h"
#include "z/uitext.h"

void ShowOperationFailed(QWidget* page)
{
    ShowMessage(page, UiTextTable[UT_OperationFailed], QString(), MsgIcon::Information, MsgButtons::Ok);
}

void SayReadTheDeviceFirst(QWidget* page)
{
    ShowMessage(page, ReadTheDeviceFirstText(), QString(), MsgIcon::Information, MsgButtons::Ok);
}
