#pragma once
// The live output display that multiplexing and encoding pages embed: program count,
// bit rate, the highest bit rate seen, and a rolling chart of the last 25 rates. The
// page polls its device itself and hands each sample over; the frame keeps no connection.
//
// Every reading is the device's the page shows: the maximum and the chart's samples are
// held for that device, and when the page is put back to its not-read look (another device
// is shown) they are forgotten with it, so one device's highest rate never stands beside
// another's current one.
#include "DEVFRAME/RecordExchange.h"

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

    // The highest rate (kbit/s) this frame received from the device its page shows.
    int32_t MaxRate() const { return *m_maxRate; }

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
    DeviceHeld<int32_t> m_maxRate { this, 0 };
    // Per point: added by an update. Emptied with the chart's series when the page forgets
    // its device.
    DeviceHeld<std::deque<bool>> m_sample { this };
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
// the rate in whole Mbit/s (a chart emptied with the page's look starts again from the 25
// blank points).
void MonitorUpdate(TfmMonitor1Out* frame, int programCount, int rateKbps);
