// Selection benchmark (not a test): for every device kind the console offers, the time
// from a click on a device of that kind in the tree until the window has painted its page
// and settled (no further paint comes), the first time (the page is made then) and later
// (the page is kept; the median of 5, taken in rounds that select every kind once).
//
// The console is set up as the program entry sets it up, with every page and tab of the
// program. Each device is a fake device on 127.0.0.1 that answers the window's type probe
// as its kind does and echoes every other request; the tree shows it offline, so the time
// is the window's own (making, addressing, showing, painting) and not the reads an online
// device's page starts (a page that reads on activation while offline does so inside the
// time, and fails fast on the echo).
//
// The clock starts when the click is posted to the tree and stops at the end of the last
// paint pass of the window (its handling of an exposure or update request that painted
// anything) before the window settled: no paint pass for 100 ms of the running event loop
// after it, the loop idle (no posted or window event came on its last two turns) and no
// device call still out. Messages the selection raised are answered and counted, never
// shown.
//
//   SELECTION_RUNS=n     rounds of later selections, each kind once a round (default 5)
//   SELECTION_KINDS=0x86,2   only these tree types (default: every kind)
//   SELECTION_TRACE=1    each selection's page faults (memory first touched, the kernel's
//                        share) and paint passes on stderr: when each ended, how many
//                        widgets it painted, which timers and events (receiver class:event
//                        type) the loop delivered before it; then each event of the loop
//                        that took longer than 0.2 ms to handle (class:type@start+took, in
//                        ms): the click's handling apart from the paint passes
//   Under callgrind (valgrind --tool=callgrind --collect-atstart=no; bench/selection.sh
//   callgrind): the instructions of each timed selection are collected from the click to
//   the end of its last paint pass, in one dump per paint pass named after the selection
//   ("tree type 134 (0x86) first", "... later 1"); what ran after the last pass is left out.
//
// Run by bench/selection.sh; prints one row per kind and exits non-zero when a kind's page
// did not show, or the console offers a kind the table has no row for.
#include "DEVFRAME/DevRegistry.h"
#include "mainwindow/BuiltInTabs.h"
#include "mainwindow/InlinePages.h"
#include "mainwindow/TForm1.h"
#include "platform/gui/ConsoleStyle.h"
#include "platform/gui/DeviceCall.h"
#include "support/DialogSeams.h"
#include "support/EveryKind.h"
#include "support/PostInput.h"
#include "tree/DevTree.h"
#include "z/devtypes.h"
#include "z/uitext.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

using everykind::DeviceKind;
using everykind::KindDevice;

// A window that paints nothing for this long after a paint pass, its loop idle, has
// settled. Timers are wall-clock, also under valgrind: the same quiet time leaves the same
// timers out (an item view's delayed scroll half a second after the click, a page's polls).
constexpr int kQuietMs = 100;

int Runs()
{
    const int runs = qEnvironmentVariableIntValue("SELECTION_RUNS");
    return runs > 0 ? runs : 5;
}

// The tree types SELECTION_KINDS names (empty: every kind).
std::set<int> ChosenKinds()
{
    std::set<int> kinds;
    for (const QString& t : qEnvironmentVariable("SELECTION_KINDS").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int type = t.trimmed().toInt(&ok, 0);
        if (ok)
            kinds.insert(type);
    }
    return kinds;
}

// The process's minor page faults so far: memory first touched costs the kernel's time,
// which an instruction count under callgrind does not show.
long MinorFaults()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Watches the window's paint passes. A pass is the window's handling of one exposure or
// update request (a repaint is one too); a pass that painted any of its widgets ends with
// the picture flushed. The application delivers every event, so it sees each pass end,
// nested event loops included. It also counts the events the loop delivers at its own
// level (not inside another's handling), timers apart: the loop is idle when it delivered
// none of them.
class BenchApp : public QApplication {
public:
    using QApplication::QApplication;

