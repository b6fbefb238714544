#include "DEVFRAME/ChartView.h"

#include <QChart>
#include <QEvent>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QXYSeries>
#include <QPointer>

#include <vector>

namespace {

// Takes the layout requests and resizes (a resize lays a widget out at once) of a chart and
// its legend while no view shows the chart. It belongs to the chart, so it holds from before
// the chart enters its view: a view takes its chart in at the view's size of the moment.
class LayoutHold : public QObject {
public:
    static QChart* Install(QChart* chart)
    {
        if (chart && !Of(chart)) {
            auto* hold = new LayoutHold(chart);
            chart->installEventFilter(hold);
            chart->legend()->installEventFilter(hold);
        }
        return chart;
    }

    static LayoutHold* Of(const QChart* chart)
    {
        return chart ? static_cast<LayoutHold*>(chart->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly)) : nullptr;
    }

    // A view shows the chart: what was held is laid out now.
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
        if (type != QEvent::LayoutRequest && type != QEvent::GraphicsSceneResize)
            return false;
        auto* widget = static_cast<QGraphicsWidget*>(watched);
        if (const QGraphicsScene* scene = widget->scene())
            for (const QGraphicsView* view : scene->views())
                if (view->isVisible())
                    return false;
        for (const QPointer<QGraphicsWidget>& held : m_held)
            if (held == widget)
                return true;
        m_held.emplace_back(widget);
        return true;
    }

private:
    static constexpr const char* kName = "chartLayoutHold";

    explicit LayoutHold(QChart* chart)
        : QObject(chart)
    {
        setObjectName(QLatin1String(kName));
    }

    std::vector<QPointer<QGraphicsWidget>> m_held;
};

} // namespace

TChartView::TChartView(QWidget* parent)
    : QChartView(parent)
{
    LayoutHold::Install(chart());
}

TChartView::TChartView(QChart* chart, QWidget* parent)
    : QChartView(LayoutHold::Install(chart), parent)
{
}

void TChartView::SetChart(QChart* chart) { setChart(LayoutHold::Install(chart)); }

void TChartView::showEvent(QShowEvent* event)
{
    QChartView::showEvent(event);
    if (LayoutHold* hold = LayoutHold::Of(chart()))
        hold->LayOutHeld();
}

void TChartView::ShowNotRead()
{
    if (QChart* shown = chart())
        for (QAbstractSeries* series : shown->series())
            if (auto* points = qobject_cast<QXYSeries*>(series))
                points->clear();
}
