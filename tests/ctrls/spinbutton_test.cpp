// The spin button pages put beside an edit: two named arrow buttons, one signal each.
#include "z/ctrls/Named.h"
#include "z/ctrls/SpinButton.h"

#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The page is the spin button's parent, so the lookup by name searches the page's children and
// must give back the very pointer that Named returned.
TEST(SpinButton, EachButtonIsFoundByNameAndSignalsOnce)
{
    QWidget page;
    TSpinButton* spin = Named(new TSpinButton(&page), "sbtnLevel");
    ASSERT_EQ(page.findChild<TSpinButton*>("sbtnLevel"), spin);
    auto* up = spin->findChild<QToolButton*>("UpButton");
    auto* down = spin->findChild<QToolButton*>("DownButton");
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(spin->UpButton(), up);
    EXPECT_EQ(spin->DownButton(), down);
    EXPECT_EQ(up->arrowType(), Qt::UpArrow);
    EXPECT_EQ(down->arrowType(), Qt::DownArrow);
    // With auto-repeat on, holding the button down would emit further clicks until it is released.
    EXPECT_FALSE(up->autoRepeat()) << "a click that writes to a device writes once";
    EXPECT_FALSE(down->autoRepeat());

    int ups = 0;
    int downs = 0;
    QObject::connect(spin, &TSpinButton::UpClick, [&] { ++ups; });
    QObject::connect(spin, &TSpinButton::DownClick, [&] { ++downs; });
    up->click();
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(downs, 0);
    // Two clicks against the single one above give unequal counts, so crossed or merged signals
    // would show up.
    down->click();
    down->click();
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(downs, 2);
}

} // namespace
