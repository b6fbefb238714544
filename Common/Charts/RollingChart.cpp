/*
 * Rolls live curves to the left as samples arrive and fits the axes to the points shown.
 * RollSeries changes only the series; its change signals run the functions connected by
 * FollowRollingTicks and MakeRollingChart, which set the axis ranges, so callers need not move an
 * axis. HoldAxesWithLook works apart from this: it records ranges and restores them when the page
 * forgets its device.
 */
#include "Charts/RollingChart.h"

#include "platform/gui/ShownDevice.h"

#include <QChart>
#include <QLineSeries>
#include <QPointer>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Room above the highest point when the top follows the points, so a curve does not run
// along the chart's frame.
constexpr double kHeadroom = 1.1;

// The value axes of a chart as made, put back whenever the page forgets its device. It is
// the owner's child, so it goes with the page.
class TAxesAsMade final : public QObject, public HeldForDevice {
public:
    TAxesAsMade(QObject* owner, QChart* chart)
        : QObject(owner)
        , HeldForDevice(owner)
    {
        // Ranges are recorded as they stand now, so this has to run before readings change them.
        // Axes of other kinds are skipped.
        for (QAbstractAxis* axis : chart->axes())
            if (auto* values = qobject_cast<QValueAxis*>(axis))
                m_axes.push_back({ values, values->min(), values->max() });
    }

protected:
    void ForgetDevice() override
    {
        for (const Range& r : m_axes)
            if (r.axis)
                r.axis->setRange(r.min, r.max);
    }

private:
    struct Range {
        // Becomes null when the chart deletes the axis before the owner goes, which ForgetDevice
        // checks.
        QPointer<QValueAxis> axis;
        double min;
        double max;
    };
    std::vector<Range> m_axes;
};
} // namespace

void HoldAxesWithLook(QObject* owner, QChart* chart)
{
    if (owner && chart)
        new TAxesAsMade(owner, chart);
}

void ResetRollingSeries(QLineSeries* series)
{
    // clear() emits pointsRemoved, so an axis that follows the series returns to 0 to 24.
    series->clear();
}

void RollSeries(QLineSeries* series, double y)
{
    const int count = series->count();
    // An empty series takes its first point where the 25th tick of a full one stands.
    const double last = count > 0 ? series->at(count - 1).x() : kRollingChartPoints - 1;
    // The first sample lands at 24 + 1 = 25, and the axis then spans 1 to 25.
    series->append(std::trunc(last + 1), y);
    // count dates from before the append. Samples 1 to 25 stand at x 25 to 49; the 26th, at 50,
    // drops the one at 25.
    if (count + 1 > kRollingChartPoints)
        series->remove(0);
}

void FollowRollingTicks(QValueAxis* axisX, QLineSeries* series)
{
    const auto follow = [series, axisX] {
        const double last = series->count() > 0 ? series->at(series->count() - 1).x() : kRollingChartPoints - 1;
        axisX->setRange(last - (kRollingChartPoints - 1), last);
    };
    // Covers points already in the series, for which no signal will come.
    follow();
    // axisX as context ends the connection when the axis is deleted. pointRemoved is not needed
    // here: dropping the oldest point leaves the newest x unchanged.
    QObject::connect(series, &QLineSeries::pointAdded, axisX, follow);
    QObject::connect(series, &QLineSeries::pointsReplaced, axisX, follow);
    QObject::connect(series, &QLineSeries::pointsRemoved, axisX, follow);
}

QChart* MakeRollingChart(std::initializer_list<QLineSeries*> series, double top, RollingTop kind)
{
    auto* chart = new QChart;
    chart->legend()->hide();
    auto* axisX = new QValueAxis(chart);
    auto* axisY = new QValueAxis(chart);
    axisY->setRange(0, top);
    axisX->setRange(0, kRollingChartPoints - 1);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    for (QLineSeries* s : series) {
        // The chart takes ownership of the series, and both series and axis must be in the chart
        // before attachAxis.
        chart->addSeries(s);
        s->attachAxis(axisX);
        s->attachAxis(axisY);
        ResetRollingSeries(s);
    }
    // An empty list has no first series to follow.
    if (series.size() == 0)
        return chart;

    FollowRollingTicks(axisX, *series.begin());

    if (kind == RollingTop::TakesPoints) {
        // Copied because the initializer list's elements do not outlive the call, while the
        // function below does.
        const std::vector<QLineSeries*> all(series);
        const auto followY = [all, axisY, top] {
            double highest = 0;
            for (const QLineSeries* s : all)
                for (int i = 0; i < s->count(); ++i)
                    highest = std::max(highest, s->at(i).y());
            // With top 10, a highest point of 25 gives 27.5, rounded up to 28; one of 10 or less
            // leaves 10.
            axisY->setRange(0, highest > top ? std::ceil(highest * kHeadroom) : top);
        };
        for (QLineSeries* s : series) {
            QObject::connect(s, &QLineSeries::pointAdded, axisY, followY);
            // Needed so the top comes down again once RollSeries drops the highest point.
            QObject::connect(s, &QLineSeries::pointRemoved, axisY, followY);
            QObject::connect(s, &QLineSeries::pointsReplaced, axisY, followY);
            QObject::connect(s, &QLineSeries::pointsRemoved, axisY, followY);
        }
    }
    return chart;
}