    void Watch(QWidget* window) { m_window = window; }
    // Each selection also notes the long handlings of the loop's events (SELECTION_TRACE).
    void TraceHandlings() { m_traceHandlings = true; }
    // A new selection: its clock starts now; `sheet` names the page it must paint.
    void Start(const QString& sheet)
    {
        m_sheet = sheet;
        m_sheetPainted = false;
        m_lastPassNs = -1;
        m_passes.clear();
        m_timers.clear();
        m_handlings.clear();
        m_clock.start();
    }
    struct Pass {
        double endMs;
        int paints;         // widgets painted
        QStringList timers; // the timers that ran at the loop's level since the pass before
    };
    const std::vector<Pass>& Passes() const { return m_passes; }
    const QStringList& Handlings() const { return m_handlings; }
    // The end of the last paint pass since Start, in ns from Start; -1 when none.
    qint64 LastPassNs() const { return m_lastPassNs; }
    qint64 SinceStartNs() const { return m_clock.nsecsElapsed(); }
    qint64 Delivered() const { return m_delivered; }
    bool SheetPainted() const { return m_sheetPainted; }
    // Under callgrind: each paint pass of the selection ends a dump of this name.
    bool collect = false;
    QByteArray dumpName;
    // Its ticks are the benchmark's own.
    const QObject* wake = nullptr;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!m_window)
            return QApplication::notify(receiver, event);
        const QEvent::Type type = event->type();
        if (m_depth == 0) {
            if (type != QEvent::Timer) {
                ++m_delivered;
                if (type != QEvent::UpdateRequest && type != QEvent::Expose)
                    m_timers << QStringLiteral("%1:%2").arg(QString::fromLatin1(receiver->metaObject()->className())).arg(int(type));
            } else if (receiver != wake) {
                m_timers << QString::fromLatin1(receiver->metaObject()->className());
            }
        }
        if (type == QEvent::Paint && receiver->isWidgetType()) {
            auto* w = static_cast<QWidget*>(receiver);
            if (w->window() == m_window) {
                ++m_paints;
                for (QObject* o = w; o && !m_sheetPainted && !m_sheet.isEmpty(); o = o->parent())
                    m_sheetPainted = o->objectName() == m_sheet;
            }
        }
        const bool pass = (type == QEvent::UpdateRequest || type == QEvent::Expose)
            && (receiver == m_window || receiver == m_window->windowHandle());
        const qint64 paintsBefore = m_paints;
        // Named before the handling: it may delete the receiver.
        const bool timed = m_traceHandlings && m_depth == 0 && QThread::currentThread() == thread();
        const QString handled = timed ? QStringLiteral("%1:%2").arg(QString::fromLatin1(receiver->metaObject()->className())).arg(int(type)) : QString();
        const qint64 handlingStart = timed ? m_clock.nsecsElapsed() : 0;
        ++m_depth;
        const bool result = QApplication::notify(receiver, event);
        --m_depth;
        if (timed && m_clock.nsecsElapsed() - handlingStart > 200000)
            m_handlings << QStringLiteral("%1@%2+%3")
                               .arg(handled)
                               .arg(handlingStart / 1e6, 0, 'f', 1)
                               .arg((m_clock.nsecsElapsed() - handlingStart) / 1e6, 0, 'f', 1);
        if (pass && m_paints != paintsBefore) {
            m_lastPassNs = m_clock.nsecsElapsed();
            m_passes.push_back({ m_lastPassNs / 1e6, int(m_paints - paintsBefore), m_timers });
            m_timers.clear();
            // Whatever comes after this pass is not the selection's unless another pass
            // follows: the counts up to here are kept apart.
            if (collect)
                CALLGRIND_DUMP_STATS_AT(dumpName.constData());
        }
        return result;
    }

private:
    QPointer<QWidget> m_window;
    QString m_sheet;
    QElapsedTimer m_clock;
    qint64 m_paints = 0;
    qint64 m_lastPassNs = -1;
    qint64 m_delivered = 0;
    int m_depth = 0;
    std::vector<Pass> m_passes;
    QStringList m_timers;
    bool m_traceHandlings = false;
    QStringList m_handlings;
    bool m_sheetPainted = false;
};

// The offscreen platform's word on every window that sets a size hint says nothing here.
QtMessageHandler g_messages = nullptr;

void QuietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (!text.contains(QLatin1String("does not support propagateSizeHints")))
        g_messages(type, context, text);
}

