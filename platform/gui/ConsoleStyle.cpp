#include "platform/gui/ConsoleStyle.h"

#include "platform/gui/CachedPicture.h"

#include <QApplication>
#include <QGroupBox>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOption>
#include <QVarLengthArray>
#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>

namespace {

// Gives a picture's painter the hints of the painter it will be copied onto.
void SameHints(QPainter& picture, const QPainter& painter)
{
    if (&picture == &painter)
        return;
    picture.setRenderHints(picture.renderHints(), false);
    picture.setRenderHints(painter.renderHints());
}

// A copy lands on the same device pixels as drawing would only on a raster device, at a
// whole pixel offset, with nothing blended differently (the picture is drawn with the
// painter's hints, which the key holds), and only at a whole pixel ratio: at 1.25 or 1.5 a
// shape's pixels fall differently at each place it is drawn (a widget at x = 3 starts 3.75
// device pixels in), so a picture drawn once is a device pixel off at most places. The
// painter must also scale by its device's own ratio (a widget rendered onto a picture of
// another ratio does not), which the picture is drawn at. Gives that ratio, or 0 where the
// shape must be drawn.
qreal CopyRatio(const QPainter& p)
{
    if (!p.paintEngine() || p.paintEngine()->type() != QPaintEngine::Raster)
        return 0;
    const QTransform& world = p.worldTransform();
    const QTransform& onDevice = p.deviceTransform();
    const qreal ratio = p.device()->devicePixelRatioF();
    const auto whole = [](qreal v) { return qreal(qint64(v)) == v; };
    const bool exact = world.type() <= QTransform::TxTranslate && whole(world.dx()) && whole(world.dy())
        && whole(ratio) && onDevice.type() <= QTransform::TxScale && onDevice.m11() == ratio
        && onDevice.m22() == ratio && whole(onDevice.dx()) && whole(onDevice.dy()) && p.opacity() == 1.0
        && p.compositionMode() == QPainter::CompositionMode_SourceOver;
    return exact ? ratio : 0;
}

// Copies `area` of the painter's own coordinates, for shapes the style places from the
// origin of those coordinates rather than from their own corner: `draw` paints the shape
// where it lies, moved into the picture, with the painter's hints. The key must hold where
// the area lies. `ratio` is the painter's CopyRatio.
void CopyInPlace(QPainter& painter, qreal ratio, const QRect& area, const QString& key,
                 const std::function<void(QPainter&)>& draw)
{
    DrawCachedPicture(painter, area.topLeft(), area.size(), ratio, key, [&](QPainter& picture, const QRect& at) {
        SameHints(picture, painter);
        picture.translate(at.topLeft() - area.topLeft());
        draw(picture);
    });
}

// Two numbers as one word of a key.
quint64 Pair(int high, int low)
{
    return quint64(quint32(high)) << 32 | quint32(low);
}

// What a shape can depend on, as the key of its copies: which shape, the painter's hints
// (smoothing), its size (left out for a frame stretched to any size), state (focus,
// enabled, window active, hover, checked), direction, the resolution its lines are scaled
// by, what `more` adds of the shape's own settings, and every colour of the palette's group
// in use (each widget resolves a palette of its own, so the palette's identity would tell
// apart widgets that look alike). Kept as raw numbers: the key is made on every paint of
// every widget, and formatting it as text would cost as much as a small frame.
QString LookKey(quint64 shape, const QStyleOption& option, const QPainter& painter, bool withSize,
                std::initializer_list<quint64> more = {})
{
    QVarLengthArray<quint64, 16 + QPalette::NColorRoles> words;
    words.append(shape);
    words.append(quint64(painter.renderHints()));
    words.append(withSize ? Pair(option.rect.width(), option.rect.height()) : 0);
    words.append(Pair(int(option.state), option.direction));
    const qreal dpi = option.fontMetrics.fontDpi();
    quint64 dpiBits = 0;
    std::memcpy(&dpiBits, &dpi, sizeof dpi);
    words.append(dpiBits);
    words.append(more.begin(), qsizetype(more.size()));
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        words.append(option.palette.color(QPalette::ColorRole(role)).rgba64());
    return QString(reinterpret_cast<const QChar*>(words.constData()),
                   qsizetype(words.size() * sizeof(quint64) / sizeof(QChar)));
}

// Shapes drawn by drawControl and by drawComplexControl, apart in the keys from the
// primitives and from each other.
constexpr quint64 kControlShape = quint64(1) << 32;
constexpr quint64 kComplexShape = quint64(1) << 33;
// A scroll bar's slider alone, and the bar without it, apart from the whole bar.
constexpr quint64 kSliderAlone = quint64(1) << 34;
constexpr quint64 kBarWithoutSlider = quint64(1) << 35;

// How far in from its sides a tab widget's frame changes: its outline, the highlight inside
// it and the shadow under it. Fusion draws the rest as one plain fill.
constexpr int kTabFrameBorder = 4;

// How far below the title a group box's frame changes: its rounded corners and shaded edges.
constexpr int kGroupBoxBorder = 12;

} // namespace

