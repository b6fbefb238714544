/*
 * Draws gateway rates as curves that slide sideways. ShowBlank fills the series with placeholder
 * points and sets the window length; after that AddRates steps the shared counter, AddPoint trades
 * one old point for a new one in a series, and ShowLabels rebuilds the bottom axis from series 0.
 * InitChart has to run before the first AddRates: on an empty series AddPoint has nothing to drop
 * at first, and the window would then stay one point long.
 */
#include "Gateway/GatewayRateChart.h"

#include "z/uitext.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QValueAxis>

namespace {

// Total, then channels 1 to 12.
constexpr QRgb kSeriesColours[kGatewayChartSeries] = {
    qRgb(255, 0, 0),   qRgb(0, 128, 0),   qRgb(0, 0, 255),   qRgb(0, 255, 255), qRgb(255, 0, 255),
    qRgb(255, 255, 0), qRgb(0, 0, 0),     qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(0, 0, 128),
    qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
};
constexpr double kAxisMin = -5;
constexpr double kKbitPerMbit = 0.001;

} // namespace

TGatewayRateChart::TGatewayRateChart(QWidget* parent, double axisMax)
    : TChartView(new QChart, parent)
{
    setObjectName(QStringLiteral("Chart1"));
    QChart* c = chart();
    m_axisX = new QCategoryAxis(c);
    m_axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_axisY = new QValueAxis(c);
    m_axisY->setRange(kAxisMin, axisMax);
    c->addAxis(m_axisX, Qt::AlignBottom);
    c->addAxis(m_axisY, Qt::AlignLeft);
    c->legend()->setAlignment(Qt::AlignBottom);
    // The axes are already in the chart here, and a series has to be added before it can be
    // attached to them.
    for (int s = 0; s < kGatewayChartSeries; ++s) {
        auto* series = new QLineSeries(c);
        series->setObjectName(QStringLiteral("Series") + QString::number(s + 1));
        c->addSeries(series);
        series->attachAxis(m_axisX);
        series->attachAxis(m_axisY);
        m_series[std::size_t(s)] = series;
    }
}

void TGatewayRateChart::InitChart()
{
    chart()->setTitle(UiTextTable[UT_RealtimeMonitor]);
    for (int s = 0; s < kGatewayChartSeries; ++s) {
        QLineSeries* series = m_series[std::size_t(s)];
        series->setColor(QColor(kSeriesColours[s]));
        series->setName(s == 0 ? QStringLiteral("TOTAL") : UiTextTable[UT_Ch].trimmed() + QString::number(s));
    }
    ShowBlank();
}

void TGatewayRateChart::ShowNotRead()
{
    TChartView::ShowNotRead();
    ShowBlank();
}

void TGatewayRateChart::ShowBlank()
{
    for (int s = 0; s < kGatewayChartSeries; ++s) {
        QLineSeries* series = m_series[std::size_t(s)];
        QList<QPointF> blank;
        m_labels[std::size_t(s)].clear();
        for (m_counter = 1; m_counter <= kGatewayChartPoints; ++m_counter) {
            // The points take x 0 to 24 under labels 1 to 25, and y -100 keeps them below the axis
            // bottom of -5.
            blank.append(QPointF(m_counter - 1, kGatewayChartBlank));
            m_labels[std::size_t(s)].push_back(QString::number(m_counter));
        }
        series->replace(blank);
    }
    // The loop leaves the counter at 26; set back to 25, the first rate after a blank chart is
    // labelled 26.
    m_counter = kGatewayChartPoints;
    ShowLabels();
}

void TGatewayRateChart::AddPoint(int index, double value)
{
    QLineSeries* series = m_series[std::size_t(index)];
    // x keeps growing and the window follows it: after 0 to 24 the first rate lands at 25, leaving
    // 1 to 25.
    const double x = series->count() > 0 ? double(int(series->at(series->count() - 1).x()) + 1) : 0;
    if (series->count() > 0)
        series->remove(0);
    series->append(x, value);
    std::deque<QString>& labels = m_labels[std::size_t(index)];
    if (!labels.empty())
        labels.pop_front();
    labels.push_back(QString::number(m_counter));
}

void TGatewayRateChart::AddRates(const GatewayRates& rates)
{
    ++m_counter;
    // The total is last in the record but first in the chart, so channel ch comes from index ch -
    // 1. A rate of 1500 kbit/s is drawn at 1.5.
    AddPoint(0, rates[kGatewayTotalRate] * kKbitPerMbit);
    for (int ch = 1; ch <= kGatewayIpInputs; ++ch)
        AddPoint(ch, rates[std::size_t(ch - 1)] * kKbitPerMbit);
    // Wrapping after the points are added lets label 1000 appear; the counter then becomes 0 and
    // the next label is 1.
    m_counter %= kGatewayChartLabelWrap;
    ShowLabels();
}

QStringList TGatewayRateChart::PointLabels(int index) const
{
    const std::deque<QString>& labels = m_labels[std::size_t(index)];
    return QStringList(labels.begin(), labels.end());
}

void TGatewayRateChart::ShowLabels()
{
    // The loop walks a returned list of labels, so removing categories from the axis does not
    // disturb it. A category axis needs distinct labels, which 25 successive counts are, even
    // across the wrap.
    for (const QString& label : m_axisX->categoriesLabels())
        m_axisX->remove(label);
    const QLineSeries* total = m_series[0];
    const std::deque<QString>& labels = m_labels[0];
    for (int i = 0; i < total->count() && std::size_t(i) < labels.size(); ++i)
        m_axisX->append(labels[std::size_t(i)], total->at(i).x());
    if (total->count() > 0)
        m_axisX->setRange(total->at(0).x(), total->at(total->count() - 1).x());
}
