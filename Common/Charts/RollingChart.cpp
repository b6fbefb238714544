#include "Charts/RollingChart.h"

#include <QChart>
#include <QLineSeries>
#include <QValueAxis>

#include <cmath>

namespace {
constexpr double kBlank = -100;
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

QChart* MakeRollingChart(std::initializer_list<QLineSeries*> series, double top)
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
    if (series.size() > 0) {
        QLineSeries* first = *series.begin();
        const auto follow = [first, axisX] {
            if (first->count() > 0)
                axisX->setRange(first->at(0).x(), first->at(first->count() - 1).x());
        };
        QObject::connect(first, &QLineSeries::pointAdded, axisX, follow);
        QObject::connect(first, &QLineSeries::pointsReplaced, axisX, follow);
    }
    return chart;
}
