#pragma once
// Shapes that cost more to draw than to copy (smoothed outlines, frames with shading),
// drawn once per look and copied from then on.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class QPainter;

// Draws a `size` picture at `at` on `painter`. The first time for `key` (which must name
// everything the drawing depends on except the pixel ratio and the painter's clip, both
// added here), `draw` paints it onto a transparent picture, at the rectangle it is given,
// with a pixel of room on every side, where smoothing reaches; later calls copy that
// picture. Under a clip that cuts through the picture, `draw` paints under the same clip
// and the copy is laid on unclipped: what the drawing painted past the painter's clip
// (under a clip of its own) stays, as it would drawn in place.
void DrawCachedPicture(QPainter& painter, QPoint at, QSize size, qreal pixelRatio, const QString& key,
                       const std::function<void(QPainter&, const QRect&)>& draw);

// Draws a large frame of straight lines and a plain fill at `target` from one drawn small,
// once per look: everything that changes across the frame lies within `border` pixels of
// its sides, and along each side and across its middle it is one colour. `key` names
// everything the drawing depends on but the size. The corners are copied, each row of the
// top and bottom is filled along it with its colour, the sides are copied from a strip
// made of the row across the middle, and the middle is filled with its colour: a few fills
// and copies however large the frame.
// The painter must draw unscaled, whole pixels, fully opaque, blending over; on a device
// with another pixel ratio, under a painter that smooths lines (they no longer keep to
// whole pixels), or at a target too small to hold two borders and a middle, `draw`
// paints the frame itself.
void DrawStretchedPicture(QPainter& painter, const QRect& target, int border, const QString& key,
                          const std::function<void(QPainter&, const QRect&)>& draw);
