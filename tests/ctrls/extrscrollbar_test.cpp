// The slider with limits and a value edit: layout, value entry, and notifications.
#include "ctrls/TestKeys.h"
#include "support/DialogSeams.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "platform/gui/EditWidth.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string_view>

namespace {

// Exercises a slider that sets a minimum label, a bar, a maximum label and a value edit side by
// side, and checks that position, edit text and notifications stay in step. The fixture supplies a
// panel 400 by 22 with the range 0 to 255. Values arrive through the edit, the bar or the setters,
// and those beyond the range are brought to its nearer end. Later tests carry unsigned record
// fields to the slider and back through ShowPosition and PositionOf, and the last one builds a
// slider with SliderPanel and MakeSlider instead of the fixture.
class ExtrScrollBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The layout tests rely on these numbers: 400 is the right edge of the value edit and 22
        // the height of each part.
        panel.resize(400, 22);
        slider = new TExtrScrollBar(&panel);
        slider->SetParent(&panel);
        slider->SetMin(0);
        slider->SetMax(255);
    }
    void Enter(const QString& text)
    {
        // setText stands in for typing, and the Enter key that follows makes the slider take the
        // text.
        slider->Edit->setText(text);
        testkeys::Enter(slider->Edit);
    }
    QWidget panel;
    TExtrScrollBar* slider = nullptr;
    DialogSeams seams;
};

TEST_F(ExtrScrollBar, LaysOutMinBarMaxAndEditAcrossItsParent)
{
    // With these limits the minimum has the longer text because of its minus sign, so a width
    // taken from the maximum alone would fail.
    slider->SetMin(-127);
    slider->SetMax(128);
    EXPECT_EQ(slider->size(), panel.size());
    EXPECT_EQ(slider->lblMin->text(), "-127");
    EXPECT_EQ(slider->lblMax->text(), "128");
    EXPECT_EQ(WidestText(slider->Edit), "-127") << "the wider end of the range";
    EXPECT_GT(slider->Edit->width(), slider->Edit->fontMetrics().horizontalAdvance("-127"));
    // The edit stays at its minimum width, which leaves the remaining space to the bar.
    EXPECT_EQ(slider->Edit->width(), slider->Edit->minimumWidth());
    EXPECT_EQ(slider->lblMin->x(), 0);
    EXPECT_EQ(slider->ScrollBar->x(), slider->lblMin->width() + 4);
    // QRect::right() is the last pixel inside the rectangle (left + width - 1), so the + 1 gives
    // the true edge and the 4 is the gap between parts.
    EXPECT_EQ(slider->lblMax->x(), slider->ScrollBar->geometry().right() + 1 + 4);
    EXPECT_EQ(slider->Edit->x(), slider->lblMax->geometry().right() + 1 + 4);
    EXPECT_EQ(slider->Edit->geometry().right() + 1, 400) << "the four parts and three gaps fill the width";
    for (QWidget* part : { (QWidget*)slider->lblMin, (QWidget*)slider->ScrollBar, (QWidget*)slider->lblMax, (QWidget*)slider->Edit })
        EXPECT_EQ(part->height(), 22);

    panel.show(); // a hidden widget's resize reaches it only when it is shown
    panel.resize(500, 30);
    EXPECT_EQ(slider->Edit->geometry().right() + 1, 500) << "follows its parent's size";
}

