/*
 * Runs the page of a four-channel encoder for both twins: it reads the device into held values,
 * shows them, writes the edited ones back and draws the live bit rates. A Get fills the held block
 * and the side values (ASI choice, null-packet filter, gains), and a Set is refused until a block
 * has been read from the device shown. Edits are made on a copy, which replaces the held block
 * only after the device took it. The exchanges work on captured copies, and their results reach
 * the controls afterwards. InitFrame has to run before values are shown, as it creates the sliders
 * and the address edits.
 */
#include "Partial/D71/D71Frame.h"

#include "DEVFRAME/ChartView.h"
#include "H264Encoder/H264EncoderPage.h"
#include "DEVFRAME/WriteSequence.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Number of points each curve keeps; every new value pushes out the oldest one.
constexpr int kChartPoints = 25;
constexpr double kHiddenPoint = -100;  // below the axis: not seen
constexpr double kAxisMin = -5;
constexpr double kAxisMaxAtStart = 160;
constexpr double kAxisMaxShown = 70;
// The monitor delivers kbit/s and the page shows Mbit/s: 12345 becomes 12.345.
constexpr double kMbpsPerKbps = 0.001;

} // namespace

const D71Twin& D71TwinOf(uint8_t type)
{
    return H264TwinOf(kD71Twins, type);
}

// Builds the widgets without captions, which InitFrame supplies. The controls for filter and gain
// exist on both twins and are only hidden where the device has no such values, so code may touch
// them without asking for the type.
TfmD71::TfmD71(QWidget* owner, const D71Twin& twin)
    : TfmDev(owner)
    , m_twin(twin)
{
    setObjectName(QLatin1String(twin.ObjectName));
    DevType = twin.Type;

    AddGeneralTab(this);
    lblAsiNumber = Named(new QLabel(QStringLiteral("ASI Out"), tabCommon), "lblAsiNumber");
    cbAsiNumber = Named(new QComboBox(tabCommon), "cbAsiNumber");
    lblAsiNumber->setBuddy(cbAsiNumber);
    chkFilterNullPkt = Named(new QCheckBox(tabCommon), "chkFilterNullPkt");
    lblAudio_gain = Named(new QLabel(tabCommon), "lblAudio_gain");
    pnlAudio_gain = SliderPanel(tabCommon, "pnlAudio_gain");
    auto* common = new QGridLayout(tabCommon);
    common->addWidget(lblAsiNumber, 0, 0);
    common->addWidget(cbAsiNumber, 0, 1);
    common->addWidget(chkFilterNullPkt, 1, 0, 1, 2);
    common->addWidget(lblAudio_gain, 2, 0);
    common->addWidget(pnlAudio_gain, 2, 1);
    common->setRowStretch(3, 1);
    for (QWidget* control : std::initializer_list<QWidget*> { chkFilterNullPkt, lblAudio_gain, pnlAudio_gain })
        control->setVisible(twin.SideValuesOnGeneralTab);

    AddChannelTabs(D71ChTwinOf(twin.Type));

    tabMonitor = Named(new QWidget, "tabMonitor");
    pgc->addTab(tabMonitor, QString());
    auto* top = Named(new QWidget(tabMonitor), "pnlRates");
    auto* rates = new QHBoxLayout(top);
    // Addresses of the members, so that one loop can both create the labels and store them.
    QLabel** labels[] = { &lblCh1, &lblCh2, &lblCh3, &lblCh4, &lblTotal };
    const char* names[] = { "lblCh1", "lblCh2", "lblCh3", "lblCh4", "lblTotal" };
    for (size_t i = 0; i < std::size(labels); ++i) {
        *labels[i] = Named(new QLabel(top), names[i]);
        rates->addWidget(*labels[i]);
    }
    auto* chart = new QChart();
    chart->setBackgroundBrush(QColor(Qt::lightGray));
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* axisX = new QValueAxis(chart);
    AxisLeft = new QValueAxis(chart);
    AxisLeft->setRange(kAxisMin, kAxisMaxAtStart);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(AxisLeft, Qt::AlignLeft);
    // Channel 1 red, 2 light yellow, 3 light cyan, 4 light violet, the fifth white.
    const QColor colours[] = { QColor(255, 0, 0), QColor(255, 255, 128), QColor(128, 255, 255),
                               QColor(255, 128, 192), QColor(255, 255, 255) };
    // The colours are taken by index, so there must be at least kD71MonitorValues of them. A
    // series has to be added to the chart before an axis can be attached to it.
    for (int i = 0; i < kD71MonitorValues; ++i) {
        Series[size_t(i)] = new QLineSeries(chart);
        Series[size_t(i)]->setObjectName(QStringLiteral("Series") + QString::number(i + 1));
        Series[size_t(i)]->setColor(colours[i]);
        chart->addSeries(Series[size_t(i)]);
        Series[size_t(i)]->attachAxis(axisX);
        Series[size_t(i)]->attachAxis(AxisLeft);
    }
    Chart1 = Named(new TChartView(chart, tabMonitor), "Chart1");
    Chart1->setAccessibleName(QStringLiteral("Realtime Monitor"));
    auto* monitor = new QVBoxLayout(tabMonitor);
    monitor->addWidget(top);
    monitor->addWidget(Chart1, 1);

    AddGetSetBar(this);
}

