#pragma once
// The "Monitor" tab of an IP QAM card: a scrolling chart of the bit rate of one IP input
// (total and effective) or one QAM output (effective), one point a second, with the
// current values as text above it.
//
// The card page copies its card link in, calls InitFrame from its wiring and again each
// time the tab is shown, and calls Tick once a second while the tab is shown and the
// device is online.
#include "Partial/D86/D86CardLink.h"
#include "Partial/D86/D86Record.h"

#include <QFrame>

class QChartView;
class QComboBox;
class QLabel;
class QLineSeries;

// What a tick without a usable reply plots: a value below the axis, so the line shows a
// gap instead of a reading the device never gave.
constexpr double kD86MonitorGap = -100;

// Made when "Monitor" is first shown, its look as made is taken into the page's: the rates
// and curve of one device are not shown for the next.
class TfmD86Monitor : public QFrame {
    Q_OBJECT

public:
    explicit TfmD86Monitor(QWidget* owner = nullptr);

    D86CardLink Link;
    int ReplyTimeoutMs = kD86ReplyTimeoutMs;

    // Direction list "INPUT" / "OUTPUT", "INPUT" chosen, then cbDirectionChange.
    void InitFrame();
    // Channel list for the direction, first item chosen; a fresh chart of 25 blank points.
    void cbDirectionChange();
    // One point on each line from the input (05) or output (06) status of the card, read in
    // the background and plotted when it comes, unless another channel was chosen meanwhile.
    void Tick();

    // 0 input, 1 output: the direction of the last change.
    int Direction() const { return m_direction; }

    QFrame* Panel1;
    QLabel* lblDirection;
    QComboBox* cbDirection;
    QLabel* lblCh;
    QComboBox* cbCh;   // item data: input 1..14, or output 1..12 of the card (4 x (i - 1) + j)
    QLabel* Label1;
    QLabel* Label2;
    QFrame* Panel2;
    QChartView* Chart1;
    QLineSeries* Series1;   // total bit rate
    QLineSeries* Series2;   // effective bit rate

private:
    int m_direction = 0;
};
