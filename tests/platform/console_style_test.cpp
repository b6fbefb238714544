#include "platform/gui/ConsoleStyle.h"
#include "support/ImageDifference.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct FrameCase {
    const char* name;
    QSize size;
    QStyle::State state;
    QColor highlight; // the focus outline's colour comes from it
    Qt::LayoutDirection direction;
};

// An edit's panel and frame at (5, 3) of a picture filled with the window's colour, as
// QLineEdit paints them.
QImage PanelAndFrame(const QStyle& style, const FrameCase& c)
{
    QImage image(c.size + QSize(10, 6), QImage::Format_ARGB32_Premultiplied);
    QStyleOptionFrame option;
    // A palette of its own for each picture, as each widget resolves its own.
    option.palette = QPalette(QColor(0xEF, 0xEF, 0xEF));
    option.palette.setColor(QPalette::Highlight, c.highlight);
    option.palette.setCurrentColorGroup(!(c.state & QStyle::State_Enabled) ? QPalette::Disabled
                                            : (c.state & QStyle::State_Active) ? QPalette::Active
                                                                               : QPalette::Inactive);
    option.rect = QRect(QPoint(5, 3), c.size);
    option.state = c.state;
    option.direction = c.direction;
    option.lineWidth = style.pixelMetric(QStyle::PM_DefaultFrameWidth, &option);
    option.midLineWidth = 0;
    option.features = QStyleOptionFrame::None;
    image.fill(option.palette.color(QPalette::Window));
    QPainter p(&image);
    style.drawPrimitive(QStyle::PE_PanelLineEdit, &option, &p);
    return image;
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

// What the copies may not serve: a painter that scales or blends, or paints a part of a
// pixel off the grid, gets the frame drawn as Fusion draws it.
TEST(ConsoleStyle, PaintersACopyWouldNotMatchGetTheFrameDrawn)
{
    const FrameCase c { "scaled", { 80, 20 }, QStyle::State_Enabled | QStyle::State_Active, QColor(0x30, 0x8C, 0xC6),
                        Qt::LeftToRight };
    TConsoleStyle console(QStyleFactory::create("Fusion"));
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    PanelAndFrame(console, c); // a copy exists for this look
    const auto paint = [&](const QStyle& style, const std::function<void(QPainter&)>& setUp) {
        QImage image(200, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        setUp(p);
        QStyleOptionFrame option;
        option.palette = QPalette(QColor(0xEF, 0xEF, 0xEF));
        option.rect = QRect(QPoint(4, 4), c.size);
        option.state = c.state;
        option.lineWidth = 1;
        style.drawPrimitive(QStyle::PE_FrameLineEdit, &option, &p);
        return image;
    };
    const std::pair<const char*, std::function<void(QPainter&)>> painters[] = {
        { "scaled", [](QPainter& p) { p.scale(2, 2); } },
        { "half a pixel off", [](QPainter& p) { p.translate(0.5, 0.25); } },
        { "half opaque", [](QPainter& p) { p.setOpacity(0.5); } },
        { "another blend", [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); } },
    };
    for (const auto& [name, setUp] : painters) {
        SCOPED_TRACE(name);
        EXPECT_EQ(paint(console, setUp), paint(*fusion, setUp));
    }
}

// The edits of a page, painted under the console's style, look as under Fusion.
TEST(ConsoleStyle, AnEditPaintsAsUnderFusion)
{
    TConsoleStyle console(QStyleFactory::create("Fusion"));
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    for (const bool enabled : { true, false }) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        const auto grab = [&](QStyle* style) {
            QLineEdit edit;
            edit.setStyle(style);
            edit.setText(QStringLiteral("239.1.1.1"));
            edit.setEnabled(enabled);
            edit.resize(200, 24);
            return edit.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