std::array<QLabel*, kD71MonitorValues> TfmD71::RateLabels() const
{
    return { lblCh1, lblCh2, lblCh3, lblCh4, lblTotal };
}

// Fills lists and captions and makes the sliders. The general gain slider is made only for the
// twin with side values on the general tab; on the other it stays null, which is why its users
// test it.
void TfmD71::InitFrame()
{
    NameEncoderTabs();
    for (int i = 0; i < kH264Channels; ++i)
        Series[size_t(i)]->setName(UiTextTable[kH264ChannelCaptions[i]]);
    Series[4]->setName(UiTextTable[m_twin.FifthSeries]);
    for (TfmD71Ch* channel : Channels())
        channel->InitPage();

    // The general tab is hidden on 0x71, so the first channel is brought to the front there
    // instead.
    pgc->setTabVisible(pgc->indexOf(tabCommon), m_twin.SideValuesOnGeneralTab);
    pgc->setCurrentWidget(m_twin.SideValuesOnGeneralTab ? tabCommon : tabCH[0]);

    FillAndChooseFirst(cbAsiNumber, kD71AsiNumbers);
    btnGet->setText(UiTextTable[UT_Get]);
    btnSet->setText(UiTextTable[UT_Set]);
    Chart1->chart()->setTitle(UiTextTable[UT_RealtimeMonitor]);

    if (m_twin.SideValuesOnGeneralTab) {
        chkFilterNullPkt->setText(QStringLiteral("Filter Null Pkt"));
        lblAudio_gain->setText(QStringLiteral("Audio Gain"));
        scbAudio_gain = MakeSlider(pnlAudio_gain, "scbAudio_gain", kD71GainMin, kD71GainMax, lblAudio_gain);
    }
}

// Writes nothing: it only reads the device into the page again.
void TfmD71::FactorySetting() { btnGetClick(); }

void TfmD71::SetImages(const TImageList* images)
{
    if (!images)
        return;
    for (TfmD71Ch* channel : Channels())
        channel->SetChannelPageImages(*images);
    // A list too short for an index leaves that tab's icon as it was; 13 needs at least 14 images,
    // 14 needs 15.
    for (int i = 0; i < pgc->count(); ++i) {
        const int image = pgc->widget(i) == tabMonitor ? 14 : 13;
        if (image < images->size())
            pgc->setTabIcon(i, (*images)[image]);
    }
}

// Fills every curve with 25 points, x from 0 to 24, at a height below the axis. The curves thus
// have their full length from the start, and real values move in from the right one at a time.
void TfmD71::tabMonitorShow()
{
    for (QLineSeries* series : Series) {
        series->clear();
        for (int x = 0; x < kChartPoints; ++x)
            series->append(x, kHiddenPoint);
    }
    AxisLeft->setMax(kAxisMaxShown);
}

