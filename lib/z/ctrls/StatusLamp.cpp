#include "z/ctrls/StatusLamp.h"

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
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(m_pen);
    p.setBrush(m_brush);
    // The largest circle the control holds, centred as the shape control centres it.
    const int d = std::min(width(), height()) - 1;
    p.drawEllipse(QRect((width() - d) / 2, (height() - d) / 2, d, d));
}