struct Selection {
    double ms = -1;  // to the end of the last paint pass
    int passes = 0;
    bool shown = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The settings and files of this run stay in a folder of its own.
    QTemporaryDir work;
    if (!work.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", QDir(work.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    QDir::setCurrent(work.path());

    g_messages = qInstallMessageHandler(QuietPlatform);
    BenchApp app(argc, argv);
    app.setOrganizationName(QStringLiteral("kvetra"));
    app.setApplicationName(QStringLiteral("zmt"));
    InstallConsoleStyle();
    SetLanguage(kLangEnglish);
    RegisterAllDeviceFrames();
    InitDevTypes();
    InstallInlinePages();
    InstallBuiltInTabs();
    DialogSeams seams;

    TForm1 form(nullptr);
    // The kinds the console offers (Add Equipment's list, complete once the window
    // exists), each with its row of the table.
    bool complete = true;
    std::vector<const DeviceKind*> kinds;
    const std::set<int> chosen = ChosenKinds();
    for (int i = 0; i < GetDevCount(); ++i) {
        const int type = GetDevType(i);
        const DeviceKind* k = everykind::KindOfType(type);
        if (!k) {
            std::fprintf(stderr, "tree type 0x%02X is offered but has no row in the kinds table\n", type);
            complete = false;
        } else if (chosen.empty() || chosen.count(type)) {
            kinds.push_back(k);
        }
    }
    // In the table's order, each once.
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());

    form.show();
    app.Watch(&form);
    // Two devices of each kind: the first is selected while its page does not exist yet,
    // the other ones after it does.
    std::vector<std::unique_ptr<KindDevice>> devices;
    DevNodeInfo point {};
    point.Type = kFreqPointType;
    SetNodeName(point, QStringLiteral("Hall"));
    TDevTreeItem* hall = AddTopLevelNode(form.TreeView1, point, kImageFreqPoint);
    std::vector<std::pair<TDevTreeItem*, TDevTreeItem*>> nodes;
    for (const DeviceKind* k : kinds) {
        TDevTreeItem* pair[2];
        for (TDevTreeItem*& node : pair) {
            devices.push_back(std::make_unique<KindDevice>("127.0.0." + std::to_string(10 + devices.size()), *k));
            const devsim::FakeDevice& d = devices.back()->fake;
            DevNodeInfo info {};
            info.Type = uint8_t(k->treeType);
            SetNodeName(info, QString::fromStdString(everykind::Describe(*k)));
            SetNodeIpText(info, k->lineAddress ? QString::fromLatin1(k->lineAddress) : QString::fromStdString(d.Ip()));
            info.Port = d.Port();
            node = AddChildNode(hall, info, kImageOffline);
        }
        nodes.emplace_back(pair[0], pair[1]);
    }
    form.TreeView1->expandAll();

    // The loop keeps turning while it waits, so the quiet time is seen to pass.
    QTimer wake;
    wake.setInterval(2);
    wake.start();
    app.wake = &wake;
    // Settled: no paint pass for the quiet time, the loop idle on its last two turns (what a
    // long handling left queued is not waiting unseen) and no device call out.
    const qint64 quietNs = qint64(kQuietMs) * 1000000;
    const auto runUntilSettled = [&] {
        int idleTurns = 0;
        for (;;) {
            const qint64 delivered = app.Delivered();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            idleTurns = app.Delivered() == delivered ? idleTurns + 1 : 0;
            if (idleTurns >= 2 && !AnyDeviceCallInFlight()
                && app.SinceStartNs() - std::max<qint64>(app.LastPassNs(), 0) >= quietNs)
                return;
        }
    };
    const auto settle = [&] {
        app.Start(QString());
        runUntilSettled();
    };
    settle();

