// A live chart on a sheet not shown is laid out when the sheet is brought to the front, at
// the view's size then, and not before.
#include "DEVFRAME/ChartView.h"

#include "support/PostInput.h"

#include <QChart>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QTabWidget>
#include <QValueAxis>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The chart's plot area as the view's first paint after construction finds it.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* viewport, const QChart* chart)
        : m_chart(chart)
    {
        viewport->installEventFilter(this);
    }
    bool Painted() const { return m_painted; }
    QRectF PlotArea() const { return m_plot; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            m_plot = m_chart->plotArea();
        }
        return false;
    }

private:
    const QChart* m_chart;
    bool m_painted = false;
    QRectF m_plot;
};

// A window of two sheets, the chart on the second; the first is in front.
struct ChartOnSecondSheet {
    QWidget window;
    QTabWidget* sheets = new QTabWidget(&window);
    QChart* chart = new QChart;
    QLineSeries* series = new QLineSeries(chart);
    TChartView* view = nullptr;

    ChartOnSecondSheet()
    {
        (new QVBoxLayout(&window))->addWidget(sheets);
        sheets->addTab(new QLabel(QStringLiteral("In")), QStringLiteral("In"));
        auto* sheet = new QWidget;
        view = new TChartView(chart, sheet);
        (new QVBoxLayout(sheet))->addWidget(view);
        sheets->addTab(sheet, QStringLiteral("Monitor"));
        chart->setTitle(QStringLiteral("Realtime Monitor"));
        chart->legend()->setAlignment(Qt::AlignBottom);
        auto* x = new QValueAxis(chart);
        auto* y = new QValueAxis(chart);
        y->setRange(-5, 160);
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        chart->addSeries(series);
        series->setName(QStringLiteral("TOTAL"));
        series->attachAxis(x);
        series->attachAxis(y);
        window.resize(640, 480);
        window.show();
        Settle();
    }

    // The rates of a monitor tick come in.
    void AddRates()
    {
        for (int i = 0; i < 25; ++i)
            series->append(i, 10.0 * i);
        Settle();
    }

    static void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    void ShowSheet(int index)
    {
        PostTabClick(sheets, index);
        ASSERT_TRUE(RunUntil([&] { return sheets->currentIndex() == index; }));
        Settle();
    }

    // The chart fills the view, its plot inside it, its legend below the plot.
    void ExpectLaidOutInView() const
    {
        const QRectF whole(QPointF(0, 0), QSizeF(view->viewport()->size()));
        EXPECT_EQ(chart->geometry().size(), whole.size());
        const QRectF plot = chart->plotArea();
        EXPECT_FALSE(plot.isEmpty());
        EXPECT_TRUE(whole.contains(plot)) << plot.width() << "x" << plot.height();
        const QRectF legend = chart->legend()->geometry();
        EXPECT_FALSE(legend.isEmpty());
        EXPECT_GE(legend.top(), plot.bottom());
    }
};

TEST(ChartView, AChartOnASheetNotShownIsLaidOutOnlyWhenTheSheetIsBroughtToTheFront)
{
    ChartOnSecondSheet w;
    w.AddRates();
    // Nothing measured its labels yet: no plot area.
    EXPECT_TRUE(w.chart->plotArea().isEmpty());

    FirstPaint paint(w.view->viewport(), w.chart);
    w.ShowSheet(1);
    w.ExpectLaidOutInView();
    // It was laid out before it was first painted, so it was painted once, as it stands.
    ASSERT_TRUE(paint.Painted());
    EXPECT_EQ(paint.PlotArea(), w.chart->plotArea());
}

TEST(ChartView, AChartHiddenWhileTheWindowGrewFillsTheViewAgainWhenShown)
{
    ChartOnSecondSheet w;
    w.ShowSheet(1);
    w.ExpectLaidOutInView();
    const QRectF before = w.chart->plotArea();

    w.ShowSheet(0);
    w.window.resize(900, 700);
    w.Settle();
    FirstPaint paint(w.view->viewport(), w.chart);
    w.ShowSheet(1);
    w.ExpectLaidOutInView();
    ASSERT_TRUE(paint.Painted());
    EXPECT_EQ(paint.PlotArea(), w.chart->plotArea());
    EXPECT_GT(w.chart->plotArea().width(), before.width());
    EXPECT_GT(w.chart->plotArea().height(), before.height());
}

TEST(ChartView, AChartShownTakesTheViewsNewSizeAtOnce)
{
    ChartOnSecondSheet w;
    w.ShowSheet(1);
    const QRectF before = w.chart->plotArea();
    w.window.resize(900, 700);
    w.Settle();
    w.ExpectLaidOutInView();
    EXPECT_GT(w.chart->plotArea().width(), before.width());
}

} // namespace
