// Program entry: interface language, device pages, offered device types, sign-in, then
// the main window and the message loop.
//
// --quit-after-first-paint: the program ends as soon as the main window's first paint has
// ended, its picture handed to the screen: what the operator waits for at start. The window
// is not closed, so nothing of a close (the tree written back, the pages' settings) adds to
// the time or the memory. Used to measure start-up.
#include "DEVFRAME/DevRegistry.h"
#include "mainwindow/BuiltInTabs.h"
#include "mainwindow/InlinePages.h"
#include "mainwindow/StatusThreadHook.h"
#include "mainwindow/TForm1.h"
#include "platform/gui/ConsoleStyle.h"
#include "platform/gui/Dialogs.h"
#include "users/TForm7.h"
#include "z/devtypes.h"
#include "z/uitext.h"

#include <QApplication>
#include <QPointer>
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
        if (!m_quitAfterFirstPaint)
            return Deliver(receiver, event);
        // A window paints inside the handling of one event (its exposure, an update
        // request): once the outermost handling that painted it has returned, the painted
        // picture has been flushed to the screen as well.
        if (event->type() == QEvent::Paint && receiver->isWidgetType()
            && static_cast<QWidget*>(receiver)->window() == m_quitAfterFirstPaint)
            m_painted = true;
        ++m_depth;
        const bool result = Deliver(receiver, event);
        if (--m_depth == 0 && m_painted) {
            m_quitAfterFirstPaint = nullptr;
            QCoreApplication::exit(0);
        }
        return result;
    }
    // Ends the event loop once the first paint of `window` has ended.
    void QuitAfterFirstPaint(QWidget* window) { m_quitAfterFirstPaint = window; }

private:
    bool Deliver(QObject* receiver, QEvent* event)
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

    QPointer<QWidget> m_quitAfterFirstPaint;
    bool m_painted = false;
    int m_depth = 0;
};

} // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("kvetra"));
    app.setApplicationName(QStringLiteral("zmt"));
    InstallConsoleStyle();
    const bool quitAfterFirstPaint = app.arguments().contains(QStringLiteral("--quit-after-first-paint"));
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
        if (quitAfterFirstPaint)
            app.QuitAfterFirstPaint(&form1);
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
