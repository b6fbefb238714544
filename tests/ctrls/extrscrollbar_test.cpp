// The slider with limits and a value edit: layout, value entry, and notifications.
#include "ctrls/TestKeys.h"
#include "support/DialogSeams.h"
#include "z/ctrls/ExtrScrollBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

class ExtrScrollBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel.resize(400, 22);
        slider = new TExtrScrollBar(&panel);
        slider->SetParent(&panel);
        slider->SetMin(0);
        slider->SetMax(255);
    }
    void Enter(const QString& text)
    {
        slider->Edit->setText(text);
        testkeys::Enter(slider->Edit);
    }
    QWidget panel;
    TExtrScrollBar* slider = nullptr;
    DialogSeams seams;
};

TEST_F(ExtrScrollBar, LaysOutMinBarMaxAndEditAcrossItsParent)
{
    slider->SetMin(-127);
    slider->SetMax(128);
    EXPECT_EQ(slider->size(), panel.size());
    EXPECT_EQ(slider->lblMin->text(), "-127");
    EXPECT_EQ(slider->lblMax->text(), "128");
    EXPECT_EQ(slider->Edit->width(), slider->lblMax->width() + 8);
    EXPECT_EQ(slider->lblMin->x(), 0);
    EXPECT_EQ(slider->ScrollBar->x(), slider->lblMin->width() + 4);
    EXPECT_EQ(slider->lblMax->x(), slider->ScrollBar->geometry().right() + 1 + 4);
    EXPECT_EQ(slider->Edit->x(), slider->lblMax->geometry().right() + 1 + 4);
    EXPECT_EQ(slider->Edit->geometry().right() + 1, 400) << "the four parts and three gaps fill the width";
    for (QWidget* part : { (QWidget*)slider->lblMin, (QWidget*)slider->ScrollBar, (QWidget*)slider->lblMax, (QWidget*)slider->Edit })
        EXPECT_EQ(part->height(), 22);

    panel.show(); // a hidden widget's resize reaches it only when it is shown
    panel.resize(500, 30);
    EXPECT_EQ(slider->Edit->geometry().right() + 1, 500) << "follows its parent's size";
}

TEST_F(ExtrScrollBar, EnteredValuesAreBroughtIntoTheRange)
{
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
    testkeys::FocusOut(slider->Edit);
    EXPECT_EQ(slider->GetPosition(), 80);
}

TEST_F(ExtrScrollBar, ANonNumberIsAConversionErrorAndKeepsThePosition)
{
    slider->SetPosition(12);
    Enter("abc");
    EXPECT_EQ(slider->GetPosition(), 12);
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
    slider->ScrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    slider->ScrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(slider->GetPosition(), 2);
    EXPECT_EQ(slider->Edit->text(), "2");
    EXPECT_EQ(changes, 2);
    slider->SetPosition(100);
    EXPECT_EQ(changes, 3) << "the setters notify too";
}

TEST_F(ExtrScrollBar, ScrollHandlerSeesTheCodeAndMayChangeThePosition)
{
    std::vector<TScrollCode> codes;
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

} // namespace