// The value edit is as wide as the widest end of the range, and no wider once the range
// narrows again.
TEST_F(ExtrScrollBar, ValueEditFitsTheWiderEndOfTheRange)
{
    // The order of the rows matters. Each minimum is no greater than the previous row's maximum,
    // so the range is never inverted between SetMin and SetMax, and the short "17" comes last to
    // show the edit shrinking after "-10000".
    const struct {
        int min, max;
        const char* widest;
    } cases[] = { { -128, 127, "-128" }, { 0, 1023, "1023" }, { -10000, 5, "-10000" }, { 5, 17, "17" } };
    int widestWidth = 0;
    for (const auto& c : cases) {
        slider->SetMin(c.min);
        slider->SetMax(c.max);
        EXPECT_EQ(WidestText(slider->Edit), c.widest) << c.min << ".." << c.max;
        EXPECT_GT(slider->Edit->width(), slider->Edit->fontMetrics().horizontalAdvance(QString::fromLatin1(c.widest)))
            << c.min << ".." << c.max;
        EXPECT_EQ(slider->Edit->geometry().right() + 1, 400) << c.min << ".." << c.max;
        // The string_view makes this compare characters; == on two const char pointers would
        // compare addresses.
        if (std::string_view(c.widest) == "-10000")
            widestWidth = slider->Edit->width();
    }
    EXPECT_LT(slider->Edit->width(), widestWidth) << "narrows with the range";
}

TEST_F(ExtrScrollBar, EnteredValuesAreBroughtIntoTheRange)
{
    // The edit is rewritten as well as the position: "300" becomes "255", and " 42 " loses its
    // blanks.
    const std::pair<const char*, int> cases[] = { { "300", 255 }, { "-5", 0 }, { "17", 17 }, { " 42 ", 42 } };
    for (const auto& [typed, position] : cases) {
        Enter(typed);
        EXPECT_EQ(slider->GetPosition(), position) << typed;
        EXPECT_EQ(slider->Edit->text(), QString::number(position)) << typed;
    }
    slider->SetPosition(999);
    EXPECT_EQ(slider->GetPosition(), 255);
    EXPECT_EQ(slider->Edit->text(), "255");
}

TEST_F(ExtrScrollBar, LeavingTheEditSetsThePosition)
{
    slider->Edit->setText("80");
    // No Enter is sent, so losing the focus must take the text by itself.
    testkeys::FocusOut(slider->Edit);
    EXPECT_EQ(slider->GetPosition(), 80);
}

TEST_F(ExtrScrollBar, ANonNumberIsAConversionErrorAndKeepsThePosition)
{
    // 12 is neither the starting position nor an end of the range, so a fall back to any of those
    // would show.
    slider->SetPosition(12);
    Enter("abc");
    EXPECT_EQ(slider->GetPosition(), 12);
    // ASSERT, because the next line indexes the list and must not run on an empty one.
    ASSERT_EQ(seams.messages.size(), 1);
    EXPECT_EQ(seams.messages[0], "'abc' is not a valid integer value");
}

TEST_F(ExtrScrollBar, MovingTheBarShowsEveryStepAndNotifies)
{
    int changes = 0;
    slider->OnChange = [&](QObject* sender) {
        EXPECT_EQ(sender, slider);
        ++changes;
    };
    // triggerAction moves the bar as an operator's step would, from 0 to 1 and then to 2, with one
    // notification for each step.
    slider->ScrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    slider->ScrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(slider->GetPosition(), 2);
    EXPECT_EQ(slider->Edit->text(), "2");
    EXPECT_EQ(changes, 2);
    // The jump from 2 to 100 counts as one change, not one per unit passed.
    slider->SetPosition(100);
    EXPECT_EQ(changes, 3) << "the setters notify too";
}

TEST_F(ExtrScrollBar, ScrollHandlerSeesTheCodeAndMayChangeThePosition)
{
    std::vector<TScrollCode> codes;
    // The handler receives the position by reference before it is final: moving to the maximum
    // would give 255, but the 200 written here is what the slider and its edit end up with.
    slider->OnScroll = [&](QObject*, TScrollCode code, int& position) {
        codes.push_back(code);
        if (code == scBottom)
            position = 200; // keep some headroom
    };
    slider->ScrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    slider->ScrollBar->triggerAction(QAbstractSlider::SliderPageStepSub);
    slider->ScrollBar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(codes, (std::vector<TScrollCode> { scLineDown, scPageUp, scBottom }));
    EXPECT_EQ(slider->GetPosition(), 200);
    EXPECT_EQ(slider->Edit->text(), "200");
}

