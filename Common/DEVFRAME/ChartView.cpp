#include "DEVFRAME/ChartView.h"

#include <QChart>
#include <QEvent>
#include <QGraphicsLayout>
#include <QLegend>
#include <QPointer>

#include <vector>

// Takes the layout requests and resizes of the chart's widgets while the view is not shown
// (a resize lays a widget out at once).
class TChartView::LayoutHold : public QObject {
public:
    explicit LayoutHold(TChartView* view)
        : QObject(view)
        , m_view(view)
    {
    }

    void Watch(QGraphicsWidget* widget)
    {
        if (widget)
            widget->installEventFilter(this);
    }

    // The view is shown: what was held is laid out now.
    void LayOutHeld()
    {
        std::vector<QPointer<QGraphicsWidget>> held;
        held.swap(m_held);
        for (const QPointer<QGraphicsWidget>& widget : held)
            if (widget && widget->layout())
                widget->layout()->activate();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::LayoutRequest && type != QEvent::GraphicsSceneResize) || m_view->isVisible())
            return false;
        auto* widget = static_cast<QGraphicsWidget*>(watched);
        for (const QPointer<QGraphicsWidget>& held : m_held)
            if (held == widget)
                return true;
        m_held.emplace_back(widget);
        return true;
    }

private:
    TChartView* m_view;
    std::vector<QPointer<QGraphicsWidget>> m_held;
};

TChartView::TChartView(QWidget* parent)
    : QChartView(parent)
    , m_hold(new LayoutHold(this))
{
    Hold(chart());
}

TChartView::TChartView(QChart* chart, QWidget* parent)
    : QChartView(chart, parent)
    , m_hold(new LayoutHold(this))
{
    Hold(chart);
}

void TChartView::SetChart(QChart* chart)
{
    setChart(chart);
    Hold(chart);
}

void TChartView::Hold(QChart* chart)
{
    if (!chart)
        return;
    m_hold->Watch(chart);
    m_hold->Watch(chart->legend());
}

void TChartView::showEvent(QShowEvent* event)
{
    QChartView::showEvent(event);
    m_hold->LayOutHeld();
}
