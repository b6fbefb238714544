/*
 * Shows a program count, the current and the highest bitrate, and a rolling curve of 25 points.
 * MonitorUpdate drops the oldest point and appends the new rate, then recolours and rescales the
 * chart. Series1 and m_sample run in parallel, entry by entry: the flag tells a received rate from
 * a blank, so both must be changed together. ClearPoints sets both to the blank state, and
 * MonitorUpdate calls it when the series is empty.
 */
#include "Monitor1Out/OutputMonitorFrame.h"

#include "DEVFRAME/ChartView.h"
#include "platform/gui/EditWidth.h"
#include "z/uitext.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>

namespace {
constexpr int kPoints = 25;
// Blanks lie far below zero and count in FitAxes, so after a clear the Y axis starts at -100 until
// 25 updates have pushed them out.
constexpr double kBlankValue = -100;

// value goes through C varargs, so its type must match the text's conversion: the callers pass an
// int for the count and a double for the rates.
QString FormatText(int textId, auto value)
{
    // The formats begin with "%s": the texts carry an empty prefix there.
    return QString::asprintf(UiTextTable[textId].toUtf8().constData(), "", value);
}
}

TfmMonitor1Out::TfmMonitor1Out(QWidget* owner)
    : QFrame(owner)
{
    setObjectName(QStringLiteral("fmMonitor1Out"));
    auto makeEdit = [this](QLineEdit*& edit, const char* name) {
        edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
    };
    makeEdit(edtCurPrgCount, "edtCurPrgCount");
    makeEdit(edtCurStream, "edtCurStream");
    makeEdit(edtMaxStream, "edtMaxStream");
    // A byte of programs and a three-digit rate in Mbit/s.
    SetWidestText(edtCurPrgCount, FormatText(UT_CurrentProgramCountFmt, 255));
    SetWidestText(edtCurStream, FormatText(UT_CurrentBitrateFmt, 999.999));
    SetWidestText(edtMaxStream, FormatText(UT_MaxBitrateFmt, 999.999));

    Series1 = new QLineSeries();
    Series1->setObjectName(QStringLiteral("Series1"));
    auto* chart = new QChart();
    chart->legend()->hide();
    chart->addSeries(Series1);
    m_axisX = new QValueAxis(chart);
    m_axisY = new QValueAxis(chart);
    chart->addAxis(m_axisX, Qt::AlignBottom);
    chart->addAxis(m_axisY, Qt::AlignLeft);
    // attachAxis works only once the series and the axis both belong to the chart, hence after
    // addSeries and addAxis.
    Series1->attachAxis(m_axisX);
    Series1->attachAxis(m_axisY);
    Chart1 = new TChartView(chart, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));

    Panel2 = new QLabel(QStringLiteral("Mbps"), this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel3 = new QLabel(QStringLiteral("Seconds"), this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setAlignment(Qt::AlignHCenter);

    auto* layout = new QGridLayout(this);
    layout->addWidget(edtCurPrgCount, 0, 0, 1, 2);
    layout->addWidget(edtCurStream, 1, 0, 1, 2);
    layout->addWidget(edtMaxStream, 2, 0, 1, 2);
    layout->addWidget(Panel2, 3, 0, Qt::AlignTop);
    layout->addWidget(Chart1, 3, 1);
    layout->addWidget(Panel3, 4, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(3, 1);
}

void TfmMonitor1Out::ColourPoints()
{
    // Configurations are kept by point index, and an update shifts the points by one, so they are
    // rebuilt from the flags; blanks keep the series colour.
    Series1->clearPointsConfiguration();
    const std::deque<bool>& sample = *m_sample;
    for (size_t i = 0; i < sample.size(); ++i)
        if (sample[i])
            Series1->setPointConfiguration(int(i), QXYSeries::PointConfiguration::Color, QColor(Qt::yellow));
}

void TfmMonitor1Out::FitAxes()
{
    const QList<QPointF> points = Series1->points();
    if (points.isEmpty())
        return;
    const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                                 [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    m_axisX->setRange(points.front().x(), points.back().x());
    // A flat curve still gets a height of 1: all points at 38 give 38 to 39, all blanks -100 to
    // -99.
    m_axisY->setRange(low->y(), std::max(high->y(), low->y() + 1));
}

void MonitorInit(TfmMonitor1Out* frame)
{
    frame->Chart1->chart()->setTitle(UiTextTable[UT_RealtimeMonitor]);
    // The edits have no labels: their texts carry the captions, so the names say them.
    frame->edtCurPrgCount->setAccessibleName(LangText("当前节目数", "Current Program Count"));
    frame->edtCurStream->setAccessibleName(LangText("当前码率", "Current Bitrate"));
    frame->edtMaxStream->setAccessibleName(LangText("最大码率", "Max Bitrate"));
    frame->edtCurPrgCount->clear();
    frame->edtCurStream->clear();
    frame->edtMaxStream->clear();
}

void TfmMonitor1Out::ClearPoints()
{
    QList<QPointF> blank;
    for (int x = 0; x < kPoints; ++x)
        blank.append(QPointF(x, kBlankValue));
    Series1->replace(blank);
    m_sample.Edit().assign(kPoints, false);
    ColourPoints();
}

void MonitorClear(TfmMonitor1Out* frame)
{
    frame->ClearPoints();
    frame->FitAxes();
}

void MonitorClearOnScale(TfmMonitor1Out* frame, double low, double high)
{
    // The fixed scale holds until the next MonitorUpdate, which fits the axes again.
    frame->ClearPoints();
    frame->m_axisX->setRange(0, kPoints - 1);
    frame->m_axisY->setRange(low, high);
}

void MonitorUpdate(TfmMonitor1Out* frame, int programCount, int rateKbps)
{
    // Raised before the texts are set, so a new peak shows at once.
    if (rateKbps > *frame->m_maxRate)
        frame->m_maxRate.Set(rateKbps);
    frame->edtCurPrgCount->setText(FormatText(UT_CurrentProgramCountFmt, programCount));
    frame->edtCurStream->setText(FormatText(UT_CurrentBitrateFmt, rateKbps * 0.001));
    frame->edtMaxStream->setText(FormatText(UT_MaxBitrateFmt, *frame->m_maxRate * 0.001));

    QLineSeries* series = frame->Series1;
    // The curve of the device shown before went with the page's look: this device's starts
    // from the blank points.
    if (series->count() == 0)
        frame->ClearPoints();
    std::deque<bool>& sample = frame->m_sample.Edit();
    series->remove(0);
    sample.pop_front();
    // The X values keep growing: after a clear they are 0 to 24, and the first update leaves 1 to
    // 25.
    const double x = series->count() > 0 ? series->at(series->count() - 1).x() + 1 : 0;
    // Integer division plots whole Mbit/s: 38750 becomes 38, while the edit gets 38.75.
    series->append(x, rateKbps / 1000);
    sample.push_back(true);
    frame->ColourPoints();
    frame->FitAxes();
}