// A record's unsigned field on a slider, as the device pages show and read it.
TEST_F(ExtrScrollBar, FieldsBeyondTheRangeShowAtTheNearerEnd)
{
    struct Case {
        uint32_t field;
        int shown;
    } const cases[] = {
        { 0, 0 },
        { 17, 17 },
        { 255, 255 },
        { 256, 255 },
        { uint32_t(INT_MAX), 255 },
        { 0x80000000u, 255 }, // as an int this is below the minimum: the wrong end
        { 0xFFFFFFFFu, 255 }, // as an int this is -1
    };
    for (const Case& c : cases) {
        // No row expects 100, so each match proves that ShowPosition moved the slider.
        slider->SetPosition(100);
        ShowPosition(slider, c.field);
        EXPECT_EQ(slider->GetPosition(), c.shown) << c.field;
        EXPECT_EQ(slider->Edit->text(), QString::number(c.shown)) << c.field;
        // PositionOf returns what the slider shows, not the field it was given: 256 comes back as
        // 255.
        EXPECT_EQ(PositionOf(slider), uint32_t(c.shown)) << c.field;
    }

    // A slider that reaches INT_MAX shows every field above it there.
    slider->SetMax(INT_MAX);
    ShowPosition(slider, 0xFFFFFFFFu);
    EXPECT_EQ(slider->GetPosition(), INT_MAX);
    EXPECT_EQ(PositionOf(slider), uint32_t(INT_MAX));
}

TEST_F(ExtrScrollBar, APositionBelowZeroReadsAsZero)
{
    slider->SetMin(-127);
    slider->SetMax(128);
    // A plain cast would turn -1 into 4294967295; negative positions must read as 0 instead, while
    // 0 and above pass unchanged.
    const std::pair<int, uint32_t> cases[] = { { -127, 0 }, { -1, 0 }, { 0, 0 }, { 1, 1 }, { 128, 128 } };
    for (const auto& [position, field] : cases) {
        slider->SetPosition(position);
        EXPECT_EQ(PositionOf(slider), field) << position;
    }
}

TEST(SliderInAPanel, IsNamedPlacedRangedAndReachedByItsLabel)
{
    QWidget page;
    QWidget* panel = SliderPanel(&page, "pnlBrightness");
    EXPECT_EQ(panel->objectName(), "pnlBrightness");
    EXPECT_EQ(panel->parentWidget(), &page);
    // No layout sizes the panel here, so it is set to its smallest size by hand, the tightest case
    // for the width checks at the end.
    panel->resize(panel->minimumSize());
    // The label is a stack object with page as its parent, so it must be declared after page: it
    // is then destroyed first and leaves page's children before page deletes those that remain.
    QLabel label(QStringLiteral("Brightness"), &page);

    TExtrScrollBar* slider = MakeSlider(panel, "scbBrightness", -10, 300, &label);
    EXPECT_EQ(slider->objectName(), "scbBrightness");
    EXPECT_EQ(slider->parent(), panel);
    EXPECT_EQ(slider->size(), panel->size());
    EXPECT_EQ(slider->GetMin(), -10);
    EXPECT_EQ(slider->GetMax(), 300);
    EXPECT_EQ(slider->lblMax->text(), "300");
    // The position starts at 0, which lies inside -10 to 300, and not at the minimum.
    EXPECT_EQ(slider->GetPosition(), 0);
    // With the edit as buddy, a mnemonic in the label's text would lead to the value edit rather
    // than the bar.
    EXPECT_EQ(label.buddy(), slider->Edit);
    // At the panel's smallest the limits, a usable bar and the edit still fit.
    EXPECT_GT(slider->ScrollBar->width(), 100);
    EXPECT_EQ(slider->Edit->geometry().right() + 1, panel->width());
}

} // namespace
