#include "platform/gui/ConsoleStyle.h"

#include "platform/gui/CachedPicture.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOption>
#include <array>
#include <cmath>

namespace {

// A copy lands on the same pixels as drawing would only on a raster device, at a whole
// pixel offset, with nothing blended differently.
bool CopyLandsExactly(const QPainter& p)
{
    const QTransform& t = p.worldTransform();
    return p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster && t.type() <= QTransform::TxTranslate
        && t.dx() == std::round(t.dx()) && t.dy() == std::round(t.dy()) && p.opacity() == 1.0
        && p.compositionMode() == QPainter::CompositionMode_SourceOver;
}

// What a frame can depend on, as the key of its copies: its size, state (focus, enabled,
// window active, hover), direction and frame settings, and every colour of the palette's
// group in use (each widget resolves a palette of its own, so the palette's identity
// would tell apart edits that look alike). Kept as raw numbers: the key is made on every
// paint of every edit, and formatting it as text would cost as much as a small frame.
QString FrameKey(const QStyleOptionFrame& frame)
{
    std::array<quint64, 4 + QPalette::NColorRoles> words {};
    words[0] = quint64(quint32(frame.rect.width())) << 32 | quint32(frame.rect.height());
    words[1] = quint64(quint32(frame.state)) << 32 | quint32(frame.direction);
    words[2] = quint64(quint32(frame.lineWidth)) << 32 | quint32(frame.midLineWidth);
    words[3] = quint64(quint32(frame.features)) << 32 | quint32(frame.frameShape);
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        words[4 + role] = frame.palette.color(QPalette::ColorRole(role)).rgba64();
    return QStringLiteral("LineEditFrame ")
        + QString(reinterpret_cast<const QChar*>(words.data()), qsizetype(sizeof words / sizeof(QChar)));
}

} // namespace

TConsoleStyle::TConsoleStyle(QStyle* fusion)
    : QProxyStyle(fusion)
{
}

void TConsoleStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (element != PE_FrameLineEdit || !frame || !painter || option->rect.isEmpty() || !CopyLandsExactly(*painter)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QString key = FrameKey(*frame);
    QStyleOptionFrame at(*frame);
    DrawCachedPicture(*painter, option->rect.topLeft(), option->rect.size(), painter->device()->devicePixelRatioF(),
                      key, [&](QPainter& picture, const QRect& r) {
                          at.rect = r;
                          QProxyStyle::drawPrimitive(element, &at, &picture, widget);
                      });
}

void InstallConsoleStyle()
{
    // The application's own Fusion serves as the base (taken over from the application, so
    // it is not deleted as the style changes): no second style is made.
    QStyle* current = QApplication::style();
    if (current->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0)
        QApplication::setStyle(new TConsoleStyle(current));
}
