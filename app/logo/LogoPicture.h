#pragma once
// The logo shown on the main window's "Freq Point" tab: a bitmap or JPEG file that the
// operator names in the settings, or the program's built-in "LOGO" bitmap.
#include <QImage>
#include <QString>
#include <stdexcept>

class LogoError : public std::runtime_error {
public:
    explicit LogoError(const QString& text);
};

// The picture of a bitmap or JPEG file (told apart by their contents). Throws LogoError
// when the file cannot be read or is neither picture.
QImage LoadLogoPicture(const QString& fileName);
// The built-in "LOGO" bitmap.
QImage BuiltInLogo();
