/*
 * Keeps a chart line at a steady number of points: each new value pushes out the oldest one.
 */
#include "Partial/Mux4Out/RollingChart.h"

#include <QLineSeries>

#include <cmath>

namespace {
constexpr double kBlank = -100;
}

void ResetRollingSeries(QLineSeries* series)
{
    series->clear();
    for (int x = 0; x < kRollingChartPoints; ++x)
        series->append(x, kBlank);
}

void RollSeries(QLineSeries* series, double y)
{
    // Taken before the removal; an empty series gives -1, so its first point lands at x 0.
    const double last = series->count() > 0 ? series->at(series->count() - 1).x() : -1;
    if (series->count() > 0)
        series->remove(0);
    series->append(std::trunc(last + 1), y);
}
