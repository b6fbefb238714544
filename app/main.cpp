// Program entry: interface language, device pages, offered device types, sign-in, then
// the main window and the message loop.
//
// --quit-after-show: the program quits as soon as the main window has been shown (and
// closes it as usual, so the tree is written back). Used to measure start-up.
#include "DEVFRAME/DevRegistry.h"
#include "mainwindow/BuiltInTabs.h"
#include "mainwindow/InlinePages.h"
#include "mainwindow/StatusThreadHook.h"
#include "mainwindow/TForm1.h"
#include "platform/gui/Dialogs.h"
#include "users/TForm7.h"
#include "z/devtypes.h"
#include "z/uitext.h"

#include <QApplication>
#include <QStringList>
#include <exception>
#include <memory>

namespace {

// Whatever a handler lets escape is shown, as the desktop program showed it, and the
// program goes on.
class TApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            ShowMessage(activeWindow(), QString::fromLocal8Bit(e.what()), QString(), MsgIcon::Error);
        } catch (...) {
            ShowMessage(activeWindow(), QString(), QString(), MsgIcon::Error);
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("kvetra"));
    app.setApplicationName(QStringLiteral("zmt"));
    const bool quitAfterShow = app.arguments().contains(QStringLiteral("--quit-after-show"));
    try {
        SetLanguage(kLangEnglish);
        // Every box carries the program's short name, as the server fault boxes do.
        SetDefaultMessageCaption(UiTextTable[UT_ProgramShortName]);
        RegisterAllDeviceFrames();
        InitDevTypes();
        InstallInlinePages();
        InstallBuiltInTabs();
        InstallStatusThread();

        auto signIn = std::make_unique<TForm7>();
        if (signIn->SignedIn == 0)
            ExecModal(signIn.get());
        if (signIn->SignedIn != 1)
            return 0;

        QApplication::setApplicationDisplayName(UiTextTable[UT_ProgramTitle]);
        TForm1 form1(signIn.get());
        form1.QuitAfterShow = quitAfterShow;
        form1.show();
        const int result = app.exec();
        FreeDevTypeNames();
        return result;
    } catch (const std::exception& e) {
        ShowMessage(nullptr, QString::fromLocal8Bit(e.what()), QString(), MsgIcon::Error);
    } catch (...) {
        ShowMessage(nullptr, QString(), QString(), MsgIcon::Error);
    }
    return 1;
}
