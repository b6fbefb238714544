/*
 * Loads a logo from a file, choosing the decoder by the leading bytes and not by the file
 * extension, and reports each failure as an exception carrying the file name.
 */
#include "logo/LogoPicture.h"

#include "logo/JpegLogo.h"

#include <QFile>

LogoError::LogoError(const QString& text)
    : std::runtime_error(text.toStdString())
{
}

namespace {
// A logo is a small picture; a file beyond this is not one and is not read whole.
constexpr qint64 kMaxLogoFileBytes = qint64(64) * 1024 * 1024;

bool LooksLikeBitmap(const QByteArray& bytes)
{
    return bytes.startsWith("BM");
}
}

QImage LoadLogoPicture(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw LogoError(QStringLiteral("Cannot open file %1").arg(fileName));
    // Tested before readAll, so an oversized file costs no memory.
    if (file.size() > kMaxLogoFileBytes)
        throw LogoError(QStringLiteral("%1 is too large for a logo").arg(fileName));
    const QByteArray bytes = file.readAll();
    QImage image;
    QString reason;
    if (LooksLikeJpeg(bytes))
        image = DecodeJpeg(bytes, &reason);
    else if (LooksLikeBitmap(bytes))
        image = QImage::fromData(bytes, "BMP");
    else
        reason = QStringLiteral("neither a bitmap nor a JPEG picture");
    // The bitmap branch sets no reason, hence the fallback text; an empty file ends here as
    // neither kind.
    if (image.isNull())
        throw LogoError(QStringLiteral("%1: %2").arg(fileName, reason.isEmpty() ? QStringLiteral("invalid bitmap") : reason));
    return image;
}

QImage BuiltInLogo()
{
    // Does not throw: QImage is null if the resource cannot be loaded.
    return QImage(QStringLiteral(":/LOGO"), "BMP");
}
