#include "platform/gui/CachedPicture.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <cmath>

void DrawCachedPicture(QPainter& painter, QPoint at, QSize size, qreal pixelRatio, const QString& key,
                       const std::function<void(QPainter&, const QRect&)>& draw)
{
    // The ratio as its own bits: no formatting on a path taken on every paint.
    const QString fullKey =
        key + QString(reinterpret_cast<const QChar*>(&pixelRatio), qsizetype(sizeof pixelRatio / sizeof(QChar)));
    QPixmap picture;
    if (!QPixmapCache::find(fullKey, &picture)) {
        picture = QPixmap(int(std::ceil((size.width() + 2) * pixelRatio)),
                          int(std::ceil((size.height() + 2) * pixelRatio)));
        picture.setDevicePixelRatio(pixelRatio);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        draw(p, QRect(QPoint(1, 1), size));
        p.end();
        QPixmapCache::insert(fullKey, picture);
    }
    painter.drawPixmap(at - QPoint(1, 1), picture);
}
