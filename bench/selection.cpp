// Selection benchmark (not a test): the time from a click on a device in the tree to its
// page shown and painted, for the heaviest pages of the console, the first time (the
// page is made then) and a later time (the page is kept). The console is set up as the
// program entry sets it up, with every page and tab of the program; each device is a fake
// device on 127.0.0.1 that answers the window's type probe, and the tree shows it offline,
// so the time is the window's own (making, addressing, showing, painting) and not the
// page's first reads, which run after the page is shown (a page may still read on
// activation while offline: the clock stops when the page has been painted).
//
// Run by bench/selection.sh; prints one row per kind and exits non-zero when a page did
// not show.
#include "DEVFRAME/DevRegistry.h"
#include "devsim/FakeDevice.h"
#include "mainwindow/BuiltInTabs.h"
#include "mainwindow/InlinePages.h"
#include "mainwindow/TForm1.h"
#include "tree/DevTree.h"
#include "z/devtypes.h"
#include "z/uitext.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Kind {
    int treeType;
    const char* name;
    const char* sheet;  // the sheet that shows it
};

const Kind kKinds[] = {
    { 0x86, "IP QAM modulator (0x86)", "TabDev86" },
    { 0x83, "ISDB-T modulator (0x83)", "TabDev83" },
    { 0x70, "scrambler (0x70)", "TabDev70" },
    { 2, "multiplexer tab (2)", "tabMux" },
};

// Later selections of each kind; the median is shown. SELECTION_RUNS sets more of them
// for a profile of the kept pages.
int Runs()
{
    const int runs = qEnvironmentVariableIntValue("SELECTION_RUNS");
    return runs > 0 ? runs : 5;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Watches the passes in which the window paints: a pass is the window's handling of one
// update request (also of a repaint), and the sheet watched is painted inside it.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }

    void Start(const QString& sheet)
    {
        m_sheet = sheet;
        m_sheetPainted = false;
        m_doneNs = -1;
        m_clock.start();
    }
    bool Done() const { return m_doneNs >= 0; }
    double Ms() const { return m_doneNs / 1e6; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !m_sheetPainted && o->objectName() == m_sheet)
            m_sheetPainted = true;
        if (e->type() != QEvent::UpdateRequest || o != m_window || m_inPass)
            return false;
        m_inPass = true;
        static_cast<QObject*>(m_window)->event(e);
        m_inPass = false;
        if (m_sheetPainted && m_doneNs < 0)
            m_doneNs = m_clock.nsecsElapsed();
        return true;
    }

private:
    QWidget* m_window;
    QString m_sheet;
    QElapsedTimer m_clock;
    bool m_sheetPainted = false;
    bool m_inPass = false;
    qint64 m_doneNs = -1;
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

    QApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("kvetra"));
    app.setApplicationName(QStringLiteral("zmt"));
    SetLanguage(kLangEnglish);
    RegisterAllDeviceFrames();
    InitDevTypes();
    InstallInlinePages();
    InstallBuiltInTabs();

    // Two devices of each kind: the first is selected while its page does not exist yet,
    // the other ones after it does.
    std::vector<std::unique_ptr<devsim::FakeDevice>> devices;
    TForm1 form(nullptr);
    form.show();
    QCoreApplication::processEvents();
    DevNodeInfo point {};
    point.Type = kFreqPointType;
    SetNodeName(point, QStringLiteral("Hall"));
    TDevTreeItem* hall = AddTopLevelNode(form.TreeView1, point, kImageFreqPoint);
    std::vector<std::pair<TDevTreeItem*, TDevTreeItem*>> nodes;
    for (const Kind& k : kKinds) {
        TDevTreeItem* pair[2];
        for (TDevTreeItem*& node : pair) {
            auto dev = std::make_unique<devsim::FakeDevice>("127.0.0." + std::to_string(10 + devices.size()));
            // The multiplexer's teletext probe: a plain multiplexer answers without the echo.
            dev->SetFallback([](const devsim::Datagram&) { return std::vector<devsim::Reply> { devsim::Reply(devsim::Hex("00")) }; });
            DevNodeInfo info {};
            info.Type = uint8_t(k.treeType);
            SetNodeName(info, QString::fromLatin1(k.name));
            SetNodeIpText(info, QString::fromStdString(dev->Ip()));
            info.Port = dev->Port();
            node = AddChildNode(hall, info, kImageOffline);
            devices.push_back(std::move(dev));
        }
        nodes.emplace_back(pair[0], pair[1]);
    }
    form.TreeView1->expandAll();
    QCoreApplication::processEvents();

    // One click, timed until the window has ended the first paint pass that painted the
    // page's sheet. The window paints in passes, one for each update request it gets; the
    // watch delivers each pass itself and notes the time once the pass has painted the
    // sheet. A page whose activation reads run inside the click (the handler waits for the
    // device in an event loop of its own) is shown and painted before the read's answer,
    // and the clock stops there: the reads are not the window's time. What the click leaves
    // queued runs before the page is checked.
    PaintWatch watch(&form);
    bool allShown = true;
    const auto select = [&](QTreeWidgetItem* node, const Kind& k) {
        watch.Start(QLatin1String(k.sheet));
        form.TreeView1->setCurrentItem(node);
        emit form.TreeView1->itemClicked(node, 0);
        QCoreApplication::processEvents();
        if (!watch.Done())
            form.repaint();
        const double ms = watch.Done() ? watch.Ms() : -1;
        QCoreApplication::processEvents();
        QWidget* shown = form.PageControl1->currentWidget();
        if (!shown || shown->objectName() != QLatin1String(k.sheet) || !shown->isVisible() || ms < 0) {
            std::fprintf(stderr, "%s: its page did not show\n", k.name);
            allShown = false;
        }
        return ms;
    };
    const auto selectPoint = [&] {
        form.TreeView1->setCurrentItem(hall);
        emit form.TreeView1->itemClicked(hall, 0);
        QCoreApplication::processEvents();
    };

    std::printf("%-28s %10s %10s   (goal: first 50 ms, later 10 ms)\n", "page", "first", "later");
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Kind& k = kKinds[i];
        selectPoint();
        const double first = select(nodes[i].first, k);
        std::vector<double> later;
        for (int r = 0, runs = Runs(); r < runs; ++r) {
            // Another device between two selections, so each one is taken in full.
            selectPoint();
            later.push_back(select(r % 2 == 0 ? nodes[i].second : nodes[i].first, k));
        }
        std::printf("%-28s %7.1f ms %7.1f ms\n", k.name, first, Median(later));
    }
    return allShown ? 0 : 1;
}
