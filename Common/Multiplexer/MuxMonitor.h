#pragma once
// The live bit-rate monitor of the two multiplexer tabs. One timer (Timer2, 500 ms) serves
// both: each tab's "Realtime Monitor" page registers its texts and chart, its show handler
// starts the timer for the device selected then, its hide handler stops it. A tick polls
// that device (47 10 for a multiplexer of tree type 2, 47 43 10 for any other type) in the
// background in the name of the page (StartDevicePoll), skips its turn while the page's
// last poll or its own exchange is in flight, and shows the answer on the display of the
// device's kind when it comes, if the monitor still runs for that device.
#include "DEVFRAME/ChartView.h"
#include "Multiplexer/MuxWire.h"
#include "z/requests.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <memory>
#include <optional>

class QLineEdit;
class QLineSeries;
class QTimer;
class QValueAxis;
template <typename T>
class DeviceHeld;

// "BitRate": one series of rates (Mbit/s) over the answered ticks, the bottom axis not
// automatic.
class TBitRateChart : public TChartView {
    Q_OBJECT
public:
    explicit TBitRateChart(QWidget* parent = nullptr);

    QLineSeries* Series = nullptr;
    QValueAxis* BottomAxis = nullptr;
    QValueAxis* LeftAxis = nullptr;

    // Appends a point at the next X (0, 1, 2, ...).
    void AddPoint(double mbps);
    void ClearSeries();
    // X of the last point, -1 when there is none.
    double LastX() const;
};

class TMuxMonitor : public QObject {
    Q_OBJECT
public:
    explicit TMuxMonitor(QObject* parent = nullptr);
    ~TMuxMonitor() override;

    // The controls of one tab's monitor page; `owner` is the tab's sheet, in whose name the
    // polls go and with which the highest rate is held.
    struct Display {
        QPointer<QLineEdit> PrgNum;
        QPointer<QLineEdit> BitRate;
        QPointer<QLineEdit> MaxBitRate;
        QPointer<TBitRateChart> Chart;
        QPointer<QObject> Owner;
    };
    // The multiplexer's page (tree type 2) or the teletext multiplexer's.
    void SetDisplay(bool multiplexer, const Display& display);

    // A monitor page was shown: the highest rate starts again from 0; when `start`, the
    // timer runs for this device (its node type picks the request).
    void PageShown(const Peer& device, int nodeType, bool start);
    // A monitor page was hidden, another device chosen, or the window closes.
    void Stop();
    bool Running() const;

    QTimer* Timer2 = nullptr;
    // The highest rate (kbit/s) the display of the multiplexer's tab (or the teletext
    // multiplexer's) has shown since its monitor page was last shown: a live reading of the
    // device its sheet shows, back to 0 when the sheet shows another.
    float MaxRate(bool multiplexer) const;
    // Reply time-out of a poll; tests shorten it.
    int TimeoutMs = 300;

    void Timer2Timer();

private:
    // A poll's answer (nothing when none came) on the display of the device's kind.
    void ShowSample(bool multiplexer, const std::optional<MonitorSample>& sample);

    Display m_displays[2];
    std::unique_ptr<DeviceHeld<float>> m_maxRates[2];
    // Where the polls go.
    Peer m_device;
    int m_nodeType = 0;
};

// The monitor's three lines: program count, rate now and highest rate since the page was
// shown (rates in kbit/s).
std::array<QString, 3> MonitorTexts(int programCount, int rateKbps, float maxRateKbps);

// The program's one monitor (made on first use, lives with the application).
TMuxMonitor& MuxMonitor();
