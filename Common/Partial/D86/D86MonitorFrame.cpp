/*
 * Plots the bit rate of one chosen channel as two rolling lines, one step per tick. InitFrame
 * fills the direction list and hands over to cbDirectionChange, which rebuilds the channel list,
 * blanks both lines and records the direction in m_direction. Tick copies the link and the choice
 * into a background poll, whose second function puts the result on the widgets if the choice is
 * still the same. Until InitFrame has filled the lists the channel counts as 0, and a tick finds
 * no entry to show.
 */
#include "Partial/D86/D86MonitorFrame.h"

#include "DEVFRAME/ChartView.h"
#include "Charts/RollingChart.h"

#include "platform/gui/DevicePoll.h"
#include "z/ctrls/Named.h"
#include "z/uitext.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QSignalBlocker>
#include <QValueAxis>
#include <QVBoxLayout>

#include <optional>

namespace {
constexpr double kChartTop = 100;
}

// Both lists stay empty here and are filled by InitFrame. The change signal is connected at the
// end, so nothing done while building runs cbDirectionChange.
TfmD86Monitor::TfmD86Monitor(QWidget* owner)
    : QFrame(owner)
{
    setObjectName(QStringLiteral("fmD86Monitor"));
    Panel1 = Named(new QFrame(this), "Panel1");
    lblDirection = Named(new QLabel(QStringLiteral("Direction"), Panel1), "lblDirection");
    cbDirection = Named(new QComboBox(Panel1), "cbDirection");
    lblCh = Named(new QLabel(QStringLiteral("Channel"), Panel1), "lblCh");
    cbCh = Named(new QComboBox(Panel1), "cbCh");
    lblDirection->setBuddy(cbDirection);
    lblCh->setBuddy(cbCh);
    Label1 = Named(new QLabel(Panel1), "Label1");
    Label2 = Named(new QLabel(Panel1), "Label2");
    auto* top = new QHBoxLayout(Panel1);
    for (QWidget* w : std::initializer_list<QWidget*> { lblDirection, cbDirection, lblCh, cbCh, Label1, Label2 })
        top->addWidget(w);
    top->addStretch();

    Panel2 = Named(new QFrame(this), "Panel2");
    Series1 = Named(new QLineSeries, "Series1");
    Series2 = Named(new QLineSeries, "Series2");
    Series1->setColor(Qt::yellow);
    Series2->setColor(QColor(0, 255, 0));
    QChart* chart = MakeRollingChart({ Series1, Series2 }, kChartTop);
    Chart1 = Named(new TChartView(chart, Panel2), "Chart1");
    (new QVBoxLayout(Panel2))->addWidget(Chart1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2, 1);

    connect(cbDirection, &QComboBox::currentIndexChanged, this, &TfmD86Monitor::cbDirectionChange);
}

void TfmD86Monitor::InitFrame()
{
    {
        // Clearing the list and adding its first item both change the current index. Unblocked,
        // each would run cbDirectionChange half-way through; the call after this block runs it
        // once, on the finished list.
        const QSignalBlocker quiet(cbDirection);
        cbDirection->clear();
        cbDirection->addItem(QStringLiteral("INPUT"), 0);
        cbDirection->addItem(QStringLiteral("OUTPUT"), 1);
        cbDirection->setCurrentIndex(0);
    }
    cbDirectionChange();
}

void TfmD86Monitor::cbDirectionChange()
{
    const int direction = cbDirection->currentData().toInt();
    cbCh->clear();
    if (direction == 0) {
        for (int n = 1; n <= kD86InputsPerCard; ++n)
            cbCh->addItem(QString::asprintf("IN%2.2d", n), n);
    } else if (direction == 1) {
        // The item data counts the card's outputs from 1 across the groups: DA02_CH03 gets 4 x (2
        // - 1) + 3 = 7, and Tick then reads Entry[6].
        for (int i = 1; i <= kD86GroupsPerCard; ++i)
            for (int j = 1; j <= kD86OutputsPerGroup; ++j)
                cbCh->addItem(QString::asprintf("DA%2.2d_CH%2.2d", i, j), D86OutputStatusIndex(i, j) + 1);
    }
    cbCh->setCurrentIndex(cbCh->count() > 0 ? 0 : -1);
    ResetRollingSeries(Series1);
    ResetRollingSeries(Series2);
    Chart1->chart()->setTitle(UiTextTable[UT_RealtimeMonitor]);
    m_direction = direction;
}

void TfmD86Monitor::Tick()
{
    const int channel = cbCh->currentData().toInt();
    const int direction = m_direction;
    const bool output = direction == 1;
    // Both rates start as the gap, so a failed read or a missing entry needs no handling of its
    // own. An output has no total rate, which leaves its first line at the gap.
    struct Point {
        double total = kD86MonitorGap;
        double effective = kD86MonitorGap;
        bool read = false;
    };
    StartDevicePoll(
        this,
        [peer = Link.DevicePeer(), card = Link.CardNo, output, channel, t = ReplyTimeoutMs] {
            Point point;
            // Channels count from 1 and entries from 0. An empty channel list gives channel 0,
            // hence entry -1, which the range test below turns away; the test against Count does
            // the same for an entry the reply does not hold.
            const int entry = channel - 1;
            if (output) {
                D86OutputStatus s;
                if (D86ReadOutputStatus(peer, card, &s, t) && entry >= 0 && entry < s.Count) {
                    // Scaled for the Mbps text and the chart: a device value of 38000 is shown as
                    // 38.
                    point.effective = s.Entry[size_t(entry)].BitRate * 0.001;
                    point.read = true;
                }
            } else {
                D86InputStatus s;
                if (D86ReadInputStatus(peer, card, &s, t) && entry >= 0 && entry < s.Count) {
                    point.total = s.Entry[size_t(entry)].TotalRate * 0.001;
                    point.effective = s.Entry[size_t(entry)].EffectiveRate * 0.001;
                    point.read = true;
                }
            }
            return point;
        },
        [this, channel, direction, output](const Point& p) {
            // A reading of a channel no longer chosen belongs on no line.
            if (direction != m_direction || channel != cbCh->currentData().toInt())
                return;
            if (p.read) {
                if (output) {
                    Label1->setText(QString::asprintf("Effective bit rate:%f Mbps", p.effective));
                } else {
                    Label1->setText(QString::asprintf("Total bit rate:%f Mbps", p.total));
                    Label2->setText(QString::asprintf("Effective bit rate:%f Mbps", p.effective));
                }
            }
            // Both lines advance on a failed read too, with the gap as their point, so they stay
            // in step with each other and with time. The labels keep their last text then.
            RollSeries(Series1, p.total);
            RollSeries(Series2, p.effective);
        });
}
