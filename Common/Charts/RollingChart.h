#pragma once
// The live rate charts of the multiplexer and gateway pages: each series holds the last 25
// samples; a fresh chart shows 25 points of -100, below the axis, so it starts empty.
class QChart;
class QColor;
class QLineSeries;

#include <initializer_list>

constexpr int kRollingChartPoints = 25;

// Empties the series and puts the 25 blank points at x 0 to 24.
void ResetRollingSeries(QLineSeries* series);
// Drops the first point and adds (last x + 1, y). A series emptied with its page's look
// (another device is shown) starts again from the 25 blank points, so the curve of the
// device shown now never runs on from another's.
void RollSeries(QLineSeries* series, double y);

// A legend-less chart of the series over 0..top, each started blank; the x axis follows
// the points of the first series as they roll.
QChart* MakeRollingChart(std::initializer_list<QLineSeries*> series, double top);
