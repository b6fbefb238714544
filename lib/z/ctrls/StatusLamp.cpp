#include "z/ctrls/StatusLamp.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <cmath>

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
    const qreal ratio = devicePixelRatioF();
    const QString key = QStringLiteral("TYesNoShape %1 %2 %3 %4")
                            .arg(d)
                            .arg(quint64(m_brush.rgba64()), 0, 16)
                            .arg(quint64(m_pen.rgba64()), 0, 16)
                            .arg(ratio);
    QPixmap lamp;
    if (!QPixmapCache::find(key, &lamp)) {
        const int side = int(std::ceil((d + 2) * ratio));
        lamp = QPixmap(side, side);
        lamp.setDevicePixelRatio(ratio);
        lamp.fill(Qt::transparent);
        QPainter p(&lamp);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(m_pen);
        p.setBrush(m_brush);
        p.drawEllipse(QRect(1, 1, d, d));
        p.end();
        QPixmapCache::insert(key, lamp);
    }
    QPainter p(this);
    p.drawPixmap(at - QPoint(1, 1), lamp);
}
