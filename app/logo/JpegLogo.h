#pragma once
// JPEG pictures for the logo, decoded with libjpeg. A damaged or truncated file, or one
// whose picture is too large to be a logo, gives a null image and the decoder's reason;
// the decoder never ends the program and never reads past the bytes given.
#include <QByteArray>
#include <QImage>
#include <QString>

// Pictures beyond these are refused before any pixel memory is taken.
constexpr int kJpegMaxSide = 16384;
constexpr qint64 kJpegMaxPixels = qint64(32) * 1024 * 1024;

// True when the bytes start like a JPEG stream (SOI marker followed by another marker).
bool LooksLikeJpeg(const QByteArray& bytes);
// The picture (RGB) or a null image with `error` set.
QImage DecodeJpeg(const QByteArray& bytes, QString* error = nullptr);
