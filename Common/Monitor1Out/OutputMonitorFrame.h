#pragma once
// The live output display that multiplexing and encoding pages embed: program count,
// bit rate, the highest bit rate seen, and a rolling chart of the last 25 rates. The
// page polls its device itself and hands each sample over; the frame keeps no connection.
#include <QFrame>
#include <cstdint>
#include <deque>

class QChart;
class QChartView;
class QLabel;
class QLineEdit;
class QLineSeries;
class QValueAxis;

class TfmMonitor1Out : public QFrame {
    Q_OBJECT
public:
    explicit TfmMonitor1Out(QWidget* owner = nullptr);

    // The highest rate (kbit/s) any monitor frame of the program has received; shared by
    // all of them and kept for the whole run.
    static int32_t& MaxRate();

    QLineEdit* edtCurPrgCount = nullptr;
    QLineEdit* edtCurStream = nullptr;
    QLineEdit* edtMaxStream = nullptr;
    QChartView* Chart1 = nullptr;
    QLineSeries* Series1 = nullptr;
    QLabel* Panel2 = nullptr;  // "Mbps"
    QLabel* Panel3 = nullptr;  // "Seconds"

private:
    friend void MonitorClear(TfmMonitor1Out* frame);
    friend void MonitorClearOnScale(TfmMonitor1Out* frame, double low, double high);
    void ClearPoints();
    friend void MonitorUpdate(TfmMonitor1Out* frame, int programCount, int rateKbps);
    // Points added by an update are yellow; the blank points keep the series' colour.
    void ColourPoints();
    void FitAxes();

    QValueAxis* m_axisX = nullptr;
    QValueAxis* m_axisY = nullptr;
    std::deque<bool> m_sample;  // per point: added by an update
};

// Title "Realtime Monitor", the three edits empty.
void MonitorInit(TfmMonitor1Out* frame);
// 25 blank points (value -100) at x 0 to 24.
void MonitorClear(TfmMonitor1Out* frame);
// The same blank points on a fixed scale of rates, low to high, until the samples set their
// own: the axes are set once, and not at all when they stand there already (each change
// lays the chart's axis texts out again).
void MonitorClearOnScale(TfmMonitor1Out* frame, double low, double high);
// One sample: the maximum, the three edits, and the chart rolls on by one point holding
// the rate in whole Mbit/s.
void MonitorUpdate(TfmMonitor1Out* frame, int programCount, int rateKbps);