// Asks the device only while the monitor tab is in front. The peer and the type are copied into
// the first function, which touches no member of the page; only the second one draws.
void TfmD71::MonitorTick()
{
    if (pgc->currentWidget() != tabMonitor)
        return;
    StartDevicePoll(
        this,
        [peer = DevicePeer(), type = m_twin.Type] {
            D71Rates rates {};
            // A failed read may have filled part of the array, so it is cleared as a whole and the
            // curves show 0 for that tick.
            if (!D71ReadMonitor(peer, type, &rates))
                rates = {};
            return rates;
        },
        [this](const D71Rates& rates) { ShowRates(rates); });
}

// Moves each curve on by one point. All the curves share one x, taken from the first, so they must
// be cleared and filled together. After a fresh start the last x is 24: the new point gets 25, the
// point at 0 goes, and 25 points remain.
void TfmD71::ShowRates(const D71Rates& rates)
{
    // The curves went with the device they showed: the chart starts afresh.
    if (Series[0]->count() == 0)
        tabMonitorShow();
    const double x = Series[0]->count() > 0 ? int(Series[0]->at(Series[0]->count() - 1).x() + 1) : 0;
    const auto labels = RateLabels();
    for (int i = 0; i < kD71MonitorValues; ++i) {
        QLineSeries* series = Series[size_t(i)];
        if (series->count() > 0)
            series->remove(0);
        const double mbps = rates[size_t(i)] * kMbpsPerKbps;
        series->append(x, mbps);
        const QString caption = i < kH264Channels ? UiTextTable[kH264ChannelCaptions[i]] + QLatin1Char(' ')
                                                  : UiTextTable[m_twin.FifthSeries];
        // Fifteen significant digits hide the rounding tail of the multiplication, so 12345 kbit/s
        // reads 12.345 and not a longer fraction.
        labels[size_t(i)]->setText(caption + QString::number(mbps, 'g', 15) + QStringLiteral("Mbps"));
    }
}

