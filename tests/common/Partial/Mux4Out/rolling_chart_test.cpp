// The live rate charts: a fresh or reset chart shows the 25 blank points at x 0 to 24 and
// its x axis spans them, whatever the chart had rolled to before.
#include "Charts/RollingChart.h"

#include <QChart>
#include <QLineSeries>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <memory>

namespace {

QValueAxis* XAxisOf(QChart* chart)
{
    const auto axes = chart->axes(Qt::Horizontal);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

void ExpectBlankFromZero(QLineSeries* series, QChart* chart)
{
    ASSERT_EQ(series->count(), kRollingChartPoints);
    for (int i = 0; i < kRollingChartPoints; ++i) {
        EXPECT_EQ(series->at(i).x(), i);
        EXPECT_LT(series->at(i).y(), 0) << "a blank point lies below the axis";
    }
    QValueAxis* x = XAxisOf(chart);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->min(), 0);
    EXPECT_EQ(x->max(), kRollingChartPoints - 1);
}

TEST(RollingChart, AResetAfterRollingStartsOverAtZeroWithTheAxisFollowing)
{
    auto* a = new QLineSeries;
    auto* b = new QLineSeries;
    std::unique_ptr<QChart> chart(MakeRollingChart({ a, b }, 100));
    ExpectBlankFromZero(a, chart.get());

    for (int i = 0; i < 40; ++i)
        RollSeries(a, i);
    ASSERT_EQ(a->count(), kRollingChartPoints);
    EXPECT_EQ(a->at(kRollingChartPoints - 1), QPointF(64, 39));
    EXPECT_EQ(XAxisOf(chart.get())->min(), 40);
    EXPECT_EQ(XAxisOf(chart.get())->max(), 64);

    ResetRollingSeries(a);
    ExpectBlankFromZero(a, chart.get());
}

// A page that shows another device empties its chart's series (ChartView.h): the next
// sample starts again from the blank points rather than rolling one lone point along.
TEST(RollingChart, AnEmptiedSeriesRollsOnFromTheBlankPoints)
{
    auto* a = new QLineSeries;
    std::unique_ptr<QChart> chart(MakeRollingChart({ a }, 100));
    for (int i = 0; i < 30; ++i)
        RollSeries(a, i);
    a->clear();
    RollSeries(a, 7);
    RollSeries(a, 8);
    ASSERT_EQ(a->count(), kRollingChartPoints);
    for (int i = 0; i < kRollingChartPoints - 2; ++i)
        EXPECT_LT(a->at(i).y(), 0) << i;
    EXPECT_EQ(a->at(kRollingChartPoints - 2), QPointF(25, 7));
    EXPECT_EQ(a->at(kRollingChartPoints - 1), QPointF(26, 8));
}

} // namespace
