/*
 * Paints a row of text panels whose places all come from one rectangle function, used both to
 * repaint a single changed panel and to draw the whole bar. Texts are kept per panel; the
 * owner-drawn one is left to a handler, if set.
 */
#include "mainwindow/StatusBar.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// Widths of the panels; the last takes the rest of the bar.
constexpr int kPanelWidths[TStatusBar::kPanelCount - 1] = { 220, 220, 160, 40 };
constexpr int kHeight = 22;
}

TStatusBar::TStatusBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StatusBar1"));
    setFixedHeight(kHeight);
}

void TStatusBar::SetPanelText(int panel, const QString& text)
{
    // An unchanged text stops here too, which spares a repaint.
    if (panel < 0 || panel >= kPanelCount || m_texts[panel] == text)
        return;
    m_texts[panel] = text;
    update(PanelRect(panel));
}

QString TStatusBar::PanelText(int panel) const
{
    return panel >= 0 && panel < kPanelCount ? m_texts[panel] : QString();
}

// Expects a panel from 0 to 4. The fixed widths before it add up to its left edge: panel 4 starts
// at 220 + 220 + 160 + 40 = 640, so a bar 800 wide leaves it 160, and one narrower than 640 leaves
// it 0.
QRect TStatusBar::PanelRect(int panel) const
{
    int left = 0;
    for (int i = 0; i < panel && i < kPanelCount - 1; ++i)
        left += kPanelWidths[i];
    const int width = panel < kPanelCount - 1 ? kPanelWidths[panel] : std::max(0, this->width() - left);
    return QRect(left, 0, width, height());
}

QSize TStatusBar::sizeHint() const { return QSize(800, kHeight); }

void TStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int i = 0; i < kPanelCount; ++i) {
        const QRect r = PanelRect(i);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(r.adjusted(0, 1, -2, -2));
        if (i == kOwnerDrawnPanel) {
            if (OnDrawPanel)
                OnDrawPanel(painter, r);
            continue;
        }
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, m_texts[i]);
    }
}

void TStatusBar::mouseReleaseEvent(QMouseEvent* event)
{
    // A press on the bar that is released outside it is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick(event->position().toPoint());
    QWidget::mouseReleaseEvent(event);
}
