#pragma once
// The System Setting command: the window title, the logo picture and the source of the
// older tree record, for the running program. The main window sets its caption from the
// title and loads the logo when the file exists.
#include <QString>

class TfrmOptions;

// Window settings of the running program.
struct SoftwareSettings {
    QString SoftTitle;        // at most 512 characters
    QString SoftImgFilename;  // at most 260 characters
    bool IsRegistrySave = false;
};

constexpr int kSoftTitleMax = 512;
constexpr int kSoftImgFilenameMax = 260;

// Fills the Options form from `settings` and shows it modally. On OK the form's values
// become the settings (title and file name cut to their sizes) and the result is true;
// anything else changes nothing. The registry is not written: the stored
// "IsRegistrySave" applies again at the next start.
bool SystemSetting(TfrmOptions& dialog, SoftwareSettings& settings);
