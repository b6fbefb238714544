#pragma once
// The live rate charts of the multiplexer and gateway pages: each series holds the samples
// measured, the last 25 at most, and no point for a tick not measured yet: a fresh chart is
// empty, and the first sample comes in at the right end of an x axis 25 ticks wide.
//
// The axes follow the points shown, never a device's past: the x axis spans the 25 ticks
// that end at the newest point of the first series (0 to 24 while it holds none), and a
// series emptied with its page's look (another device is shown, TChartView empties every
// curve) puts both axes back to their ranges as made. So no axis range of one device stays
// on the chart of the next.
class QChart;
class QObject;
class QColor;
class QLineSeries;
class QValueAxis;

#include <initializer_list>

constexpr int kRollingChartPoints = 25;

// Empties the series: no tick of it is measured.
void ResetRollingSeries(QLineSeries* series);
// Adds (last x + 1, y), at x 25 to an empty series, and drops the oldest point beyond 25. A
// series emptied with its page's look (another device is shown) starts again at the right
// end of the axis, so the curve of the device shown now never runs on from another's.
void RollSeries(QLineSeries* series, double y);

// From now on `axisX` spans the 25 ticks that end at the newest point of `series` (0 to 24
// while it holds none): its curve comes in at the right end and rolls to the left.
void FollowRollingTicks(QValueAxis* axisX, QLineSeries* series);

// How the y axis of a rolling chart ends at the top.
enum class RollingTop {
    Fixed,       // at `top`, whatever the points
    TakesPoints, // at `top`, or higher while a point shown lies above it
};

// A legend-less chart of the series over 0..top, each started empty; the x axis follows
// the points of the first series as they roll.
QChart* MakeRollingChart(std::initializer_list<QLineSeries*> series, double top, RollingTop kind = RollingTop::Fixed);

// The ranges of the value axes of `chart` as they stand now are its look before any device:
// whenever the page of `owner` (the page, or a control inside it) goes back to its not-read
// look, they are put back, as the chart view empties the curves. For a chart whose axes a
// page sets from the readings (the highest rate, the points shown).
void HoldAxesWithLook(QObject* owner, QChart* chart);