// Collects everything in one device call and touches the page only after it returns. The 0x71 is
// asked for its four gains and then the block, the 0x73 for the block and then its side values. If
// the block did not come, the page and the held values stay as they were, even when some gains had
// arrived.
void TfmD71::btnGetClick()
{
    struct Read {
        std::array<ExchangeResult, kH264Channels> Gains {};
        std::array<int32_t, kH264Channels> GainValues {};
        ExchangeResult Block;
        D71Params Params {};
        ExchangeResult Asi, Filter, Gain;
        int32_t AsiValue = 0, FilterValue = 0, GainValue = 0;
        bool Silent = false;  // a read got no reply at all; the reads after it were not asked
    };
    const bool general = m_twin.SideValuesOnGeneralTab;
    // Taken before the exchange, so the block is held under the device that was asked.
    const ShownDevice device = ShownDeviceOf(this);
    const Read read = DeviceCall(this, [selected = SelectedPeer(DevIp), peer = DevicePeer(), type = m_twin.Type,
                                        general] {
        // The reads stop at the first one the device does not answer at all: the later
        // ones are not asked and keep what the page showed.
        Read r;
        if (!general)
            for (int c = 0; c < kH264Channels; ++c) {
                r.Gains[size_t(c)] = D71ReadChannelGain(selected, uint8_t(c + 1), &r.GainValues[size_t(c)]);
                // Only total silence ends the reads. A gain that failed in another way is noted in
                // its own result, and the next channel is still asked.
                if (NothingCame(r.Gains[size_t(c)])) {
                    r.Silent = true;
                    return r;
                }
            }
        r.Block = D71ReadParams(selected, type, &r.Params);
        // A failed block needs no Silent mark, because the caller reports it by itself; the 0x71
        // has nothing left to read here.
        if (!r.Block || !general)
            return r;
        r.Asi = D73ReadByte(peer, kD73CmdGetAsi, &r.AsiValue);
        r.Silent = NothingCame(r.Asi);
        if (!r.Silent) {
            r.Filter = D73ReadByte(peer, kD73CmdGetFilter, &r.FilterValue);
            r.Silent = NothingCame(r.Filter);
        }
        if (!r.Silent) {
            r.Gain = D73ReadGain(peer, &r.GainValue);
            r.Silent = NothingCame(r.Gain);
        }
        return r;
    });
    // Comes before any held value is changed, so a failed Get cannot leave the page half updated.
    if (!read.Block) {
        ShowOperationFailed(this);
        return;
    }
    // From here on a Set is possible: btnSetClick requires this block to have been read.
    m_params.TakeRead(read.Params, device);
    // A side value not asked keeps what the page knew of it.
    const auto take = [](DeviceHeld<D71SideValue>& side, const ExchangeResult& result, int32_t value) {
        if (result.status == ExchangeStatus::NotSent)
            return;
        // A read that was tried and failed clears Known but leaves the old value, which the
        // control goes on showing.
        side.Edit().Known = bool(result);
        if (result)
            side.Edit().Value = value;
    };
    const auto channels = Channels();
    if (general) {
        take(m_asi, read.Asi, read.AsiValue);
        take(m_filter, read.Filter, read.FilterValue);
        take(m_gain, read.Gain, read.GainValue);
    } else {
        for (int c = 0; c < kH264Channels; ++c) {
            // A failed gain read leaves the channel's earlier gain in place and only marks it as
            // not known.
            if (read.Gains[size_t(c)])
                channels[size_t(c)]->AudioGain.Set(read.GainValues[size_t(c)]);
            m_gains.Edit()[size_t(c)].Known = bool(read.Gains[size_t(c)]);
        }
    }
    // Must stand between storing the values and reading the sliders back: the sliders get their
    // new positions here, and those positions become the values a later Set compares with.
    RecordToControls();
    // A later Set compares the sliders with what they show now.
    if (scbAudio_gain)
        m_gain.Edit().Value = scbAudio_gain->GetPosition();
    for (int c = 0; c < kH264Channels; ++c)
        if (const TExtrScrollBar* slider = channels[size_t(c)]->scbAudio_gain)
            m_gains.Edit()[size_t(c)].Value = slider->GetPosition();
    // The block came, but the device fell silent before the side values were all read.
    if (read.Silent)
        ShowOperationFailed(this);
}

void TfmD71::RecordToControls()
{
    RecordsToChannels(Channels(), m_params.Ch);
    // Shown on both twins; on 0x71 it is the choice the page itself remembered, as no read there
    // supplies it.
    ShowCode(cbAsiNumber, m_asi->Value);
    if (m_twin.SideValuesOnGeneralTab) {
        // Any value other than 0 ticks the box.
        SetCheckedSilently(chkFilterNullPkt, m_filter->Value != 0);
        if (scbAudio_gain)
            scbAudio_gain->SetPosition(m_gain->Value);
    }
}

// On false, *params is untouched, although a channel may already have written into the local copy.
bool TfmD71::ControlsToRecord(D71Params* params)
{
    // The controls applied onto a copy of the block held, which changes only when the
    // device took the write.
    D71Params p = m_params;
    if (!ChannelsToRecords(Channels(), p.Ch))
        return false;
    *params = p;
    return true;
}

