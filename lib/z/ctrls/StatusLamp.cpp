#include "z/ctrls/StatusLamp.h"

#include "platform/gui/CachedPicture.h"

#include <QPainter>

TYesNoShape::TYesNoShape(QWidget* owner)
    : QWidget(owner)
{
}

void TYesNoShape::SetBrushColor(const QColor& color)
{
    if (color == m_brush)
        return;
    m_brush = color;
    update();
}

void TYesNoShape::SetPenColor(const QColor& color)
{
    if (color == m_pen)
        return;
    m_pen = color;
    update();
}

void TYesNoShape::paintEvent(QPaintEvent*)
{
    // The largest circle the control holds, centred as the shape control centres it.
    const int d = std::min(width(), height()) - 1;
    if (d < 0)
        return;  // no room at all
    const QPoint at((width() - d) / 2, (height() - d) / 2);
    // A page shows dozens of lamps and paints them all each time it shows, and filling a
    // smooth circle costs as much as a whole edit. So each look (size, colours, pixel
    // ratio) is drawn once, and copied from then on. The picture has a pixel of room on
    // every side, where the outline's smoothing reaches.
    const QString key = QStringLiteral("TYesNoShape %1 %2 %3")
                            .arg(d)
                            .arg(quint64(m_brush.rgba64()), 0, 16)
                            .arg(quint64(m_pen.rgba64()), 0, 16);
    QPainter p(this);
    DrawCachedPicture(p, at, QSize(d, d), devicePixelRatioF(), key, [this](QPainter& lamp, const QRect& r) {
        lamp.setRenderHint(QPainter::Antialiasing);
        lamp.setPen(m_pen);
        lamp.setBrush(m_brush);
        lamp.drawEllipse(r);
    });
}
