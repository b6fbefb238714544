// The live rate charts: a series holds the samples measured and no point for a tick not
// measured yet; the x axis spans the 25 ticks that end at the newest sample, 0 to 24 while
// there is none, whatever the chart had rolled to before.
#include "Charts/RollingChart.h"

#include <QChart>
#include <QLineSeries>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

std::pair<double, double> RangeOf(QChart* chart, Qt::Orientation orientation)
{
    const auto axes = chart->axes(orientation);
    const auto* axis = axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
    return axis ? std::pair(axis->min(), axis->max()) : std::pair(-1.0, -1.0);
}

// Every tick of a chart's series: rolled samples in their order, at consecutive ticks, the
// newest at the axis's right end, and no point more.
void ExpectSamples(QLineSeries* series, QChart* chart, const std::vector<double>& samples)
{
    ASSERT_EQ(series->count(), int(samples.size()));
    for (int i = 0; i < series->count(); ++i)
        EXPECT_EQ(series->at(i).y(), samples[size_t(i)]) << i;
    const auto [min, max] = RangeOf(chart, Qt::Horizontal);
    EXPECT_EQ(max - min, kRollingChartPoints - 1);
    if (series->count() == 0) {
        EXPECT_EQ(min, 0);
        return;
    }
    EXPECT_EQ(series->at(series->count() - 1).x(), max) << "the newest sample stands at the right end";
    for (int i = 1; i < series->count(); ++i)
        EXPECT_EQ(series->at(i).x(), series->at(i - 1).x() + 1) << i;
}

TEST(RollingChart, ASeriesHoldsOnlyTheSamplesMeasuredAndRollsThemInFromTheRight)
{
    auto* a = new QLineSeries;
    auto* b = new QLineSeries;
    std::unique_ptr<QChart> chart(MakeRollingChart({ a, b }, 100));
    ExpectSamples(a, chart.get(), {});
    EXPECT_EQ(b->count(), 0);

    RollSeries(a, 7);
    ExpectSamples(a, chart.get(), { 7 });
    RollSeries(a, 8);
    ExpectSamples(a, chart.get(), { 7, 8 });

    std::vector<double> last;
    for (int i = 0; i < 40; ++i)
        RollSeries(a, i);
    for (int i = 40 - kRollingChartPoints; i < 40; ++i)
        last.push_back(i);
    ExpectSamples(a, chart.get(), last);
    EXPECT_EQ(a->at(kRollingChartPoints - 1), QPointF(66, 39));

    ResetRollingSeries(a);
    ExpectSamples(a, chart.get(), {});
}

// A page that shows another device empties its chart's series (ChartView.h): the next
// sample comes in at the right end alone, with no point before it.
TEST(RollingChart, AnEmptiedSeriesStartsAgainWithItsNextSampleAlone)
{
    auto* a = new QLineSeries;
    std::unique_ptr<QChart> chart(MakeRollingChart({ a }, 100, RollingTop::TakesPoints));
    for (int i = 0; i < 30; ++i)
        RollSeries(a, 200 + i);
    EXPECT_GT(RangeOf(chart.get(), Qt::Vertical).second, 229);
    a->clear();
    EXPECT_EQ(RangeOf(chart.get(), Qt::Horizontal), std::pair(0.0, double(kRollingChartPoints - 1)));
    EXPECT_EQ(RangeOf(chart.get(), Qt::Vertical), std::pair(0.0, 100.0));
    RollSeries(a, 7);
    RollSeries(a, 8);
    ExpectSamples(a, chart.get(), { 7, 8 });
}

} // namespace
