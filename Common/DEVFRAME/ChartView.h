#pragma once
// The view every live chart of the pages is shown in. A chart lays itself out after each
// change to its series, axes or legend, and a layout pass measures every axis label; on a
// sheet not shown that work is thrown away, and a page carries its chart on a sheet the
// operator opens later. So while the view is not shown the layout requests and resizes of
// its chart and legend are held; the view lays the chart out once when it is shown, at its
// own size, before the chart is first painted.
#include "platform/gui/ShownDevice.h"

#include <QChartView>

//
// A curve is a live reading of the device shown: when the page goes back to its not-read
// look, every series of the chart is emptied, so no curve of one device runs on under the
// next.
class TChartView : public QChartView, public NotReadControl {
    Q_OBJECT

public:
    explicit TChartView(QWidget* parent = nullptr);
    TChartView(QChart* chart, QWidget* parent = nullptr);

    // Shows chart in this view (in place of the one before), under the same rule.
    void SetChart(QChart* chart);

    void ShowNotRead() override;

protected:
    void showEvent(QShowEvent* event) override;
};
