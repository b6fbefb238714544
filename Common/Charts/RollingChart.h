#pragma once
// The live rate charts of the multiplexer and gateway pages: each series holds the last 25
// samples; a fresh chart shows 25 points of -100, below the axis, so it starts empty.
//
// The axes follow the points shown, never a device's past: the x axis spans the points of
// the first series, and a series emptied with its page's look (another device is shown,
// TChartView empties every curve) puts both axes back to their ranges as made. So no axis
// range of one device stays on the chart of the next.
class QChart;
class QObject;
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

// How the y axis of a rolling chart ends at the top.
enum class RollingTop {
    Fixed,       // at `top`, whatever the points
    TakesPoints, // at `top`, or higher while a point shown lies above it
};

// A legend-less chart of the series over 0..top, each started blank; the x axis follows
// the points of the first series as they roll.
QChart* MakeRollingChart(std::initializer_list<QLineSeries*> series, double top, RollingTop kind = RollingTop::Fixed);

// The ranges of the value axes of `chart` as they stand now are its look before any device:
// whenever the page of `owner` (the page, or a control inside it) goes back to its not-read
// look, they are put back, as the chart view empties the curves. For a chart whose axes a
// page sets from the readings (the highest rate, the points shown).
void HoldAxesWithLook(QObject* owner, QChart* chart);
