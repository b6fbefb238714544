/*
 * Polls the selected device every half second and shows program count, current rate, highest rate
 * and a curve. SetDisplay has to come before PageShown, because a tick without a complete display
 * stops the timer. Each tick sends its request in the background, and the answer returns through a
 * callback that checks the page again before ShowSample draws it. Index 0 of both arrays belongs
 * to the multiplexer, index 1 to the teletext multiplexer.
 */
#include "Multiplexer/MuxMonitor.h"

#include "DEVFRAME/RecordExchange.h"
#include "platform/gui/DevicePoll.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/Validators.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QLineSeries>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr int kMultiplexerType = 2;
constexpr int kVisiblePoints = 25;

} // namespace

TBitRateChart::TBitRateChart(QWidget* parent)
    : TChartView(parent)
{
    auto* chart = new QChart();
    chart->setTitle(QStringLiteral("BitRate"));
    chart->legend()->hide();
    Series = Named(new QLineSeries(chart), "Series1");
    Series->setColor(Qt::yellow);
    chart->addSeries(Series);
    BottomAxis = new QValueAxis(chart);
    LeftAxis = new QValueAxis(chart);
    BottomAxis->setRange(0, kVisiblePoints);
    chart->addAxis(BottomAxis, Qt::AlignBottom);
    chart->addAxis(LeftAxis, Qt::AlignLeft);
    // Qt attaches a series only to axes its chart already has, so both addAxis calls and addSeries
    // come first.
    Series->attachAxis(BottomAxis);
    Series->attachAxis(LeftAxis);
    SetChart(chart);
}

void TBitRateChart::AddPoint(double mbps)
{
    // The count before the append is the new X, so the numbering starts again at 0 after
    // ClearSeries.
    Series->append(double(Series->count()), mbps);
}

void TBitRateChart::ClearSeries()
{
    Series->clear();
}

double TBitRateChart::LastX() const
{
    return Series->count() == 0 ? -1 : Series->at(Series->count() - 1).x();
}

TMuxMonitor::TMuxMonitor(QObject* parent)
    : QObject(parent)
{
    Timer2 = Named(new QTimer(this), "Timer2");
    Timer2->setInterval(500);
    connect(Timer2, &QTimer::timeout, this, &TMuxMonitor::Timer2Timer);
}

TMuxMonitor::~TMuxMonitor() = default;

// Registering a page again replaces its holder, and its highest rate starts over from 0.
void TMuxMonitor::SetDisplay(bool multiplexer, const Display& display)
{
    const int i = multiplexer ? 0 : 1;
    m_displays[i] = display;
    m_maxRates[i] = std::make_unique<DeviceHeld<float>>(display.Owner.data(), 0.0f);
}

float TMuxMonitor::MaxRate(bool multiplexer) const
{
    const auto& held = m_maxRates[multiplexer ? 0 : 1];
    return held ? **held : 0.0f;
}

// Stopping first cancels the polls of the earlier device before m_device changes. Both tabs'
// highest rates are reset, not only that of the page shown. With `start` false the device is
// remembered but no tick follows.
void TMuxMonitor::PageShown(const Peer& device, int nodeType, bool start)
{
    Stop();
    for (const auto& held : m_maxRates)
        if (held)
            held->Set(0);
    m_device = device;
    m_nodeType = nodeType;
    if (start)
        Timer2->start();
}

void TMuxMonitor::Stop()
{
    Timer2->stop();
    // A reading still on its way belongs to the page that stopped.
    for (const Display& d : m_displays)
        if (d.Owner)
            CancelDevicePolls(d.Owner);
}

bool TMuxMonitor::Running() const
{
    return Timer2->isActive();
}

