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
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// How long a call runs before its bar shows: a quick Get does not flash it.
constexpr int kBarDelayMs = 200;
// How long the status bar says why a call was refused.
constexpr int kRefusalShownMs = 5000;
constexpr char kBusyTextProperty[] = "zmtBusyText";
// How long after a bar went a click where it lay is still taken as meant for its Cancel:
// the operator's click is on its way when the answer comes.
constexpr int kCancelGuardMs = 500;

struct Call {
    const QObject* Owner = nullptr;
    QPointer<const QObject> Alive; // an owner destroyed during its call is not looked at
    CancelToken Token;
    QEventLoop* Loop = nullptr;
    // Escape gives the call up; not so for the window's probe of a device being selected
    // (EscapeLeavesCalls), so a key meant for a page never leaves a selection half-way.
    bool EscapeGivesUp = true;
};

// User-interface thread only.
std::vector<Call*> g_calls;
// The window's own waits in a loop of its own (WindowWait).
int g_windowWaits = 0;
bool g_cancelling = false;
// A call asked for inside another wait was refused: its handler unwinds as a given-up one
// until it is back in the event loop.
bool g_refused = false;
bool g_drainPosted = false;
// The areas a selection under way has left (CallsRefusedInside).
std::vector<QPointer<const QWidget>> g_leftAreas;
// True while a page is being disabled for its call: the focus Qt moves out of it then is
// not the operator leaving an edit, so no exit check of the page runs inside the call.
bool g_disabling = false;
std::vector<std::pair<QPointer<const QObject>, std::function<void()>>> g_idle;
BusyScopeResolver g_resolver;
WorkerStarter g_starter;
DeviceNameLookup g_nameLookup;
int g_cancelGuardMs = kCancelGuardMs;
int g_escapeLeaves = 0;

bool OnUiThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() && qobject_cast<QApplication*>(app);
}

void Drain();
void ReleaseWatchWhenIdle();

// Events that only the event loop delivers and that start a handler: once one of them
// comes with no call in flight, every handler given up has returned (a handler unwinding
// from a cancel or a refusal runs no loop: its calls and boxes return at once), so the
// next call is the operator's new one.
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

bool Idle()
{
    return g_calls.empty() && g_windowWaits == 0;
}

// Runs from the event loop: by then a handler that was given up or refused has returned.
void Drain()
{
    g_drainPosted = false;
    if (!Idle())
        return; // posted again when the last call or wait ends
    g_cancelling = false;
    g_refused = false;
    ReleaseWatchWhenIdle();
    auto idle = std::move(g_idle);
    g_idle.clear();
    for (auto& [context, fn] : idle)
        if (context)
            fn();
}

// The nearest widget of an object (itself when it is one).
const QWidget* WidgetOf(const QObject* o)
{
    for (; o; o = o->parent())
        if (o->isWidgetType())
            return static_cast<const QWidget*>(o);
    return nullptr;
}

// A call of a page on a hidden sheet of a shown window is not the one the operator looks
// at; an owner outside any shown window (a page tried on its own) counts as shown.
bool OwnerShown(const QObject* owner)
{
    const QWidget* w = WidgetOf(owner);
    return !w || w->isVisible() || !w->window()->isVisible();
}

void CancelCalls(const std::vector<Call*>& calls)
{
    if (calls.empty())
        return;
    g_cancelling = true;
    for (Call* c : calls) {
        c->Token.Cancel();
        if (c->Loop)
            c->Loop->quit();
    }
    PostDrain();
}

// Escape reached a window without being taken on its way (a list, an editor or a control
// of the focus takes it first): it gives up the calls of the page shown. A popup open, or a
// modal dialog that is not the call's, keeps its own Escape.
bool CancelOnEscape()
{
    if (g_calls.empty() || QApplication::activePopupWidget())
        return false;
    const QWidget* modal = QApplication::activeModalWidget();
    std::vector<Call*> shown;
    for (Call* c : g_calls)
        if (c->Alive && c->EscapeGivesUp && (!modal || IsInside(c->Owner, modal)) && OwnerShown(c->Owner))
            shown.push_back(c);
    CancelCalls(shown);
    return !shown.empty();
}