// The 0x71 sends the block and then the gains, the 0x73 its side values and then the block. Both
// gather all values from the controls first, because the functions handed to DeviceCall work on
// copies only. A missing read or a refused text ends the Set before anything is sent.
void TfmD71::btnSetClick()
{
    // The block carries spare bytes and codes no control may change: only this device's.
    D71Params params {};
    if (!RequireRead(this, m_params) || !ControlsToRecord(&params))
        return;
    const int asi = ChosenCode(cbAsiNumber, m_asi->Value);
    if (!m_twin.SideValuesOnGeneralTab) {
        // The 0x71 keeps its ASI choice in the page only.
        m_asi.Edit().Value = asi;
        std::array<bool, kH264Channels> writeGain {};
        std::array<int32_t, kH264Channels> gains {};
        const auto channels = Channels();
        for (int c = 0; c < kH264Channels; ++c) {
            // Taken from the slider; a gain goes into the write only when WorthWriting accepts it
            // against the value kept at the last Get.
            gains[size_t(c)] = channels[size_t(c)]->GainShown();
            writeGain[size_t(c)] = (*m_gains)[size_t(c)].WorthWriting(gains[size_t(c)]);
        }
        const WriteOutcome outcome = DeviceCall(this, [peer = SelectedPeer(DevIp), params, writeGain, gains] {
            WriteSteps writes;
            writes.Add([&] { return D71WriteParams(peer, kD71Type, params); });
            // The steps run only in Run, after this loop has ended, so c is captured by value; by
            // reference every step would refer to a variable that is gone. The peer, the block and
            // the gains outlive Run and may be referenced.
            for (int c = 0; c < kH264Channels; ++c)
                if (writeGain[size_t(c)])
                    writes.Add([&, c] { return D71WriteChannelGain(peer, uint8_t(c + 1), gains[size_t(c)]); });
            return writes.Run();
        });
        // The block goes first, then each gain due: the page holds each as written only
        // once the device took it.
        int step = 0;
        if (step++ < outcome.Done)
            m_params.TakeEdited(params);
        // Walks the steps in the order they were added. A gain that was not due must not advance
        // step, and the order of the && sees to that. With gains due for channels 1, 3 and 4 and
        // Done at 3, the block and the gains of channels 1 and 3 are taken, while channel 4 keeps
        // its old value.
        for (int c = 0; c < kH264Channels; ++c)
            if (writeGain[size_t(c)] && step++ < outcome.Done)
                channels[size_t(c)]->AudioGain.Set(gains[size_t(c)]);
        // A channel's gain left out for want of its read is said once the block went.
        const bool gainLeftOut = std::find(writeGain.begin(), writeGain.end(), false) != writeGain.end();
        if (ReportWrites(this, QStringLiteral("Set"), outcome) && gainLeftOut)
            SayReadTheDeviceFirst(this);
        return;
    }

    const int filter = chkFilterNullPkt->isChecked() ? 1 : 0;
    // The slider's position, or the held gain if there is no slider.
    const int gain = scbAudio_gain ? scbAudio_gain->GetPosition() : m_gain->Value;
    // A side value whose read failed and that the operator left alone is not written.
    const bool writeAsi = m_asi->WorthWriting(asi);
    // A filter value that was read is written every time. An unread one is written only if the box
    // differs from what the held value shows, compared as on or off: a held 2 and a ticked box
    // count as equal.
    const bool writeFilter = m_filter->Known || (filter != 0) != (m_filter->Value != 0);
    const bool writeGain = m_gain->WorthWriting(gain);
    const WriteOutcome outcome = DeviceCall(this, [selected = SelectedPeer(DevIp), peer = DevicePeer(), params, asi,
                                                   filter, gain, writeAsi, writeFilter, writeGain] {
        // The steps refer to the copies captured by the enclosing function, which live until Run
        // has returned.
        WriteSteps writes;
        if (writeAsi)
            writes.Add([&] { return D73WriteByte(peer, kD73CmdSetAsi, uint8_t(asi)); });
        if (writeFilter)
            writes.Add([&] { return D73WriteByte(peer, kD73CmdSetFilter, uint8_t(filter)); });
        if (writeGain)
            writes.Add([&] { return D73WriteGain(peer, gain); });
        // Added without a condition, so a Set sends the block even when no side value is due.
        writes.Add([&] { return D71WriteParams(selected, kD73Type, params); });
        return writes.Run();
    });
    // The block goes last: the page holds it as written only once the device took it.
    if (outcome.Ok())
        m_params.TakeEdited(params);
    // A side value left out for want of its read is said once the block went.
    if (ReportWrites(this, QStringLiteral("Set"), outcome) && !(writeAsi && writeFilter && writeGain))
        SayReadTheDeviceFirst(this);
}
