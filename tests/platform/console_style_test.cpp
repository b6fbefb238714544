#include "platform/gui/ConsoleStyle.h"
#include "support/ImageDifference.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <type_traits>

namespace {

struct FrameCase {
    const char* name;
    QSize size;
    QStyle::State state;
    QColor highlight; // the focus outline's colour comes from it
    Qt::LayoutDirection direction;
};

// A shape drawn by `style` at (5, 3) of a picture filled with the window's colour, from an
// option that `setUp` sets up (state, palette and the shape's own settings; a primitive
// or a complex control).
template <typename Option, typename Element>
QImage Drawn(const QStyle& style, Element element, QSize size, const std::function<void(Option&)>& setUp,
             const std::function<void(QPainter&)>& painterSetUp = {})
{
    QImage image(size + QSize(10, 6), QImage::Format_ARGB32_Premultiplied);
    Option option;
    option.palette = QPalette(QColor(0xEF, 0xEF, 0xEF));
    option.rect = QRect(QPoint(5, 3), size);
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
QImage PanelAndFrame(const QStyle& style, const FrameCase& c)
{
    return Drawn<QStyleOptionFrame>(style, QStyle::PE_PanelLineEdit, c.size, [&](QStyleOptionFrame& option) {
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
// takes. One style serves the whole table, so a look missing from the copies' key would
// show an earlier case's frame: the cases change one thing at a time at one size.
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
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage straight = PanelAndFrame(*fusion, c);
        const QImage first = PanelAndFrame(console, c);
        const QImage copied = PanelAndFrame(console, c);
        // Two units at most: a copy keeps the faint focus ring (40 of 255 opaque) with its
        // colour premultiplied in eight bits before it is laid over the panel.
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
// shows: one style serves the table, so a look missing from the key would show an earlier
// case's box.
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
    for (const IndicatorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::function<void(QStyleOptionButton&)> setUp = [&](QStyleOptionButton& option) {
            option.palette.setColor(QPalette::Base, c.base);
            option.palette.setCurrentColorGroup(GroupOf(c.state));
            option.state = c.state;
            option.direction = c.direction;
        };
        const QImage straight = Drawn(*fusion, c.element, c.size, setUp);
        EXPECT_LE(WorstChannelDifference(Drawn(console, c.element, c.size, setUp), straight), 2) << "first paint";
        EXPECT_LE(WorstChannelDifference(Drawn(console, c.element, c.size, setUp), straight), 2) << "copied";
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
// any size, for each side its tabs sit on and in each look; one style serves the table.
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
    for (const TabFrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::function<void(QStyleOptionTabWidgetFrame&)> setUp = [&](QStyleOptionTabWidgetFrame& option) {
            option.palette = QPalette(c.window);
            option.palette.setCurrentColorGroup(GroupOf(c.state));
            option.state = c.state;
            option.shape = c.shape;
            option.lineWidth = 1;
        };
        const QImage straight = Drawn(*fusion, QStyle::PE_FrameTabWidget, c.size, setUp);
        EXPECT_LE(WorstChannelDifference(Drawn(console, QStyle::PE_FrameTabWidget, c.size, setUp), straight), 1)
            << "first paint";
        EXPECT_LE(WorstChannelDifference(Drawn(console, QStyle::PE_FrameTabWidget, c.size, setUp), straight), 1)
            << "from the kept look";
    }
}

// What the copies may not serve: a painter that scales, blends or smooths otherwise, or
// paints a part of a pixel off the grid, gets each shape drawn as Fusion draws it; a plain
// painter gets each as Fusion draws it too, copied or not (a scroll bar away from the
// painter's origin, where the style does not place its parts from the bar's corner, is not).
TEST(ConsoleStyle, PaintersACopyWouldNotMatchGetTheShapeDrawn)
{
    TConsoleStyle console(QStyleFactory::create("Fusion"));
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    const QStyle::State on = QStyle::State_Enabled | QStyle::State_Active;
    using Paint = std::function<QImage(const QStyle&, const std::function<void(QPainter&)>&)>;
    const std::pair<const char*, Paint> shapes[] = {
        { "edit frame",
          [&](const QStyle& style, const std::function<void(QPainter&)>& setUp) {
              return Drawn<QStyleOptionFrame>(
                  style, QStyle::PE_FrameLineEdit, { 80, 20 },
                  [&](QStyleOptionFrame& o) {
                      o.state = on;
                      o.lineWidth = 1;
                  },
                  setUp);
          } },
        { "check box",
          [&](const QStyle& style, const std::function<void(QPainter&)>& setUp) {
              return Drawn<QStyleOptionButton>(
                  style, QStyle::PE_IndicatorCheckBox, { 14, 14 }, [&](QStyleOptionButton& o) { o.state = on | QStyle::State_On; },
                  setUp);
          } },
        { "tab widget frame",
          [&](const QStyle& style, const std::function<void(QPainter&)>& setUp) {
              return Drawn<QStyleOptionTabWidgetFrame>(
                  style, QStyle::PE_FrameTabWidget, { 120, 60 }, [&](QStyleOptionTabWidgetFrame& o) { o.state = on; },
                  setUp);
          } },
        { "scroll bar",
          [&](const QStyle& style, const std::function<void(QPainter&)>& setUp) {
              return Drawn<QStyleOptionSlider>(
                  style, QStyle::CC_ScrollBar, { 16, 120 },
                  [&](QStyleOptionSlider& o) {
                      o.state = on;
                      o.orientation = Qt::Vertical;
                      o.maximum = 100;
                      o.pageStep = 20;
                      o.sliderPosition = o.sliderValue = 30;
                  },
                  setUp);
          } },
    };
    const std::pair<const char*, std::function<void(QPainter&)>> painters[] = {
        { "plain (copied where a copy serves)", [](QPainter&) {} },
        { "scaled", [](QPainter& p) { p.scale(2, 2); } },
        { "half a pixel off", [](QPainter& p) { p.translate(0.5, 0.25); } },
        { "half opaque", [](QPainter& p) { p.setOpacity(0.5); } },
        { "another blend", [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); } },
        { "smoothing", [](QPainter& p) { p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform); } },
    };
    for (const auto& [shape, paint] : shapes) {
        SCOPED_TRACE(shape);
        paint(console, {}); // a copy exists for this look
        for (const auto& [name, setUp] : painters) {
            SCOPED_TRACE(name);
            EXPECT_EQ(paint(console, setUp), paint(*fusion, setUp));
        }
    }
}

// The widgets of a page, painted under the console's style, look as under Fusion: edits,
// check boxes, radio buttons, group boxes, scroll bars with their sliders in several places, tab
// widgets with their tabs on each side, the current tab first, in the middle, last or
// alone, and bare tab bars deeper than their tabs; enabled and disabled, painted twice
// (the second time from the copies).
TEST(ConsoleStyle, PageWidgetsPaintAsUnderFusion)
{
    TConsoleStyle console(QStyleFactory::create("Fusion"));
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    // A tab widget of `count` tabs, the one at `current` shown, its tabs on `position`.
    const auto tabs = [](QTabWidget::TabPosition position, int count = 2, int current = 0,
                         const std::function<void(QTabWidget&)>& more = {}) {
        return [=]() -> QWidget* {
            auto* widget = new QTabWidget;
            widget->setTabPosition(position);
            const char* names[] = { "Output", "Input", "Channel 1", "Channel 2" };
            for (int i = 0; i < count; ++i)
                widget->addTab(new QLabel(QString::fromLatin1(names[i])), QString::fromLatin1(names[i]));
            widget->setCurrentIndex(current);
            if (more)
                more(*widget);
            widget->resize(320, 180);
            return widget;
        };
    };
    // A bare tab bar deeper than its tabs: the current tab's shape reaches down past it.
    const auto bar = [](QTabBar::Shape shape) {
        return [=]() -> QWidget* {
            auto* widget = new QTabBar;
            widget->setShape(shape);
            widget->addTab(QStringLiteral("Output"));
            widget->addTab(QStringLiteral("Input"));
            widget->addTab(QStringLiteral("Alarms"));
            widget->setCurrentIndex(1);
            const bool along = shape == QTabBar::RoundedNorth || shape == QTabBar::RoundedSouth;
            widget->resize(along ? QSize(300, 60) : QSize(90, 260));
            return widget;
        };
    };
    // A scroll bar of one size, its slider at `value` of 0-100: a copy kept for one place of
    // the slider must not serve another.
    const auto scroll = [](Qt::Orientation orientation, int value, Qt::LayoutDirection direction = Qt::LeftToRight) {
        return [=]() -> QWidget* {
            auto* widget = new QScrollBar(orientation);
            widget->setRange(0, 100);
            widget->setPageStep(20);
            widget->setValue(value);
            widget->setLayoutDirection(direction);
            widget->resize(orientation == Qt::Horizontal ? QSize(300, 16) : QSize(16, 300));
            return widget;
        };
    };
    const auto box = [](const QString& title, bool checkable, QSize size) {
        return [=]() -> QWidget* {
            auto* widget = new QGroupBox(title);
            widget->setCheckable(checkable);
            widget->resize(size);
            return widget;
        };
    };
    const std::pair<const char*, std::function<QWidget*()>> widgets[] = {
        { "edit",
          [] {
              auto* edit = new QLineEdit(QStringLiteral("239.1.1.1"));
              edit->resize(200, 24);
              return edit;
          } },
        { "check box, checked",
          [] {
              auto* box = new QCheckBox(QStringLiteral("Scrambled"));
              box->setChecked(true);
              return box;
          } },
        { "check box, partly",
          [] {
              auto* box = new QCheckBox(QStringLiteral("Scrambled"));
              box->setTristate(true);
              box->setCheckState(Qt::PartiallyChecked);
              return box;
          } },
        { "radio button", [] {
              auto* radio = new QRadioButton(QStringLiteral("Constant"));
              radio->setChecked(true);
              return radio;
          } },
        { "tabs above", tabs(QTabWidget::North) },
        { "tabs below", tabs(QTabWidget::South) },
        { "tabs left", tabs(QTabWidget::West) },
        { "tabs right", tabs(QTabWidget::East) },
        { "tabs above, the middle one of four shown", tabs(QTabWidget::North, 4, 1) },
        { "tabs left, the last of four shown", tabs(QTabWidget::West, 4, 3) },
        { "one tab", tabs(QTabWidget::North, 1) },
        { "tabs above, right to left", tabs(QTabWidget::North, 3, 0, [](QTabWidget& w) { w.setLayoutDirection(Qt::RightToLeft); }) },
        { "tabs above, document mode", tabs(QTabWidget::North, 3, 2, [](QTabWidget& w) { w.setDocumentMode(true); }) },
        { "scroll bar across, at its start", scroll(Qt::Horizontal, 0) },
        { "scroll bar across, in the middle", scroll(Qt::Horizontal, 50) },
        { "scroll bar across, right to left", scroll(Qt::Horizontal, 50, Qt::RightToLeft) },
        { "scroll bar down, in the middle", scroll(Qt::Vertical, 50) },
        { "scroll bar down, at its end", scroll(Qt::Vertical, 100) },
        { "group box with a title", box(QStringLiteral("Output"), false, { 220, 120 }) },
        { "group box without one", box(QString(), false, { 220, 120 }) },
        { "group box to check", box(QStringLiteral("Output"), true, { 220, 120 }) },
        { "large group box", box(QStringLiteral("Output"), false, { 600, 380 }) },
        { "group box too small to put together", box(QStringLiteral("Out"), false, { 50, 40 }) },
        { "tab bar deeper than its tabs, above", bar(QTabBar::RoundedNorth) },
        { "tab bar deeper than its tabs, below", bar(QTabBar::RoundedSouth) },
        { "tab bar wider than its tabs, left", bar(QTabBar::RoundedWest) },
        { "tab bar wider than its tabs, right", bar(QTabBar::RoundedEast) },
    };
    for (const auto& [name, make] : widgets)
        for (const bool enabled : { true, false }) {
            SCOPED_TRACE(std::string(name) + (enabled ? ", enabled" : ", disabled"));
            const auto grab = [&, make = make](QStyle* style) {
                const std::unique_ptr<QWidget> widget(make());
                widget->setStyle(style);
                for (QWidget* child : widget->findChildren<QWidget*>())
                    child->setStyle(style);
                widget->setEnabled(enabled);
                return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            };
            const QImage straight = grab(fusion.get());
            for (int i = 0; i < 2; ++i)
                EXPECT_LE(WorstChannelDifference(grab(&console), straight), 1) << "paint " << i + 1;
        }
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