// Watches the events while a call is in flight or a handler unwinds from a cancel or a
// refusal: the first event of the loop says the handler is back; an Escape that nothing
// took gives up the call. Also keeps the focus Qt moves out of a page being disabled from
// reaching the page's edits as the operator's leaving them.
class EscapeWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (FromTheLoop(event->type())) {
            if (g_cancelling && g_calls.empty())
                g_cancelling = false;
            // A refused handler runs no loop of its own: it has returned by now.
            if (g_refused) {
                g_refused = false;
                PostDrain();
            }
        }
        if (g_disabling && event->type() == QEvent::FocusOut)
            return true;
        // Each ancestor of the focus in turn gets a key press nobody took; the window is the
        // last of them.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
            && watched->isWidgetType()) {
            if (static_cast<QWidget*>(watched)->isWindow() && CancelOnEscape())
                return true;
            // A menu of the menu bar closed with Escape leaves the bar holding the focus with
            // its title lit, a state the operator does not see as anything open: the next
            // Escape both puts the bar back and gives the wait up.
            if (qobject_cast<QMenuBar*>(watched) && !QApplication::activePopupWidget())
                CancelOnEscape();
        }
        return QObject::eventFilter(watched, event);
    }
};
EscapeWatch* g_escape = nullptr;

void EnsureWatch()
{
    if (g_escape)
        return;
    g_escape = new EscapeWatch;
    qApp->installEventFilter(g_escape);
}

// The watch stays while a call is in flight or a handler unwinds from a cancel or a refusal.
void ReleaseWatchWhenIdle()
{
    if (!g_escape || !g_calls.empty() || g_cancelling || g_refused)
        return;
    qApp->removeEventFilter(g_escape);
    delete g_escape;
    g_escape = nullptr;
}

