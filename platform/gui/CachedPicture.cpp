#include "platform/gui/CachedPicture.h"

#include <QCache>
#include <QColor>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <vector>

void DrawCachedPicture(QPainter& painter, QPoint at, QSize size, qreal pixelRatio, const QString& key,
                       const std::function<void(QPainter&, const QRect&)>& draw)
{
    const QRect room(at - QPoint(1, 1), size + QSize(2, 2));
    // The ratio as its own bits: no formatting on a path taken on every paint.
    QString fullKey =
        key + QString(reinterpret_cast<const QChar*>(&pixelRatio), qsizetype(sizeof pixelRatio / sizeof(QChar)));
    // A clip that cuts through the picture is drawn under in the picture too, and the copy
    // laid on unclipped: a drawing may set a clip of its own in place of the painter's
    // (Fusion draws a tab's outline under one a pixel wider than the tab), and what it drew
    // past the painter's clip must stay in the copy.
    QRegion clip;
    bool clipped = false;
    if (painter.hasClipping()) {
        clip = painter.clipRegion() & room;
        clipped = clip != QRegion(room);
        if (clipped) {
            clip.translate(-room.topLeft());
            fullKey += QChar(u'c');
            for (const QRect& r : clip) {
                const int corners[] = { r.left(), r.top(), r.right(), r.bottom() };
                fullKey.append(reinterpret_cast<const QChar*>(corners), qsizetype(sizeof corners / sizeof(QChar)));
            }
        }
    }
    QPixmap picture;
    if (!QPixmapCache::find(fullKey, &picture)) {
        picture = QPixmap(int(std::ceil(room.width() * pixelRatio)), int(std::ceil(room.height() * pixelRatio)));
        picture.setDevicePixelRatio(pixelRatio);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        if (clipped)
            p.setClipRegion(clip);
        draw(p, QRect(QPoint(1, 1), size));
        p.end();
        QPixmapCache::insert(fullKey, picture);
    }
    if (!clipped) {
        painter.drawPixmap(room.topLeft(), picture);
        return;
    }
    painter.save();
    painter.setClipping(false);
    painter.drawPixmap(room.topLeft(), picture);
    painter.restore();
}

namespace {

// A frame drawn small (whole, its corners copied from it), the colour of each row of its
// top and bottom, outermost first, and the middle's colour; and its sides (the left then the right), as tall as the
// tallest frame drawn of it yet. A side is copied whole, not filled column by column: a
// column one pixel wide costs a fill per row of the region being painted.
struct SmallFrame {
    QImage whole;
    std::vector<QColor> top, bottom;
    QColor middle;
    QImage sides;
};

// Makes `small`'s sides at least `height` tall, each row the row across the small frame's middle.
void GrowSides(SmallFrame& small, int border, int height)
{
    if (small.sides.height() >= height)
        return;
    QImage sides(2 * border, height, QImage::Format_ARGB32_Premultiplied);
    const auto* across = reinterpret_cast<const QRgb*>(small.whole.constScanLine(border));
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(sides.scanLine(y));
        std::copy(across, across + border, row);
        std::copy(across + border + 1, across + 2 * border + 1, row + border);
    }
    small.sides = sides;
}

SmallFrame DrawSmall(int border, const std::function<void(QPainter&, const QRect&)>& draw)
{
    const int side = 2 * border + 1;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    draw(p, image.rect());
    p.end();
    SmallFrame small;
    small.whole = image;
    for (int i = 0; i < border; ++i) {
        small.top.push_back(image.pixelColor(border, i));
        small.bottom.push_back(image.pixelColor(border, side - 1 - i));
    }
    small.middle = image.pixelColor(border, border);
    return small;
}

void Fill(QPainter& painter, const QRect& r, const QColor& colour)
{
    if (colour.alpha() != 0)
        painter.fillRect(r, colour);
}

} // namespace

void DrawStretchedPicture(QPainter& painter, const QRect& target, int border, const QString& key,
                          const std::function<void(QPainter&, const QRect&)>& draw)
{
    const int side = 2 * border + 1;
    if (border < 1 || target.width() < side || target.height() < side || !painter.device()
        || painter.device()->devicePixelRatioF() != 1.0 || painter.testRenderHint(QPainter::Antialiasing)) {
        draw(painter, target);
        return;
    }
    // Few looks, each a few kilobytes; painted on the window's thread only. Pictures (not
    // pixmaps), which may outlive the application.
    static QCache<QString, SmallFrame> frames(64);
    SmallFrame* small = frames.object(key);
    if (!small) {
        small = new SmallFrame(DrawSmall(border, draw));
        frames.insert(key, small);
    }
    const int b = border, w = target.width(), h = target.height();
    const QPoint o = target.topLeft();
    painter.drawImage(o, small->whole, QRect(0, 0, b, b));
    painter.drawImage(o + QPoint(w - b, 0), small->whole, QRect(b + 1, 0, b, b));
    painter.drawImage(o + QPoint(0, h - b), small->whole, QRect(0, b + 1, b, b));
    painter.drawImage(o + QPoint(w - b, h - b), small->whole, QRect(b + 1, b + 1, b, b));
    for (int i = 0; i < b; ++i) {
        Fill(painter, QRect(o.x() + b, o.y() + i, w - 2 * b, 1), small->top[i]);
        Fill(painter, QRect(o.x() + b, o.y() + h - 1 - i, w - 2 * b, 1), small->bottom[i]);
    }
    GrowSides(*small, b, h - 2 * b);
    painter.drawImage(o + QPoint(0, b), small->sides, QRect(0, 0, b, h - 2 * b));
    painter.drawImage(o + QPoint(w - b, b), small->sides, QRect(b, 0, b, h - 2 * b));
    Fill(painter, QRect(o.x() + b, o.y() + b, w - 2 * b, h - 2 * b), small->middle);
}
