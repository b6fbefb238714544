#include "platform/gui/DeviceCall.h"

#include "platform/gui/WaitCursor.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <system_error>
#include <thread>

#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Eats the operator's input while a call waits: a click on Set during a Get does
// nothing, now and after the Get (queued input would replay it).
class InputRefusal : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

// User-interface thread only.
std::map<const QObject*, int> g_inFlight;
int g_depth = 0;
InputRefusal* g_refusal = nullptr;

bool OnUiThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() && qobject_cast<QApplication*>(app);
}

} // namespace

bool DeviceCallInFlight(const QObject* owner)
{
    // An editor embedded in a page makes its calls in its own name; the page is busy too.
    for (const auto& [caller, count] : g_inFlight) {
        for (const QObject* o = caller; o && count > 0; o = o->parent())
            if (o == owner)
                return true;
    }
    return false;
}

bool AnyDeviceCallInFlight() { return g_depth > 0; }

void RunDeviceCall(const QObject* owner, const std::function<void()>& work)
{
    if (!OnUiThread()) {
        work();
        return;
    }

    const int done = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (done < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");

    ++g_inFlight[owner];
    if (g_depth++ == 0) {
        g_refusal = new InputRefusal;
        qApp->installEventFilter(g_refusal);
    }
    WaitCursor wait;

    QEventLoop loop;
    std::exception_ptr failure;
    // The worker says it is done through a file descriptor the loop watches, rather than
    // through a queued call: a descriptor hands over between threads in a way that
    // thread checkers see, so whatever the work wrote is seen as written before the wait
    // ends. Both outlive the worker, which is joined below.
    QSocketNotifier notifier(done, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        const uint64_t one = 1;
        (void)!write(done, &one, sizeof one);
    });
    loop.exec();
    worker.join();
    notifier.setEnabled(false);
    close(done);

    if (--g_depth == 0) {
        qApp->removeEventFilter(g_refusal);
        delete g_refusal;
        g_refusal = nullptr;
    }
    if (--g_inFlight[owner] == 0)
        g_inFlight.erase(owner);
    if (failure)
        std::rethrow_exception(failure);
}
