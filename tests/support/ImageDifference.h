#pragma once
// Comparing what a control painted with what it should have painted.
#include <QImage>
#include <algorithm>
#include <cstdlib>

// The largest difference of one colour channel between two pictures of one size.
inline int WorstChannelDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({ worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                               std::abs(qBlue(p) - qBlue(q)) });
        }
    return worst;
}
