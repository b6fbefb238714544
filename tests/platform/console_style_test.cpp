#include "platform/PageWidgetsUnderFusion.h"
#include "platform/gui/ConsoleStyle.h"
#include "support/ImageDifference.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace {

struct FrameCase {
    const char* name;
    QSize size;
    QStyle::State state;
    QColor highlight; // the focus outline's colour comes from it
    Qt::LayoutDirection direction;
};

// The pixel ratios a screen may have: whole ones, where shapes are copied, and the 125 % and
// 150 % of many laptops, where a copy would land a part of a pixel off.
constexpr qreal kRatios[] = { 1.0, 1.25, 1.5, 2.0 };

// A shape drawn by `style` at (6, 4) of a picture of pixel ratio `ratio` filled with the
// window's colour, from an option that `setUp` sets up (state, palette and the shape's own
// settings; a primitive or a complex control). At 1.25 and 1.5 the place lands on another
// part of a device pixel than a picture's pixel of room does.
template <typename Option, typename Element>
QImage Drawn(const QStyle& style, Element element, QSize size, qreal ratio, const std::function<void(Option&)>& setUp,
             const std::function<void(QPainter&)>& painterSetUp = {})
{
    QImage image((size + QSize(12, 8)) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    Option option;
    option.palette = QPalette(QColor(0xEF, 0xEF, 0xEF));
    option.rect = QRect(QPoint(6, 4), size);
    setUp(option);
    image.fill(option.palette.color(QPalette::Window));
    QPainter p(&image);
    if (painterSetUp)
        painterSetUp(p);
    if constexpr (std::is_same_v<Element, QStyle::ComplexControl>)
        style.drawComplexControl(element, &option, &p);
    else
        style.drawPrimitive(element, &option, &p);
    return image;
}

QPalette::ColorGroup GroupOf(QStyle::State state)
{
    return !(state & QStyle::State_Enabled) ? QPalette::Disabled
        : (state & QStyle::State_Active)    ? QPalette::Active
                                            : QPalette::Inactive;
}

// An edit's panel and frame, as QLineEdit paints them.
QImage PanelAndFrame(const QStyle& style, const FrameCase& c, qreal ratio)
{
    return Drawn<QStyleOptionFrame>(style, QStyle::PE_PanelLineEdit, c.size, ratio, [&](QStyleOptionFrame& option) {
        // A palette of its own for each picture, as each widget resolves its own.
        option.palette.setColor(QPalette::Highlight, c.highlight);
        option.palette.setCurrentColorGroup(GroupOf(c.state));
        option.state = c.state;
        option.direction = c.direction;
        option.lineWidth = style.pixelMetric(QStyle::PM_DefaultFrameWidth, &option);
        option.midLineWidth = 0;
        option.features = QStyleOptionFrame::None;
    });
}

} // namespace

// Copying a frame drawn once must give the frame Fusion draws, in every look an edit
// takes, at every pixel ratio. One style serves the whole table, so a look missing from the
// copies' key would show an earlier case's frame: the cases change one thing at a time at
// one size.
TEST(ConsoleStyle, EachEditFrameIsTheFrameFusionDraws)
{
    const QStyle::State on = QStyle::State_Enabled | QStyle::State_Active;
    const FrameCase cases[] = {
        { "plain", { 120, 22 }, on, QColor(0x30, 0x8C, 0xC6), Qt::LeftToRight },
        { "focused", { 120, 22 }, on | QStyle::State_HasFocus, QColor(0x30, 0x8C, 0xC6), Qt::LeftToRight },
        { "focused, other highlight", { 120, 22 }, on | QStyle::State_HasFocus, QColor(0xC0, 0x20, 0x20),
          Qt::LeftToRight },
        { "disabled", { 120, 22 }, QStyle::State_Active, QColor(0x30, 0x8C, 0xC6), Qt::LeftToRight },
        { "window inactive", { 120, 22 }, QStyle::State_Enabled, QColor(0x30, 0x8C, 0xC6), Qt::LeftToRight },
        { "right to left", { 120, 22 }, on, QColor(0x30, 0x8C, 0xC6), Qt::RightToLeft },
        { "wide", { 383, 22 }, on, QColor(0x30, 0x8C, 0xC6), Qt::LeftToRight },
        { "wide, focused", { 383, 22 }, on | QStyle::State_HasFocus, QColor(0x30, 0x8C, 0xC6), Qt::LeftToRight },
        { "narrow and short", { 9, 6 }, on, QColor(0x30, 0x8C, 0xC6), Qt::LeftToRight },
        { "tall", { 60, 40 }, on | QStyle::State_HasFocus, QColor(0x30, 0x8C, 0xC6), Qt::LeftToRight },
    };
    TConsoleStyle console(QStyleFactory::create("Fusion"));
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    ASSERT_TRUE(fusion);
    for (const qreal ratio : kRatios)
        for (const FrameCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << ratio);
            const QImage straight = PanelAndFrame(*fusion, c, ratio);
            const QImage first = PanelAndFrame(console, c, ratio);
            const QImage copied = PanelAndFrame(console, c, ratio);
            // Two units at most: a copy keeps the faint focus ring (40 of 255 opaque) with
            // its colour premultiplied in eight bits before it is laid over the panel.
            EXPECT_LE(WorstChannelDifference(first, straight), 2);
            EXPECT_LE(WorstChannelDifference(copied, straight), 2);
        }
}

