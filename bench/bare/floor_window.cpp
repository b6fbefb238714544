// The yardsticks of the start-up measurement: a main window of the console's size holding
// a tree of as many rows as the console's (frequency points of 100 devices each, all
// expanded, as bench/startup.sh writes them), a line edit, a label and a status bar, each
// with text to draw. It quits as the console quits under --quit-after-first-paint: the
// event loop ends once the window's first paint has ended.
//
// Built twice: bench_bare_window links Qt Widgets only; bench_floor_window (BENCH_FLOOR)
// loads exactly the libraries and plugins the console loads, and shows the console's logo
// read as the console reads it (which loads the image format plugins), so it is what any
// program of ours pays before the operator sees its window.
//
//   bench_floor_window [devices]      (default 0)
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#ifdef BENCH_FLOOR
#include <QImage>
#include <QPixmap>
#endif

#include <cstdlib>

namespace {

// As the console's program entry does it: once the outermost handling of an event that
// painted the window has returned, the picture has been flushed, and the loop ends.
class App : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!m_window)
            return QApplication::notify(receiver, event);
        if (event->type() == QEvent::Paint && receiver->isWidgetType()
            && static_cast<QWidget*>(receiver)->window() == m_window)
            m_painted = true;
        ++m_depth;
        const bool result = QApplication::notify(receiver, event);
        if (--m_depth == 0 && m_painted) {
            m_window = nullptr;
            QCoreApplication::exit(0);
        }
        return result;
    }
    void QuitAfterFirstPaint(QWidget* window) { m_window = window; }

private:
    QPointer<QWidget> m_window;
    bool m_painted = false;
    int m_depth = 0;
};

} // namespace

int main(int argc, char** argv)
{
    App app(argc, argv);
    const int devices = argc > 1 ? std::atoi(argv[1]) : 0;

    QMainWindow window;
    window.resize(1100, 760);
    auto* central = new QWidget(&window);
    auto* layout = new QHBoxLayout(central);
    auto* tree = new QTreeWidget(central);
    tree->setHeaderHidden(true);
    tree->setUniformRowHeights(true);
    QList<QTreeWidgetItem*> points;
    // The names are put together the cheapest way: the console reads its names, it
    // formats none.
    for (int f = 0; f < devices / 100; ++f) {
        const QString number = QString::number(f);
        auto* point = new QTreeWidgetItem({ QLatin1String("Freq ") + number });
        const QString device = QLatin1String("Device ") + number + QLatin1Char('-');
        for (int d = 0; d < 100; ++d)
            point->addChild(new QTreeWidgetItem({ device + QString::number(d) }));
        points.append(point);
    }
    tree->addTopLevelItems(points);
    for (QTreeWidgetItem* point : points)
        point->setExpanded(true);
    layout->addWidget(tree, 1);
    auto* right = new QVBoxLayout;
    auto* edit = new QLineEdit(QStringLiteral("192.168.100.254"), central);
    right->addWidget(edit);
    right->addWidget(new QLabel(QStringLiteral("Equipment Operation Area"), central));
#ifdef BENCH_FLOOR
    auto* logo = new QLabel(central);
    logo->setAlignment(Qt::AlignCenter);
    logo->setPixmap(QPixmap::fromImage(QImage(QStringLiteral(":/LOGO"), "BMP")));
    right->addWidget(logo);
#endif
    right->addStretch();
    layout->addLayout(right, 3);
    window.setCentralWidget(central);
    window.statusBar()->showMessage(QStringLiteral("UserName: admin"));

    app.QuitAfterFirstPaint(&window);
    window.show();
    return app.exec();
}
