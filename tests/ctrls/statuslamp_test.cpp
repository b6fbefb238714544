// The status lamp: its fill is the state it shows, and a page that shows another device
// puts it back to the colour it had before any device.
#include "platform/gui/ShownDevice.h"
#include "z/ctrls/LedColor.h"
#include "z/ctrls/StatusLamp.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(StatusLamp, ALampShowsNoStateOfTheDeviceShownBefore)
{
    QWidget page;
    auto* lock = new TYesNoShape(&page);
    auto* overflow = new TYesNoShape(&page);
    lock->SetBrushColor(kLedSilver);
    EXPECT_EQ(overflow->BrushColor(), QColor(Qt::white));

    ShowDevice(&page, { "10.0.0.1", 5000, 0x76 });
    SetLedColor(lock, true, kLedGreen, kLedSilver);
    SetLedColor(overflow, true, kLedRed, kLedSilver);
    ASSERT_EQ(lock->BrushColor(), QColor(kLedGreen));

    for (const ShownDevice& next : { ShownDevice { "10.0.0.2", 5000, 0x76 }, ShownDevice { "10.0.0.1", 5000, 0x76 } }) {
        SCOPED_TRACE(next.ip);
        ShowDevice(&page, next);
        EXPECT_EQ(lock->BrushColor(), QColor(kLedSilver));
        EXPECT_EQ(overflow->BrushColor(), QColor(Qt::white));
        EXPECT_EQ(lock->PenColor(), QColor(Qt::black));
        SetLedColor(lock, true, kLedGreen, kLedSilver);
    }
}

} // namespace