namespace {

// A check box's and a radio button's look: (state, palette colours) at one size.
struct IndicatorCase {
    const char* name;
    QStyle::PrimitiveElement element;
    QSize size;
    QStyle::State state;
    QColor base; // the box's fill
    Qt::LayoutDirection direction;
};

} // namespace

// Check boxes and radio buttons, copied, look as Fusion draws them in every look a page
// shows, at every pixel ratio: one style serves the table, so a look missing from the key
// would show an earlier case's box.
TEST(ConsoleStyle, EachCheckBoxAndRadioButtonIsTheOneFusionDraws)
{
    const QStyle::State on = QStyle::State_Enabled | QStyle::State_Active;
    const QColor white(Qt::white);
    const IndicatorCase cases[] = {
        { "box, off", QStyle::PE_IndicatorCheckBox, { 14, 14 }, on | QStyle::State_Off, white, Qt::LeftToRight },
        { "box, on", QStyle::PE_IndicatorCheckBox, { 14, 14 }, on | QStyle::State_On, white, Qt::LeftToRight },
        { "box, partly", QStyle::PE_IndicatorCheckBox, { 14, 14 }, on | QStyle::State_NoChange, white,
          Qt::LeftToRight },
        { "box, pressed", QStyle::PE_IndicatorCheckBox, { 14, 14 }, on | QStyle::State_On | QStyle::State_Sunken,
          white, Qt::LeftToRight },
        { "box, keyboard focus", QStyle::PE_IndicatorCheckBox, { 14, 14 },
          on | QStyle::State_On | QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange, white, Qt::LeftToRight },
        { "box, other fill", QStyle::PE_IndicatorCheckBox, { 14, 14 }, on | QStyle::State_On, QColor(0xFF, 0xF0, 0xA0),
          Qt::LeftToRight },
        { "box, disabled", QStyle::PE_IndicatorCheckBox, { 14, 14 }, QStyle::State_Active | QStyle::State_On, white,
          Qt::LeftToRight },
        { "box, window inactive", QStyle::PE_IndicatorCheckBox, { 14, 14 }, QStyle::State_Enabled | QStyle::State_On,
          white, Qt::LeftToRight },
        { "box, right to left", QStyle::PE_IndicatorCheckBox, { 14, 14 }, on | QStyle::State_On, white,
          Qt::RightToLeft },
        { "box, larger", QStyle::PE_IndicatorCheckBox, { 20, 20 }, on | QStyle::State_On, white, Qt::LeftToRight },
        { "radio, off", QStyle::PE_IndicatorRadioButton, { 14, 14 }, on | QStyle::State_Off, white, Qt::LeftToRight },
        { "radio, on", QStyle::PE_IndicatorRadioButton, { 14, 14 }, on | QStyle::State_On, white, Qt::LeftToRight },
        { "radio, pressed", QStyle::PE_IndicatorRadioButton, { 14, 14 }, on | QStyle::State_On | QStyle::State_Sunken,
          white, Qt::LeftToRight },
        { "radio, disabled", QStyle::PE_IndicatorRadioButton, { 14, 14 }, QStyle::State_Active | QStyle::State_On,
          white, Qt::LeftToRight },
    };
    TConsoleStyle console(QStyleFactory::create("Fusion"));
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    for (const qreal ratio : kRatios)
        for (const IndicatorCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << ratio);
            const std::function<void(QStyleOptionButton&)> setUp = [&](QStyleOptionButton& option) {
                option.palette.setColor(QPalette::Base, c.base);
                option.palette.setCurrentColorGroup(GroupOf(c.state));
                option.state = c.state;
                option.direction = c.direction;
            };
            const QImage straight = Drawn(*fusion, c.element, c.size, ratio, setUp);
            EXPECT_LE(WorstChannelDifference(Drawn(console, c.element, c.size, ratio, setUp), straight), 2)
                << "first paint";
            EXPECT_LE(WorstChannelDifference(Drawn(console, c.element, c.size, ratio, setUp), straight), 2)
                << "copied";
        }
}