void TMuxMonitor::Timer2Timer()
{
    const bool multiplexer = m_nodeType == kMultiplexerType;
    const Display& d = m_displays[multiplexer ? 0 : 1];
    // The QPointers turn null when their controls are destroyed; the timer then stops itself.
    if (!d.Owner || !d.Chart || !d.PrgNum || !d.BitRate || !d.MaxBitRate) {
        Stop();
        return;
    }
    // The poll runs in the background; a tick while the last one (or an exchange the
    // operator started on the page) still waits is skipped.
    struct Sample {
        ExchangeResult result;
        std::vector<uint8_t> reply;
    };
    const Peer device = m_device;
    // Taken at the time of asking, so that the callback can tell whether the sheet has moved to
    // another device meanwhile.
    const ShownDevice shown = ShownDeviceOf(d.Owner);
    StartDevicePoll(
        d.Owner,
        [multiplexer, device, timeout = TimeoutMs] {
            const std::span<const uint8_t> request = multiplexer ? std::span<const uint8_t>(kMuxMonitorCmd)
                                                                 : std::span<const uint8_t>(kTeleTextMonitorCmd);
            // A reading counts only when it echoes the request and reaches the last rate byte.
            Sample s;
            s.reply.resize(kMonitorReplyRoom);
            s.result = Ask(device, request, request, s.reply, timeout, MonitorReplyLength(multiplexer), TraceMode::Off);
            // Cut to the bytes received, or to none after a failure, so the decoder never sees the
            // unused room as data.
            s.reply.resize(s.result ? size_t(s.result.length) : 0);
            return s;
        },
        [this, multiplexer, shown](const Sample& s) {
            // A reading of a device the page no longer shows is not shown.
            const Display& now = m_displays[multiplexer ? 0 : 1];
            // The kind is compared as well as the running state, since the timer may have been
            // started again for the other tab while this answer was on its way.
            if (!Running() || (m_nodeType == kMultiplexerType) != multiplexer || !now.Owner
                || ShownDeviceOf(now.Owner) != shown)
                return;
            ShowSample(multiplexer, s.result ? std::optional<MonitorSample>(DecodeMonitorReply(s.reply, !multiplexer))
                                             : std::nullopt);
        });
}

void TMuxMonitor::ShowSample(bool multiplexer, const std::optional<MonitorSample>& sample)
{
    const Display& d = m_displays[multiplexer ? 0 : 1];
    // The page may have gone while the poll waited.
    if (!d.Owner || !d.Chart || !d.PrgNum || !d.BitRate || !d.MaxBitRate)
        return;
    TBitRateChart* chart = d.Chart;
    // A missed answer wipes the curve and restores the starting axes, while the three texts and
    // the highest rate keep their last values.
    if (!sample) {
        chart->ClearSeries();
        chart->BottomAxis->setRange(-24, 0);
        chart->LeftAxis->setRange(0, 120);
        return;
    }
    const MonitorSample& s = *sample;
    DeviceHeld<float>& max = *m_maxRates[multiplexer ? 0 : 1];
    if (float(s.RateKbps) > *max)
        max.Set(float(s.RateKbps));
    const double mbps = s.RateKbps * 0.001;
    const std::array<QString, 3> texts = MonitorTexts(s.ProgramCount, s.RateKbps, *max);
    d.PrgNum->setText(texts[0]);
    d.BitRate->setText(texts[1]);
    d.MaxBitRate->setText(texts[2]);
    chart->AddPoint(mbps);
    // A rate of 38.5 Mbit/s puts the axis at 28.5 to 48.5, keeping the newest point in the middle;
    // rates up to 3 share the fixed range.
    if (mbps > 3)
        chart->LeftAxis->setRange(mbps - 10, mbps + 10);
    else
        chart->LeftAxis->setRange(-10, 10);
    const double lastX = chart->LastX();
    if (lastX > 1) {
        // The minimum is worked out from the maximum of the previous tick, so it must be set
        // before the maximum moves. With the old maximum at 10 and a new point at 11 the axis runs
        // from -15 to 11.
        chart->BottomAxis->setMin(chart->BottomAxis->max() - kVisiblePoints);
        chart->BottomAxis->setMax(lastX);
    } else {
        chart->BottomAxis->setRange(-24, 0);
    }
}

std::array<QString, 3> MonitorTexts(int programCount, int rateKbps, float maxRateKbps)
{
    return { QStringLiteral("PrgNum:") + QString::number(programCount),
             QStringLiteral("BitRate:") + FloatText(rateKbps * 0.001) + QStringLiteral(" Mbps"),
             QStringLiteral("MaxBitRate:") + FloatText(maxRateKbps * 0.001) + QStringLiteral(" Mbps") };
}

TMuxMonitor& MuxMonitor()
{
    // The application object owns the monitor and deletes it. The QPointer then reads null instead
    // of dangling, and a later call makes a new one.
    static QPointer<TMuxMonitor> monitor;
    if (!monitor)
        monitor = new TMuxMonitor(QCoreApplication::instance());
    return *monitor;
}
