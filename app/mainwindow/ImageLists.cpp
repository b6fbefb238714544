/*
 * Draws the window's icons in code with QPainter. Each icon function passes its drawing steps to
 * one helper, which runs them on a fresh transparent pixmap and returns the icon. The two list
 * builders first fill every slot with a neutral grey lamp and then replace the slots that have a
 * picture of their own; the fill comes first because assigning by index needs an existing slot.
 */
#include "mainwindow/ImageLists.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// One image, drawn by `paint` on a transparent square.
template <typename Paint>
QIcon Drawn(Paint paint)
{
    QPixmap p(kImageListSize, kImageListSize);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    paint(g);
    // Painting ends before the icon takes the pixmap, so it never copies one that is still being
    // painted on.
    g.end();
    return QIcon(p);
}

QIcon Lamp(const QColor& colour)
{
    return Drawn([&](QPainter& g) {
        g.setPen(colour.darker(160));
        g.setBrush(colour);
        // From 2.5 to 13.5 both ways: the centre is (8, 8), and a one-pixel outline on half
        // coordinates covers whole pixels.
        g.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    });
}

QIcon Antenna()
{
    return Drawn([](QPainter& g) {
        g.setPen(QPen(QColor(30, 80, 160), 1.5));
        g.drawLine(QPointF(8, 5), QPointF(8, 15));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: 30
        // to 150 degrees is the cap above the centre (8, 6) that both arcs share.
        g.drawArc(QRectF(3, 1, 10, 10), 30 * 16, 120 * 16);
        g.drawArc(QRectF(5.5, 3.5, 5, 5), 30 * 16, 120 * 16);
    });
}

QIcon Warning(const QColor& colour)
{
    return Drawn([&](QPainter& g) {
        QPainterPath triangle;
        triangle.moveTo(8, 1.5);
        triangle.lineTo(15, 14.5);
        triangle.lineTo(1, 14.5);
        triangle.closeSubpath();
        g.setPen(colour.darker(160));
        g.setBrush(colour);
        g.drawPath(triangle);
        g.setPen(QPen(Qt::black, 1.5));
        g.drawLine(QPointF(8, 6), QPointF(8, 10));
        g.drawPoint(QPointF(8, 12.5));
    });
}

QIcon Speaker(bool on)
{
    return Drawn([on](QPainter& g) {
        QPainterPath body;
        body.moveTo(2, 6);
        body.lineTo(5, 6);
        body.lineTo(9, 2);
        body.lineTo(9, 14);
        body.lineTo(5, 10);
        body.lineTo(2, 10);
        body.closeSubpath();
        g.setPen(Qt::black);
        g.setBrush(QColor(90, 90, 90));
        g.drawPath(body);
        if (on) {
            g.setBrush(Qt::NoBrush);
            // From -60 to 60 degrees, so the waves open to the right.
            g.drawArc(QRectF(7, 4, 6, 8), -60 * 16, 120 * 16);
            g.drawArc(QRectF(7, 2, 9, 12), -60 * 16, 120 * 16);
        } else {
            g.setPen(QPen(Qt::red, 1.5));
            g.drawLine(QPointF(10.5, 5.5), QPointF(15, 10.5));
            g.drawLine(QPointF(15, 5.5), QPointF(10.5, 10.5));
        }
    });
}

} // namespace

TImageList MakeImageList1()
{
    TImageList list;
    const QIcon neutral = Lamp(QColor(200, 200, 200));
    for (int i = 0; i < kImageList1Count; ++i)
        list.append(neutral);
    list[0] = Antenna();
    // Report images of the alarm kinds.
    list[1] = Warning(QColor(250, 210, 60));
    list[2] = Warning(QColor(250, 160, 40));
    list[3] = Warning(QColor(240, 110, 40));
    list[4] = Warning(QColor(230, 70, 50));
    list[7] = Warning(QColor(210, 40, 40));
    list[9] = Warning(QColor(190, 40, 120));
    list[11] = Warning(QColor(140, 60, 180));
    list[47] = Lamp(QColor(40, 190, 60));
    // 48 is the last index while kImageList1Count is 49; a later picture needs the count raised
    // first.
    list[48] = Lamp(QColor(150, 150, 150));
    return list;
}

TImageList MakeImageList2()
{
    TImageList list;
    const QIcon neutral = Lamp(QColor(200, 200, 200));
    for (int i = 0; i < kImageList2Count; ++i)
        list.append(neutral);
    list[kImageSoundOn] = Speaker(true);
    list[kImageSoundOff] = Speaker(false);
    return list;
}
