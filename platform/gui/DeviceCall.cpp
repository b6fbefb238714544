#include "platform/gui/DeviceCall.h"

#include "platform/core/Cancel.h"
#include "platform/gui/DevicePoll.h"
#include "platform/gui/ObjectChain.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// How long a call runs before its bar shows: a quick Get does not flash it.
constexpr int kBarDelayMs = 200;
constexpr char kBusyTextProperty[] = "zmtBusyText";

struct Call {
    const QObject* Owner = nullptr;
    QPointer<const QObject> Alive; // an owner destroyed during its call is not looked at
    CancelToken Token;
    QEventLoop* Loop = nullptr;
};

// User-interface thread only.
std::vector<Call*> g_calls;
bool g_cancelling = false;
bool g_drainPosted = false;
// True while a page is being disabled for its call: the focus Qt moves out of it then is
// not the operator leaving an edit, so no exit check of the page runs inside the call.
bool g_disabling = false;
std::vector<std::pair<QPointer<const QObject>, std::function<void()>>> g_idle;
BusyScopeResolver g_resolver;

bool OnUiThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() && qobject_cast<QApplication*>(app);
}

void Drain();
void ReleaseWatchWhenIdle();

// Events that only the event loop delivers and that start a handler: once one of them
// comes with no call in flight, every handler given up has returned (a handler unwinding
// from a cancel runs no loop), so the next call is the operator's new one.
bool FromTheLoop(QEvent::Type type)
{
    switch (type) {
    case QEvent::Timer:
    case QEvent::MetaCall:
    case QEvent::SockAct:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

void PostDrain()
{
    if (g_drainPosted)
        return;
    g_drainPosted = true;
    QTimer::singleShot(0, qApp, [] { Drain(); });
}

// Runs from the event loop: by then a handler that was given up has returned.
void Drain()
{
    g_drainPosted = false;
    if (!g_calls.empty())
        return; // posted again when the last call returns
    g_cancelling = false;
    ReleaseWatchWhenIdle();
    auto idle = std::move(g_idle);
    g_idle.clear();
    for (auto& [context, fn] : idle)
        if (context)
            fn();
}

// Escape gives up the calls in flight, unless a dialog opened meanwhile that has nothing
// to do with them: then Escape is that dialog's. Also keeps the focus Qt moves out of a
// page being disabled from reaching the page's edits as the operator's leaving them.
class EscapeWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (g_cancelling && g_calls.empty() && FromTheLoop(event->type()))
            g_cancelling = false;
        if (g_disabling && event->type() == QEvent::FocusOut)
            return true;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
            && EscapeIsOurs()) {
            CancelDeviceCalls();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool EscapeIsOurs()
    {
        if (g_calls.empty())
            return false;
        const QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return true;
        return std::any_of(g_calls.begin(), g_calls.end(),
                           [modal](const Call* c) { return c->Alive && IsInside(c->Owner, modal); });
    }
};
EscapeWatch* g_escape = nullptr;

// The watch stays while a call is in flight or a handler unwinds from a cancel.
void ReleaseWatchWhenIdle()
{
    if (!g_escape || !g_calls.empty() || g_cancelling)
        return;
    qApp->removeEventFilter(g_escape);
    delete g_escape;
    g_escape = nullptr;
}

// What it waits for and a way out, over the busy part of the window.
class BusyBar : public QFrame {
public:
    BusyBar(QWidget* scope, QWidget* parent, const QString& text)
        : QFrame(parent, parent ? Qt::WindowFlags() : Qt::Tool | Qt::FramelessWindowHint)
        , m_scope(scope)
    {
        setObjectName(QStringLiteral("BusyBar"));
        setFrameShape(QFrame::StyledPanel);
        setAutoFillBackground(true);
        auto* label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("lblBusy"));
        auto* bar = new QProgressBar(this);
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setMaximumWidth(120);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("btnCancelWait"));
        cancel->setToolTip(QStringLiteral("Esc"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(6, 3, 6, 3);
        row->addWidget(label, 1);
        row->addWidget(bar);
        row->addWidget(cancel);
        connect(cancel, &QPushButton::clicked, this, [] { CancelDeviceCalls(); });
    }

    void Place()
    {
        if (!m_scope)
            return;
        const int height = sizeHint().height();
        const QRect area = m_scope->rect();
        if (parentWidget()) {
            const QPoint topLeft = m_scope->mapTo(parentWidget(), QPoint(area.left(), area.bottom() - height + 1));
            setGeometry(QRect(topLeft, QSize(area.width(), height)));
        } else {
            const QPoint topLeft = m_scope->mapToGlobal(QPoint(area.left(), area.bottom() - height + 1));
            setGeometry(QRect(topLeft, QSize(std::max(area.width(), sizeHint().width()), height)));
        }
        show();
        raise();
    }

private:
    QPointer<QWidget> m_scope;
};

// The widgets a call makes busy, each counted, so two calls of one page leave it busy
// until the second has returned.
struct BusyState {
    int Count = 0;
    bool Disabled = false;  // we disabled it, so we enable it again
    bool HadCursor = false;
    QCursor Cursor;
    QPointer<QWidget> Focus;      // the operator's focus inside it
    QPointer<QWidget> MovedFocus; // where Qt moved it when the widget was disabled
    QPointer<BusyBar> Bar;
    QPointer<QTimer> BarTimer;
};
std::map<QWidget*, BusyState> g_busy;

QList<QWidget*> ResolveScope(const QObject* owner)
{
    QList<QWidget*> scope;
    if (g_resolver && g_resolver(owner, &scope))
        return scope;
    for (const QObject* o = owner; o; o = o->parent())
        if (o->isWidgetType() && o->property(kBusyScopeProperty).toBool())
            return { const_cast<QWidget*>(static_cast<const QWidget*>(o)) };
    if (owner && owner->isWidgetType())
        return { const_cast<QWidget*>(static_cast<const QWidget*>(owner)) };
    return {};
}

void MarkBusy(QWidget* w)
{
    BusyState& s = g_busy[w];
    if (s.Count++ > 0)
        return;
    QWidget* focus = QApplication::focusWidget();
    if (focus && IsInside(focus, w))
        s.Focus = focus;
    if (w->isEnabled()) {
        g_disabling = true;
        w->setEnabled(false);
        g_disabling = false;
        s.Disabled = true;
    }
    if (s.Focus)
        s.MovedFocus = QApplication::focusWidget();
    s.HadCursor = w->testAttribute(Qt::WA_SetCursor);
    s.Cursor = w->cursor();
    w->setCursor(Qt::WaitCursor);

    QString text = w->property(kBusyTextProperty).toString();
    if (text.isEmpty())
        text = QStringLiteral("Waiting for the device");
    text += QStringLiteral("  (Esc cancels)");
    auto* timer = new QTimer(w);
    timer->setSingleShot(true);
    QPointer<QWidget> scope(w);
    QObject::connect(timer, &QTimer::timeout, w, [scope, text] {
        if (!scope)
            return;
        auto it = g_busy.find(scope.data());
        if (it == g_busy.end() || it->second.Count == 0)
            return;
        QWidget* host = scope->isWindow() ? nullptr : scope->window();
        auto* bar = new BusyBar(scope, host, text);
        it->second.Bar = bar;
        bar->Place();
    });
    timer->start(kBarDelayMs);
    s.BarTimer = timer;
}

// A busy widget destroyed during its call: only its bar and bookkeeping go.
void ForgetBusy(QWidget* gone)
{
    auto it = g_busy.find(gone);
    if (it == g_busy.end() || --it->second.Count > 0)
        return;
    delete it->second.BarTimer.data();
    delete it->second.Bar.data();
    g_busy.erase(it);
}

void UnmarkBusy(QWidget* w)
{
    auto it = g_busy.find(w);
    if (it == g_busy.end() || --it->second.Count > 0)
        return;
    BusyState s = it->second;
    g_busy.erase(it);
    delete s.BarTimer.data();
    delete s.Bar.data();
    if (s.HadCursor)
        w->setCursor(s.Cursor);
    else
        w->unsetCursor();
    if (s.Disabled)
        w->setEnabled(true);
    // Back where the operator was, unless they went elsewhere meanwhile.
    if (s.Focus && s.Focus->isEnabled() && QApplication::focusWidget() == s.MovedFocus.data())
        s.Focus->setFocus(Qt::OtherFocusReason);
}

class BusyScope {
public:
    explicit BusyScope(const QObject* owner)
    {
        for (QWidget* w : ResolveScope(owner)) {
            m_widgets.emplace_back(w, w);
            MarkBusy(w);
        }
    }
    ~BusyScope()
    {
        for (const auto& [raw, alive] : m_widgets)
            if (alive)
                UnmarkBusy(raw);
            else
                ForgetBusy(raw);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    std::vector<std::pair<QWidget*, QPointer<QWidget>>> m_widgets;
};

// Runs the work here, as the device had fallen silent: the handler is unwinding from a
// cancel, or the window is closing.
void RunGivenUp(const std::function<void()>& work)
{
    CancelToken token;
    token.Cancel();
    CancelScope scope(&token);
    work();
}

} // namespace

bool DeviceCallInFlight(const QObject* owner)
{
    // An editor embedded in a page makes its calls in its own name; the page is busy too.
    return std::any_of(g_calls.begin(), g_calls.end(),
                       [owner](const Call* c) { return c->Alive && IsInside(c->Owner, owner); });
}

bool AnyDeviceCallInFlight() { return !g_calls.empty(); }

bool DeviceCallsCancelled() { return g_cancelling; }

void CancelDeviceCalls()
{
    if (g_calls.empty())
        return;
    g_cancelling = true;
    for (Call* c : g_calls) {
        c->Token.Cancel();
        if (c->Loop)
            c->Loop->quit();
    }
    PostDrain();
}

void RunWhenDeviceCallsIdle(const QObject* context, std::function<void()> fn)
{
    if (g_calls.empty() && !g_cancelling) {
        fn();
        return;
    }
    g_idle.emplace_back(QPointer<const QObject>(context), std::move(fn));
    if (g_calls.empty())
        PostDrain();
}

void SetBusyText(QWidget* scope, const QString& text)
{
    if (scope)
        scope->setProperty(kBusyTextProperty, text);
}

void SetBusyScopeResolver(BusyScopeResolver resolver)
{
    g_resolver = std::move(resolver);
}

void RunDeviceCall(const QObject* owner, const std::function<void()>& work)
{
    if (!OnUiThread()) {
        work();
        return;
    }
    if (g_cancelling) {
        RunGivenUp(work);
        return;
    }

    const int done = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (done < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");

    // A poll of the page that is still out would only race the operator's call.
    CancelDevicePollsAround(owner);

    Call call;
    call.Owner = owner;
    call.Alive = owner;
    QEventLoop loop;
    call.Loop = &loop;
    g_calls.push_back(&call);
    if (!g_escape) {
        g_escape = new EscapeWatch;
        qApp->installEventFilter(g_escape);
    }

    std::exception_ptr failure;
    bool finished = false;
    {
        BusyScope busy(owner);
        // The worker says it is done through a file descriptor the loop watches, rather
        // than through a queued call: a descriptor hands over between threads in a way
        // that thread checkers see, so whatever the work wrote is seen as written before
        // the wait ends. Both outlive the worker, which is joined below.
        QSocketNotifier notifier(done, QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&loop, &finished] {
            finished = true;
            loop.quit();
        });
        CancelToken* token = &call.Token;
        std::thread worker([&work, &failure, token, done] {
            {
                CancelScope scope(token);
                try {
                    work();
                } catch (...) {
                    failure = std::current_exception();
                }
            }
            const uint64_t one = 1;
            (void)!write(done, &one, sizeof one);
        });
        loop.exec();
        // Ended before the work did: given up, or the program is quitting. Either way the
        // exchange in flight ends now.
        if (!finished)
            call.Token.Cancel();
        worker.join();
        notifier.setEnabled(false);
        close(done);
    }

    g_calls.erase(std::find(g_calls.begin(), g_calls.end(), &call));
    if (!finished && !g_cancelling) {
        g_cancelling = true;
        PostDrain();
    }
    if (g_calls.empty()) {
        ReleaseWatchWhenIdle();
        if (g_cancelling || !g_idle.empty())
            PostDrain();
    }
    if (failure)
        std::rethrow_exception(failure);
}