    const bool trace = !qEnvironmentVariableIsEmpty("SELECTION_TRACE");
    if (trace)
        app.TraceHandlings();
    // One click on the node, posted as the operator's; timed to the end of the last paint
    // pass before the window settled.
    const auto select = [&](QTreeWidgetItem* node, const DeviceKind* k, const char* dumpName) {
        // The node is brought into view first, and the tree's paint for that is not timed.
        const int scrolled = form.TreeView1->verticalScrollBar()->value();
        form.TreeView1->scrollToItem(node);
        if (form.TreeView1->verticalScrollBar()->value() != scrolled)
            settle();
        app.Start(QLatin1String(k ? k->sheet : "tabFreqPoint"));
        const bool collect = dumpName != nullptr;
        if (collect) {
            app.collect = true;
            app.dumpName = dumpName;
            CALLGRIND_ZERO_STATS;
            CALLGRIND_TOGGLE_COLLECT;
        }
        const long faultsBefore = MinorFaults();
        PostTreeClick(form.TreeView1, node);
        runUntilSettled();
        const long faults = MinorFaults() - faultsBefore;
        if (collect) {
            CALLGRIND_TOGGLE_COLLECT;
            // What ran after the last pass is not the selection's.
            CALLGRIND_ZERO_STATS;
            app.collect = false;
        }
        Selection s;
        s.ms = app.LastPassNs() / 1e6;
        s.passes = int(app.Passes().size());
        if (trace && k) {
            std::fprintf(stderr, "%s (%ld page faults):", everykind::Describe(*k).c_str(), faults);
            for (const BenchApp::Pass& p : app.Passes())
                std::fprintf(stderr, " [%.1f ms, %d widgets%s%s]", p.endMs, p.paints, p.timers.isEmpty() ? "" : ", after ",
                             qPrintable(p.timers.join(QLatin1Char(' '))));
            std::fprintf(stderr, "\n    handled: %s\n", qPrintable(app.Handlings().join(QLatin1Char(' '))));
        }
        QWidget* shown = form.PageControl1->currentWidget();
        s.shown = !k
            || (shown && shown->objectName() == QLatin1String(k->sheet) && shown->isVisible() && app.SheetPainted());
        return s;
    };

    const bool underCallgrind = RUNNING_ON_VALGRIND;
    const auto dumpName = [&](const DeviceKind* k, const QByteArray& when) -> QByteArray {
        return underCallgrind ? QByteArray(everykind::Describe(*k).c_str()) + ' ' + when : QByteArray();
    };
    // Every kind is selected once for the first time, then the later selections go round
    // all kinds, one each a round: a spell of a busy machine slows one selection of many
    // kinds, not the median of one.
    struct Row {
        bool madeBefore = false;
        Selection first;
        std::vector<double> later, laterPasses;
        bool shown = true;
        QStringList messages;
    };
    std::vector<Row> rows(kinds.size());
    const auto selectKind = [&](size_t i, QTreeWidgetItem* node, const QByteArray& when) {
        const DeviceKind* k = kinds[i];
        const qsizetype messagesBefore = seams.messages.size();
        // Another node before each selection, so each one is taken in full.
        select(hall, nullptr, nullptr);
        const QByteArray name = dumpName(k, when);
        const Selection s = select(node, k, underCallgrind ? name.constData() : nullptr);
        rows[i].messages += seams.messages.mid(messagesBefore);
        rows[i].shown = rows[i].shown && s.shown;
        return s;
    };
    for (size_t i = 0; i < kinds.size(); ++i) {
        rows[i].madeBefore = form.PageControl1->findChild<QWidget*>(QLatin1String(kinds[i]->sheet)) != nullptr;
        rows[i].first = selectKind(i, nodes[i].first, "first");
    }
    for (int r = 0, runs = Runs(); r < runs; ++r)
        for (size_t i = 0; i < kinds.size(); ++i) {
            const Selection s = selectKind(i, r % 2 == 0 ? nodes[i].second : nodes[i].first,
                                           QByteArray("later ").append(QByteArray::number(r + 1)));
            rows[i].later.push_back(s.ms);
            rows[i].laterPasses.push_back(s.passes);
        }

    bool allShown = true;
    std::printf("%-26s %9s %7s %9s %7s  %s\n", "kind (tree type)", "first", "passes", "later", "passes",
                "(goal: first 50 ms, later 10 ms)");
    for (size_t i = 0; i < kinds.size(); ++i) {
        const Row& row = rows[i];
        const std::string kind = everykind::Describe(*kinds[i]);
        if (!row.shown) {
            std::fprintf(stderr, "%s: its page did not show\n", kind.c_str());
            allShown = false;
        }
        std::printf("%-26s %6.1f ms %7d %6.1f ms %7.0f  %s%s\n", kind.c_str(), row.first.ms, row.first.passes,
                    Median(row.later), Median(row.laterPasses), row.madeBefore ? "(page made before) " : "",
                    row.messages.isEmpty() ? ""
                                           : qPrintable(QStringLiteral("(%1 messages: %2)")
                                                            .arg(row.messages.size())
                                                            .arg(row.messages.first())));
    }
    return allShown && complete ? 0 : 1;
}