namespace {

struct TabFrameCase {
    const char* name;
    QSize size;
    QTabBar::Shape shape;
    QStyle::State state;
    QColor window; // the frame's fill and outline come from it
};

} // namespace

// A tab widget's frame, put together from one drawn small, is the frame Fusion draws, at
// any size, for each side its tabs sit on, in each look and at every pixel ratio; one style
// serves the table.
TEST(ConsoleStyle, EachTabWidgetFrameIsTheFrameFusionDraws)
{
    const QStyle::State on = QStyle::State_Enabled | QStyle::State_Active;
    const QColor grey(0xEF, 0xEF, 0xEF);
    const TabFrameCase cases[] = {
        { "tabs above", { 300, 200 }, QTabBar::RoundedNorth, on, grey },
        { "tabs below", { 300, 200 }, QTabBar::RoundedSouth, on, grey },
        { "tabs left", { 300, 200 }, QTabBar::RoundedWest, on, grey },
        { "tabs right", { 300, 200 }, QTabBar::RoundedEast, on, grey },
        { "disabled", { 300, 200 }, QTabBar::RoundedNorth, QStyle::State_Active, grey },
        { "window inactive", { 300, 200 }, QTabBar::RoundedNorth, QStyle::State_Enabled, grey },
        { "another window colour", { 300, 200 }, QTabBar::RoundedNorth, on, QColor(0xD0, 0xE0, 0xF0) },
        { "a page's size", { 929, 618 }, QTabBar::RoundedNorth, on, grey },
        { "just two borders and a middle", { 9, 9 }, QTabBar::RoundedNorth, on, grey },
        { "narrower than that", { 8, 40 }, QTabBar::RoundedNorth, on, grey },
        { "lower than that", { 40, 5 }, QTabBar::RoundedSouth, on, grey },
    };
    TConsoleStyle console(QStyleFactory::create("Fusion"));
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    for (const qreal ratio : kRatios)
        for (const TabFrameCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << ratio);
            const std::function<void(QStyleOptionTabWidgetFrame&)> setUp = [&](QStyleOptionTabWidgetFrame& option) {
                option.palette = QPalette(c.window);
                option.palette.setCurrentColorGroup(GroupOf(c.state));
                option.state = c.state;
                option.shape = c.shape;
                option.lineWidth = 1;
            };
            const auto frame = [&](const QStyle& style) {
                return Drawn(style, QStyle::PE_FrameTabWidget, c.size, ratio, setUp);
            };
            const QImage straight = frame(*fusion);
            EXPECT_LE(WorstChannelDifference(frame(console), straight), 1) << "first paint";
            EXPECT_LE(WorstChannelDifference(frame(console), straight), 1) << "from the kept look";
        }
}

namespace {

// A widget that paints one tab, the current of its bar, at (6, 4) under a painter that
// `setUp` sets up: the style copies a tab only onto the widget it is drawn for. Rendered
// onto a picture of another pixel ratio than the screen's, its painter scales otherwise
// than its device, and a copy must not serve.
class OneTab : public QWidget {
public:
    explicit OneTab(std::function<void(QPainter&)> setUp)
        : m_setUp(std::move(setUp))
    {
        resize(90, 40);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xEF, 0xEF, 0xEF));
        if (m_setUp)
            m_setUp(p);
        QStyleOptionTab tab;
        tab.initFrom(this);
        tab.rect = QRect(6, 4, 70, 24);
        tab.shape = QTabBar::RoundedNorth;
        tab.position = QStyleOptionTab::Middle;
        tab.state |= QStyle::State_Selected;
        style()->drawControl(QStyle::CE_TabBarTabShape, &tab, &p, this);
    }

private:
    std::function<void(QPainter&)> m_setUp;
};

} // namespace

