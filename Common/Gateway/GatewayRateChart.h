#pragma once
// The live rate chart of the gateway pages ("Chart1"): thirteen line series, the total
// first ("TOTAL", red) and then channels 1 to 12, each always holding 25 points. Every
// rate reply moves all of them on by one point, labelled with a running count that wraps
// after 1000; the bottom axis shows the labels of the newest points. The curves are the
// device's shown: when the page shows another device the chart starts blank again.
#include "DEVFRAME/ChartView.h"
#include "Gateway/IpGatewayRecord.h"

#include <QStringList>

#include <array>
#include <deque>

class QCategoryAxis;
class QLineSeries;
class QValueAxis;

constexpr int kGatewayChartSeries = 13;
constexpr int kGatewayChartPoints = 25;
constexpr int kGatewayChartLabelWrap = 1000;
// Below the visible range: the chart starts empty.
constexpr double kGatewayChartBlank = -100;
constexpr double kGatewayChartAxisMax = 160;

class TGatewayRateChart : public TChartView {
    Q_OBJECT

public:
    // axisMax: the top of the left axis in Mbit/s (it starts at -5).
    explicit TGatewayRateChart(QWidget* parent = nullptr, double axisMax = kGatewayChartAxisMax);

    // Title, colours and series titles, and 25 blank points per series labelled 1 to 25.
    void InitChart();
    // One rate reply: each series drops its oldest point and takes the new rate in Mbit/s.
    void AddRates(const GatewayRates& rates);
    // The page forgets its device: 25 blank points per series again, labelled 1 to 25, so
    // no curve of the device shown before runs on under the next.
    void ShowNotRead() override;

    // Series 0 is the total, series ch channel ch.
    QLineSeries* Series(int index) const { return m_series[std::size_t(index)]; }
    QStringList PointLabels(int index) const;
    QValueAxis* AxisY() const { return m_axisY; }
    int PointCounter() const { return m_counter; }

private:
    void ShowBlank();
    void AddPoint(int index, double value);
    void ShowLabels();

    std::array<QLineSeries*, kGatewayChartSeries> m_series {};
    std::array<std::deque<QString>, kGatewayChartSeries> m_labels;
    QCategoryAxis* m_axisX = nullptr;
    QValueAxis* m_axisY = nullptr;
    int m_counter = 0;
};