// The part of a widget its ancestors show, in its own coordinates.
QRect VisibleRect(const QWidget* w)
{
    QRect r = w->rect();
    QPoint origin(0, 0); // w's origin in the ancestor's coordinates
    for (const QWidget* p = w; !p->isWindow() && p->parentWidget(); p = p->parentWidget()) {
        origin += p->pos();
        r = r.intersected(p->parentWidget()->rect().translated(-origin));
    }
    return r.isEmpty() ? w->rect() : r;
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
        // At the foot of what shows of the page: a page larger than its scrolled area
        // would put it out of sight.
        const QRect area = VisibleRect(m_scope);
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

// For a moment after a bar went, a click where it lay is dropped: aimed at its Cancel a
// moment before the answer came, it would otherwise press the page's control under it.
// Lives on the page, so it goes with it.
class ClickGuard : public QObject {
public:
    ClickGuard(QWidget* scope, const QRect& where, int ms)
        : QObject(scope)
        , m_where(where)
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(ms, this, [this] { delete this; });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A bar shown again there (the page's next call) takes its own clicks.
            if (OnShownBar(watched))
                return false;
            if (m_where.contains(static_cast<QMouseEvent*>(event)->globalPosition().toPoint())) {
                m_pressDropped = true;
                return true;
            }
            return false;
        case QEvent::MouseButtonRelease:
            // Only the release of a press dropped here: a press begun elsewhere ends as ever.
            return m_pressDropped && m_where.contains(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        default:
            return false;
        }
    }

private:
    static bool OnShownBar(const QObject* watched)
    {
        for (const QObject* o = watched; o; o = o->parent())
            if (o->objectName() == QLatin1String("BusyBar"))
                return static_cast<const QWidget*>(o)->isVisible();
        return false;
    }

    QRect m_where;
    bool m_pressDropped = false;
};

// The widgets a call makes busy, each counted, so two calls of one page leave it busy
// until the second has returned.
struct BusyState {
    int Count = 0;
    int Holds = 0;          // of Count, the sequences that keep it busy between two calls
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

// A moment into the wait, a bar over the widget says what it waits for.
void StartBar(QWidget* w, BusyState& s)
{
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

// The bar goes; a page that stays guards the place where it lay.
void DropBar(BusyState& s, QWidget* scope = nullptr)
{
    delete s.BarTimer.data();
    if (scope && s.Bar && s.Bar->isVisible() && g_cancelGuardMs > 0)
        new ClickGuard(scope, QRect(s.Bar->mapToGlobal(QPoint(0, 0)), s.Bar->size()), g_cancelGuardMs);
    delete s.Bar.data();
}

void MarkBusy(QWidget* w)
{
    BusyState& s = g_busy[w];
    if (s.Count++ > 0) {
        // Kept busy by a sequence since its last call: the bar waits for this call afresh.
        if (!s.BarTimer && !s.Bar)
            StartBar(w, s);
        return;
    }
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
    StartBar(w, s);
}

// A busy widget destroyed during its call: only its bar and bookkeeping go.
void ForgetBusy(QWidget* gone)
{
    auto it = g_busy.find(gone);
    if (it == g_busy.end())
        return;
    if (--it->second.Count > 0) {
        if (it->second.Count == it->second.Holds)
            DropBar(it->second);
        return;
    }
    DropBar(it->second);
    g_busy.erase(it);
}

void UnmarkBusy(QWidget* w)
{
    auto it = g_busy.find(w);
    if (it == g_busy.end())
        return;
    if (--it->second.Count > 0) {
        // Only sequences keep it busy now: no call waits, so no bar says one does.
        if (it->second.Count == it->second.Holds)
            DropBar(it->second, w);
        return;
    }
    BusyState s = it->second;
    g_busy.erase(it);
    DropBar(s, w);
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

// A widget made busy, remembered with a guard: one count of it ends, or, destroyed
// meanwhile, only its bar and bookkeeping go.
using BusyRef = std::pair<QWidget*, QPointer<QWidget>>;
void EndBusy(const BusyRef& ref)
{
    if (ref.second)
        UnmarkBusy(ref.first);
    else
        ForgetBusy(ref.first);
}

// The innermost open sequence, or null. User-interface thread only.
DeviceCallSequence* g_sequence = nullptr;

} // namespace

struct SequenceAccess {
    // A widget a call has just made busy, inside the sequence's area: it stays busy (one
    // more count) until the sequence ends.
    static void Hold(QWidget* w)
    {
        DeviceCallSequence* sequence = g_sequence;
        if (!sequence || !IsInside(w, sequence->m_area))
            return;
        for (const auto& [raw, alive] : sequence->m_held)
            if (raw == w && alive)
                return;
        BusyState& s = g_busy[w];
        ++s.Count;
        ++s.Holds;
        sequence->m_held.emplace_back(w, w);
    }
    static void Release(DeviceCallSequence* sequence)
    {
        std::vector<BusyRef> held;
        held.swap(sequence->m_held);
        for (const BusyRef& ref : held) {
            if (auto it = g_busy.find(ref.first); it != g_busy.end())
                --it->second.Holds;
            EndBusy(ref);
        }
    }
};

namespace {

class BusyScope {
public:
    explicit BusyScope(const QObject* owner)
    {
        for (QWidget* w : ResolveScope(owner)) {
            m_widgets.emplace_back(w, w);
            MarkBusy(w);
            SequenceAccess::Hold(w);
        }
    }
    ~BusyScope()
    {
        for (const BusyRef& ref : m_widgets)
            EndBusy(ref);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    std::vector<BusyRef> m_widgets;
};

// Runs the work here, as the device had fallen silent: the handler is unwinding from a
// cancel or a refusal, or the window is closing.
void RunGivenUp(const std::function<void()>& work)
{
    CancelToken token;
    token.Cancel();
    CancelScope scope(&token);
    work();
}

QMainWindow* MainWindowOf(const QObject* o)
{
    const QWidget* w = WidgetOf(o);
    return w ? qobject_cast<QMainWindow*>(w->window()) : nullptr;
}

// Why a call or a command was refused, in a word on the status bar: a box would open a
// loop of its own inside the wait.
void TellRefused(const QObject* asker)
{
    QMainWindow* window = MainWindowOf(asker);
    if (!window && !g_calls.empty())
        window = MainWindowOf(g_calls.front()->Owner);
    if (!window)
        return;
    const QString text = g_calls.empty()
        ? QStringLiteral("The window is busy: wait a moment, then try again.")
        : QStringLiteral("The device is busy: wait for it, or press Esc to give up the wait.");
    window->statusBar()->showMessage(text, kRefusalShownMs);
}

// A call in flight from its registration to its end, on every way out (a worker that did
// not start included): a registration left behind would refuse every later call.
class Registration {
public:
    explicit Registration(Call* call)
        : m_call(call)
    {
        g_calls.push_back(call);
        EnsureWatch();
    }
    ~Registration()
    {
        g_calls.erase(std::find(g_calls.begin(), g_calls.end(), m_call));
        if (!g_calls.empty())
            return;
        ReleaseWatchWhenIdle();
        if (g_cancelling || g_refused || !g_idle.empty())
            PostDrain();
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

private:
    Call* m_call;
};

class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor() { close(m_fd); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

// The thread that runs the work of the operator's calls. A thread started for each call
// took a tenth of a millisecond or more before the first datagram went, three times over
// on a selection that reads; a kept thread, woken, takes a few hundredths. Calls are made
// one at a time, so one thread serves them; a call that finds it busy all the same gets a
// thread of its own.
class CallThread {
public:
    static CallThread& Instance()
    {
        static CallThread thread;
        return thread;
    }
    // Hands `body` to the thread; false (and `body` left as it was) when it runs another.
    bool Start(std::function<void()>& body)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_busy)
                return false;
            m_body = std::move(body);
            m_busy = true;
        }
        m_wake.notify_one();
        return true;
    }
    // Until the body handed over last has returned: whatever it wrote is seen from here on.
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return !m_busy; });
    }
    ~CallThread()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

private:
    CallThread()
        : m_thread([this] { Run(); })
    {
    }
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_quit || m_body; });
            if (!m_body)
                return;
            std::function<void()> body = std::move(m_body);
            m_body = nullptr;
            lock.unlock();
            body();
            body = nullptr;  // what it holds goes before the caller hears it is done
            lock.lock();
            m_busy = false;
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::function<void()> m_body;
    bool m_busy = false;
    bool m_quit = false;
    std::thread m_thread;  // last: it starts once the rest exists
};