// What the copies may not serve: a painter that scales, blends or smooths otherwise, or
// paints a part of a pixel off the grid, gets each shape drawn as Fusion draws it; a plain
// painter gets each as Fusion draws it too, copied or not (a scroll bar away from the
// painter's origin, where the style does not place its parts from the bar's corner, is not),
// and so does a clipped one, also where Fusion sets a clip of its own in place of the
// painter's (a tab's outline); at every pixel ratio.
TEST(ConsoleStyle, PaintersACopyWouldNotMatchGetTheShapeDrawn)
{
    TConsoleStyle console(QStyleFactory::create("Fusion"));
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    const QStyle::State on = QStyle::State_Enabled | QStyle::State_Active;
    using SetUp = std::function<void(QPainter&)>;
    using Paint = std::function<QImage(QStyle&, qreal, const SetUp&)>;
    // Each shape, and how far its copy may be from Fusion's drawing (a unit where a smoothed
    // edge, copied, was premultiplied in eight bits before it was laid over the fill).
    const std::tuple<const char*, Paint, int> shapes[] = {
        { "edit frame",
          [&](const QStyle& style, qreal ratio, const SetUp& setUp) {
              return Drawn<QStyleOptionFrame>(
                  style, QStyle::PE_FrameLineEdit, { 80, 20 }, ratio,
                  [&](QStyleOptionFrame& o) {
                      o.state = on;
                      o.lineWidth = 1;
                  },
                  setUp);
          },
          0 },
        { "check box",
          [&](const QStyle& style, qreal ratio, const SetUp& setUp) {
              return Drawn<QStyleOptionButton>(
                  style, QStyle::PE_IndicatorCheckBox, { 14, 14 }, ratio,
                  [&](QStyleOptionButton& o) { o.state = on | QStyle::State_On; }, setUp);
          },
          0 },
        { "tab widget frame",
          [&](const QStyle& style, qreal ratio, const SetUp& setUp) {
              return Drawn<QStyleOptionTabWidgetFrame>(
                  style, QStyle::PE_FrameTabWidget, { 120, 60 }, ratio,
                  [&](QStyleOptionTabWidgetFrame& o) { o.state = on; }, setUp);
          },
          0 },
        { "scroll bar",
          [&](const QStyle& style, qreal ratio, const SetUp& setUp) {
              return Drawn<QStyleOptionSlider>(
                  style, QStyle::CC_ScrollBar, { 16, 120 }, ratio,
                  [&](QStyleOptionSlider& o) {
                      o.state = on;
                      o.orientation = Qt::Vertical;
                      o.maximum = 100;
                      o.pageStep = 20;
                      o.sliderPosition = o.sliderValue = 30;
                  },
                  setUp);
          },
          0 },
        { "tab",
          [&](QStyle& style, qreal ratio, const SetUp& setUp) {
              OneTab widget(setUp);
              widget.setStyle(&style);
              QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
              image.setDevicePixelRatio(ratio);
              widget.render(&image);
              return image;
          },
          1 },
    };
    const std::pair<const char*, SetUp> painters[] = {
        { "plain (copied where a copy serves)", [](QPainter&) {} },
        { "scaled", [](QPainter& p) { p.scale(2, 2); } },
        { "half a pixel off", [](QPainter& p) { p.translate(0.5, 0.25); } },
        { "half opaque", [](QPainter& p) { p.setOpacity(0.5); } },
        { "another blend", [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); } },
        { "smoothing", [](QPainter& p) { p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform); } },
        { "clipped through the shape", [](QPainter& p) { p.setClipRect(0, 0, 12, 200); } },
        { "clipped with a hole in the shape",
          [](QPainter& p) { p.setClipRegion(QRegion(0, 0, 200, 200) - QRegion(8, 5, 6, 4)); } },
    };
    for (const qreal ratio : kRatios)
        for (const auto& [shape, paint, within] : shapes) {
            SCOPED_TRACE(testing::Message() << shape << " at " << ratio);
            paint(console, ratio, {}); // a copy exists for this look
            for (const auto& [name, setUp] : painters) {
                SCOPED_TRACE(name);
                EXPECT_LE(WorstChannelDifference(paint(console, ratio, setUp), paint(*fusion, ratio, setUp)), within);
            }
        }
}

// The widgets of a page look as under Fusion on a screen at 100 % (the same runs at other
// scales in programs of their own, one a scale).
TEST(ConsoleStyle, PageWidgetsPaintAsUnderFusion)
{
    ExpectPageWidgetsPaintAsUnderFusion();
}

TEST(ConsoleStyle, InstalledOverFusionOnly)
{
    ASSERT_EQ(QApplication::style()->name().toLower(), "fusion") << "the tests run under Fusion";
    QStyle* before = QApplication::style();
    InstallConsoleStyle();
    EXPECT_NE(QApplication::style(), before);
    EXPECT_TRUE(dynamic_cast<TConsoleStyle*>(QApplication::style()));
    QApplication::setStyle(QStyleFactory::create("Windows"));
    InstallConsoleStyle();
    EXPECT_FALSE(dynamic_cast<TConsoleStyle*>(QApplication::style())) << "another style is left as it is";
    QApplication::setStyle(QStyleFactory::create("Fusion"));
}
