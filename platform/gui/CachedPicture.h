#pragma once
// Shapes that cost more to draw than to copy (smoothed outlines, frames with shading),
// drawn once per look into the pixmap cache and copied from then on.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class QPainter;

// Draws a `size` picture at `at` on `painter`. The first time for `key` (which must name
// everything the drawing depends on except the pixel ratio, added here), `draw` paints
// it onto a transparent picture, at the rectangle it is given, with a pixel of room on
// every side, where smoothing reaches; later calls copy that picture.
void DrawCachedPicture(QPainter& painter, QPoint at, QSize size, qreal pixelRatio, const QString& key,
                       const std::function<void(QPainter&, const QRect&)>& draw);