// The worker, joined on every way out of the call: it still uses what the call's frame
// holds. Leaving early gives its exchange up first, so the join does not wait for it.
class Worker {
public:
    Worker(std::function<void()> body, CancelToken* token)
        : m_token(token)
    {
        if (g_starter)
            m_thread = g_starter(std::move(body));
        else if (CallThread::Instance().Start(body))
            m_kept = true;
        else
            m_thread = std::thread(std::move(body));
    }
    ~Worker()
    {
        if (!m_kept && !m_thread.joinable())
            return;
        m_token->Cancel();
        Join();
    }
    void Join()
    {
        if (m_kept) {
            m_kept = false;
            CallThread::Instance().Wait();
        } else {
            m_thread.join();
        }
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

private:
    std::thread m_thread;
    bool m_kept = false;  // the work runs on the kept thread
    CancelToken* m_token;
};

} // namespace

bool DeviceCallInFlight(const QObject* owner)
{
    // An editor embedded in a page makes its calls in its own name; the page is busy too.
    return std::any_of(g_calls.begin(), g_calls.end(),
                       [owner](const Call* c) { return c->Alive && IsInside(c->Owner, owner); });
}

bool AnyDeviceCallInFlight() { return !g_calls.empty(); }

bool DeviceCallsCancelled() { return g_cancelling || g_refused; }

void CancelDeviceCalls()
{
    CancelCalls(g_calls);
}

void RunWhenDeviceCallsIdle(const QObject* context, std::function<void()> fn)
{
    if (Idle() && !g_cancelling && !g_refused) {
        fn();
        return;
    }
    g_idle.emplace_back(QPointer<const QObject>(context), std::move(fn));
    if (Idle())
        PostDrain();
}

EscapeLeavesCalls::EscapeLeavesCalls()
{
    ++g_escapeLeaves;
}

EscapeLeavesCalls::~EscapeLeavesCalls()
{
    --g_escapeLeaves;
}

WindowWait::WindowWait()
{
    ++g_windowWaits;
}

WindowWait::~WindowWait()
{
    // What waited for the window's wait runs now, and the watch a refusal put up goes.
    if (--g_windowWaits == 0 && g_calls.empty())
        PostDrain();
}

CallsRefusedInside::CallsRefusedInside(const QWidget* area)
    : m_area(area)
{
    g_leftAreas.push_back(m_area);
}

CallsRefusedInside::~CallsRefusedInside()
{
    const auto it = std::find(g_leftAreas.begin(), g_leftAreas.end(), m_area);
    if (it != g_leftAreas.end())
        g_leftAreas.erase(it);
}