TConsoleStyle::TConsoleStyle(QStyle* fusion)
    : QProxyStyle(fusion)
{
}

void TConsoleStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    const auto drawn = [&](QPainter& p, const QStyleOption& at) {
        SameHints(p, *painter);
        QProxyStyle::drawPrimitive(element, &at, &p, widget);
    };
    // The painter's pixel ratio is asked only for the shapes copied: a widget's asks its
    // screen, which every other primitive would pay for.
    const bool copiedShape = element == PE_FrameLineEdit || element == PE_IndicatorCheckBox
        || element == PE_IndicatorRadioButton || element == PE_FrameTabWidget || element == PE_FrameGroupBox;
    const qreal ratio = copiedShape && option && painter && !option->rect.isEmpty() ? CopyRatio(*painter) : 0;
    if (!ratio) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // A copy of the whole shape, drawn once per look and size.
    const auto copied = [&](auto at, const QString& key) {
        DrawCachedPicture(*painter, option->rect.topLeft(), option->rect.size(), ratio, key,
                          [&](QPainter& picture, const QRect& r) {
                              at.rect = r;
                              drawn(picture, at);
                          });
    };
    // A frame put together from one drawn small, once per look.
    const auto stretched = [&](auto at, int border, const QString& key) {
        DrawStretchedPicture(*painter, option->rect, border, key, [&](QPainter& p, const QRect& r) {
            at.rect = r;
            drawn(p, at);
        });
    };
    if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option); frame && element == PE_FrameLineEdit) {
        copied(*frame, LookKey(element, *frame, *painter, true,
                               { Pair(frame->lineWidth, frame->midLineWidth), Pair(int(frame->features), frame->frameShape) }));
        return;
    }
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        button && (element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton)) {
        copied(*button, LookKey(element, *button, *painter, true));
        return;
    }
    if (const auto* tabs = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option);
        tabs && element == PE_FrameTabWidget) {
        stretched(*tabs, kTabFrameBorder, LookKey(element, *tabs, *painter, false, { quint64(tabs->shape) }));
        return;
    }
    if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option); frame && element == PE_FrameGroupBox) {
        // Fusion lowers the frame's top under the title (a box without a title and a check
        // box has none) by the taller of the font and the check indicator.
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        const bool titled = !box || box->isCheckable() || !box->title().isEmpty();
        const int titleHeight =
            std::max(frame->fontMetrics.height(), proxy()->pixelMetric(PM_ExclusiveIndicatorHeight, frame, widget));
        stretched(*frame, titleHeight + kGroupBoxBorder,
                  LookKey(element, *frame, *painter, false,
                          { Pair(titled, titleHeight), Pair(frame->lineWidth, frame->midLineWidth),
                            Pair(int(frame->features), frame->frameShape) }));
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TConsoleStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    // Only a tab painted on its own bar: the bar's rectangle bounds what drawing it could
    // show, so the copy holds all of the bar the shape could reach.
    const qreal ratio = element == CE_TabBarTabShape && tab && painter && widget && painter->device() == widget
            && !option->rect.isEmpty()
        ? CopyRatio(*painter)
        : 0;
    if (!ratio) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QRect& r = option->rect;
    const bool alongX = tab->shape == QTabBar::RoundedNorth || tab->shape == QTabBar::RoundedSouth
        || tab->shape == QTabBar::TriangularNorth || tab->shape == QTabBar::TriangularSouth;
    // Across the bar a tab's shape may reach the bar's far side: the current tab's fill runs
    // on under the tab, over the bar's edge. Along the bar it keeps to the tab (and the
    // picture's pixel of room).
    const QRect reach =
        (alongX ? QRect(r.left(), 0, r.width(), widget->height()) : QRect(0, r.top(), widget->width(), r.height()))
        & widget->rect();
    if (!reach.contains(r)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // Fusion turns the tabs of a bar below or right of its pages about a line of the bar's
    // own coordinates: the picture is drawn in them, moved, and the key holds where the
    // tab and the reach lie in them.
    const QString key = LookKey(kControlShape | element, *tab, *painter, true,
                                { Pair(reach.width(), reach.height()), Pair(reach.x(), reach.y()), Pair(r.x(), r.y()),
                                  Pair(tab->shape, tab->position), Pair(tab->selectedPosition, int(tab->cornerWidgets)),
                                  Pair(int(tab->features), tab->documentMode), Pair(tab->row, 0) });
    CopyInPlace(*painter, ratio, reach, key,
                [&](QPainter& picture) { QProxyStyle::drawControl(element, tab, &picture, widget); });
}

void TConsoleStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                       const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // The style places a bar's parts from the origin of the painter's coordinates, not from
    // the bar's corner: only a bar there, as a scroll bar paints itself, is copied.
    const qreal ratio = control == CC_ScrollBar && bar && painter && !option->rect.isEmpty()
            && option->rect.topLeft() == QPoint(0, 0) && !styleHint(SH_ScrollBar_Transient, option, widget)
        ? CopyRatio(*painter)
        : 0;
    if (!ratio) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // A moving slider must not make a picture of each place it passes: that cost more than
    // drawing the bar and filled the shared picture cache with places never shown again. So
    // the bar without its slider and the slider alone are each a picture whose key leaves
    // the slider's place out (the bar's shading runs across it, the same all along), the
    // slider laid over the rest. Fusion draws the arrows' buttons after the slider, over
    // the outline it draws a pixel before it: where the slider's picture reaches a button,
    // at either end, the whole bar is one picture keyed by where the slider lies (a few
    // places at each end).
    const QRect slider = proxy()->subControlRect(control, bar, SC_ScrollBarSlider, widget);
    const QRect sliderArea = slider.adjusted(-1, -1, 1, 1);
    const auto reaches = [&](SubControl button) {
        return (bar->subControls & button)
            && sliderArea.adjusted(-1, -1, 1, 1).intersects(proxy()->subControlRect(control, bar, button, widget));
    };
    const quint64 shape = kControlShape | kComplexShape | control;
    const quint64 controls = Pair(int(bar->subControls), int(bar->activeSubControls));
    if (!(bar->subControls & SC_ScrollBarSlider) || slider.isEmpty() || reaches(SC_ScrollBarSubLine)
        || reaches(SC_ScrollBarAddLine)) {
        CopyInPlace(*painter, ratio, option->rect,
                    LookKey(shape, *bar, *painter, true,
                            { controls, quint64(bar->orientation), Pair(slider.x(), slider.y()),
                              Pair(slider.width(), slider.height()) }),
                    [&](QPainter& picture) { QProxyStyle::drawComplexControl(control, bar, &picture, widget); });
        return;
    }
    QStyleOptionSlider part = *bar;
    part.subControls &= ~SC_ScrollBarSlider;
    CopyInPlace(*painter, ratio, option->rect,
                LookKey(kBarWithoutSlider | shape, part, *painter, true, { controls, quint64(bar->orientation) }),
                [&](QPainter& picture) { QProxyStyle::drawComplexControl(control, &part, &picture, widget); });
    part.subControls = SC_ScrollBarSlider;
    CopyInPlace(*painter, ratio, sliderArea,
                LookKey(kSliderAlone | shape, part, *painter, true,
                        { controls, quint64(bar->orientation), Pair(slider.width(), slider.height()) }),
                [&](QPainter& picture) { QProxyStyle::drawComplexControl(control, &part, &picture, widget); });
}

void InstallConsoleStyle()
{
    // The application's own Fusion serves as the base (taken over from the application, so
    // it is not deleted as the style changes): no second style is made.
    QStyle* current = QApplication::style();
    if (current->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0)
        QApplication::setStyle(new TConsoleStyle(current));
}
