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
constexpr double kBlank = -100;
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
    // All points at once: one change of the series, not one per point.
    QList<QPointF> blank;
    blank.reserve(kRollingChartPoints);
    for (int x = 0; x < kRollingChartPoints; ++x)
        blank.append(QPointF(x, kBlank));
    series->replace(blank);
}

void RollSeries(QLineSeries* series, double y)
{
    if (series->count() == 0)
        ResetRollingSeries(series);
    const double last = series->count() > 0 ? series->at(series->count() - 1).x() : -1;
    if (series->count() > 0)
        series->remove(0);
    series->append(std::trunc(last + 1), y);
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
        chart->addSeries(s);
        s->attachAxis(axisX);
        s->attachAxis(axisY);
        ResetRollingSeries(s);
    }
    if (series.size() == 0)
        return chart;

    // The x axis spans the points of the first series; emptied, the blank points' span.
    QLineSeries* first = *series.begin();
    const auto followX = [first, axisX] {
        if (first->count() > 0)
            axisX->setRange(first->at(0).x(), first->at(first->count() - 1).x());
        else
            axisX->setRange(0, kRollingChartPoints - 1);
    };
    QObject::connect(first, &QLineSeries::pointAdded, axisX, followX);
    QObject::connect(first, &QLineSeries::pointsReplaced, axisX, followX);
    QObject::connect(first, &QLineSeries::pointsRemoved, axisX, followX);

    if (kind == RollingTop::TakesPoints) {
        const std::vector<QLineSeries*> all(series);
        const auto followY = [all, axisY, top] {
            double highest = 0;
            for (const QLineSeries* s : all)
                for (int i = 0; i < s->count(); ++i)
                    highest = std::max(highest, s->at(i).y());
            axisY->setRange(0, highest > top ? std::ceil(highest * kHeadroom) : top);
        };
        for (QLineSeries* s : series) {
            QObject::connect(s, &QLineSeries::pointAdded, axisY, followY);
            QObject::connect(s, &QLineSeries::pointRemoved, axisY, followY);
            QObject::connect(s, &QLineSeries::pointsReplaced, axisY, followY);
            QObject::connect(s, &QLineSeries::pointsRemoved, axisY, followY);
        }
    }
    return chart;
}