namespace {
// The asker lies in an area a selection under way has left.
bool InLeftArea(const QObject* asker)
{
    for (const QPointer<const QWidget>& area : g_leftAreas)
        if (area && asker && IsInside(asker, area))
            return true;
    return false;
}
} // namespace

bool RefuseWhileWaiting(const QObject* asker)
{
    if (Idle() && !InLeftArea(asker))
        return false;
    TellRefused(asker);
    return true;
}

int SetCancelGuardMs(int ms)
{
    return std::exchange(g_cancelGuardMs, ms);
}

WorkerStarter SetWorkerStarter(WorkerStarter starter)
{
    WorkerStarter old = std::move(g_starter);
    g_starter = std::move(starter);
    return old;
}

QString DeviceWaitText(const QString& ip)
{
    if (ip.isEmpty())
        return QStringLiteral("Waiting for the device");
    const QString name = g_nameLookup ? g_nameLookup(ip).trimmed() : QString();
    if (name.isEmpty())
        return QStringLiteral("Waiting for %1").arg(ip);
    return QStringLiteral("Waiting for %1 (%2)").arg(name, ip);
}

DeviceNameLookup SetDeviceNameLookup(DeviceNameLookup lookup)
{
    DeviceNameLookup old = std::move(g_nameLookup);
    g_nameLookup = std::move(lookup);
    return old;
}

void SetBusyText(QWidget* scope, const QString& text)
{
    if (scope)
        scope->setProperty(kBusyTextProperty, text);
}

QString BusyText(const QWidget* scope)
{
    return scope ? scope->property(kBusyTextProperty).toString() : QString();
}

void SetBusyScopeResolver(BusyScopeResolver resolver)
{
    g_resolver = std::move(resolver);
}

DeviceCallSequence::DeviceCallSequence(const QWidget* area)
    : m_area(area)
    , m_outer(g_sequence)
{
    g_sequence = this;
}

DeviceCallSequence::~DeviceCallSequence()
{
    g_sequence = m_outer;
    SequenceAccess::Release(this);
}

void RunDeviceCall(const QObject* owner, const std::function<void()>& work)
{
    if (!OnUiThread()) {
        work();
        return;
    }
    if (g_cancelling || g_refused) {
        RunGivenUp(work);
        return;
    }
    if (!Idle() || InLeftArea(owner)) {
        // Run here, this call would hold the wait it runs inside until it ended itself (or
        // go to the device a selection under way is leaving).
        TellRefused(owner);
        g_refused = true;
        EnsureWatch();
        RunGivenUp(work);
        return;
    }

    const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    const Descriptor done(fd);

    // A poll of the page that is still out would only race the operator's call.
    CancelDevicePollsAround(owner);

    Call call;
    call.Owner = owner;
    call.Alive = owner;
    call.EscapeGivesUp = g_escapeLeaves == 0;
    QEventLoop loop;
    call.Loop = &loop;

    std::exception_ptr failure;
    bool finished = false;
    {
        const Registration registration(&call);
        const BusyScope busy(owner);
        // The worker says it is done through a file descriptor the loop watches, rather
        // than through a queued call: a descriptor hands over between threads in a way
        // that thread checkers see, so whatever the work wrote is seen as written before
        // the wait ends. Both outlive the worker, which is joined below.
        QSocketNotifier notifier(done.Fd(), QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&loop, &finished] {
            finished = true;
            loop.quit();
        });
        CancelToken* token = &call.Token;
        Worker worker(
            [&work, &failure, token, fd = done.Fd()] {
                {
                    CancelScope scope(token);
                    try {
                        work();
                    } catch (...) {
                        failure = std::current_exception();
                    }
                }
                const uint64_t one = 1;
                (void)!write(fd, &one, sizeof one);
            },
            token);
        loop.exec();
        // Ended before the work did: given up, or the program is quitting. Either way the
        // exchange in flight ends now, and the handler unwinds as from a cancel.
        if (!finished) {
            call.Token.Cancel();
            if (!g_cancelling) {
                g_cancelling = true;
                PostDrain();
            }
        }
        worker.Join();
        notifier.setEnabled(false);
    }
    if (failure)
        std::rethrow_exception(failure);
}
