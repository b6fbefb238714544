/*
 * Copies the running program's window settings into the Options form and back again, the way back
 * only after the dialog was accepted.
 */
#include "settings/SystemSetting.h"

#include "dialogs/TfrmOptions.h"
#include "platform/gui/Dialogs.h"

#include <QCheckBox>
#include <QLineEdit>

bool SystemSetting(TfrmOptions& dialog, SoftwareSettings& settings)
{
    dialog.edtSoftTitle->setText(settings.SoftTitle);
    dialog.edtSoftImgFilename->setText(settings.SoftImgFilename);
    dialog.chkIsRegistrySave->setChecked(settings.IsRegistrySave);
    if (ExecModal(&dialog) != QDialog::Accepted)
        return false;
    // A title of 600 characters keeps its first 512; a shorter one stays whole.
    settings.SoftTitle = dialog.edtSoftTitle->text().left(kSoftTitleMax);
    settings.SoftImgFilename = dialog.edtSoftImgFilename->text().left(kSoftImgFilenameMax);
    settings.IsRegistrySave = dialog.chkIsRegistrySave->isChecked();
    return true;
}
