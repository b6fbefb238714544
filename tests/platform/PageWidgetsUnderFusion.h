#pragma once
// The widgets of a page painted under the console's style and under plain Fusion, compared
// at the screen's scale: run by one test program per scale (Qt takes the scale from the
// environment as the application starts).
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
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// The widgets of a page, painted under the console's style, look as under Fusion at the
// screen's scale: edits, check boxes, radio buttons, group boxes, scroll bars with their
// sliders in several places, tab widgets with their tabs on each side, the current tab
// first, in the middle, last or alone, bare tab bars deeper than their tabs, and tab bars
// too narrow for their tabs, with scroll buttons; enabled and disabled, painted twice (the
// second time from the copies).
inline void ExpectPageWidgetsPaintAsUnderFusion()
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
    // A tab bar too narrow for its six tabs, with the one at `current` shown: scroll buttons
    // lie over its end, with a tab under them or beside them (the current one, scrolled
    // into view, when it is the last). Later Qt versions clip the buttons away from the
    // tabs' painter, which Fusion's outline of a tab does not keep to.
    const auto crowded = [](int current, int width) {
        return [=]() -> QWidget* {
            auto* widget = new QTabBar;
            widget->setUsesScrollButtons(true);
            for (const char* name : { "Output", "Input", "Channel 1", "Channel 2", "Channel 3", "Alarms" })
                widget->addTab(QString::fromLatin1(name));
            widget->resize(width, widget->sizeHint().height());
            widget->setCurrentIndex(current);
            return widget;
        };
    };
    // A scroll bar of one size, its slider at `value` of 0-100: the slider's copy is laid
    // wherever the slider lies, and at either end, where the whole bar is copied, a copy
    // kept for one place must not serve another.
    const auto scroll = [](Qt::Orientation orientation, int value, Qt::LayoutDirection direction = Qt::LeftToRight,
                           int pageStep = 20) {
        return [=]() -> QWidget* {
            auto* widget = new QScrollBar(orientation);
            widget->setRange(0, 100);
            widget->setPageStep(pageStep);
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
        { "scroll bar across, at its end", scroll(Qt::Horizontal, 100) },
        { "scroll bar across, a step from its start", scroll(Qt::Horizontal, 1) },
        { "scroll bar across, in the middle", scroll(Qt::Horizontal, 50) },
        { "scroll bar across, right to left", scroll(Qt::Horizontal, 50, Qt::RightToLeft) },
        { "scroll bar down, in the middle", scroll(Qt::Vertical, 50) },
        { "scroll bar down, a longer slider", scroll(Qt::Vertical, 50, Qt::LeftToRight, 60) },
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
        { "tab bar with scroll buttons, a tab under them", crowded(0, 237) },
        { "tab bar with scroll buttons, the last tab beside them", crowded(5, 200) },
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

// Sets the screen's scale of a program that runs at one scale. Called before main (Qt takes
// the scale from the environment as the application starts).
inline bool SetScreenScale(const char* factor)
{
    return setenv("QT_SCALE_FACTOR", factor, 1) == 0;
}

// The test of such a program: the screen is at `scale`, and the widgets look as under Fusion.
inline void ExpectPageWidgetsPaintAsUnderFusionAt(qreal scale)
{
    ASSERT_EQ(qApp->devicePixelRatio(), scale) << "the screen is at the scale under test";
    ExpectPageWidgetsPaintAsUnderFusion();
}
