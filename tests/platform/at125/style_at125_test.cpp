// The console's style on a screen at 125 %, as many laptops run: a picture drawn once
// would land a part of a device pixel off at most places, so shapes are drawn.
#include "platform/PageWidgetsUnderFusion.h"

#include <gtest/gtest.h>

namespace {

const bool kScaleSet = SetScreenScale("1.25");

} // namespace

TEST(ConsoleStyleAt125, PageWidgetsPaintAsUnderFusion)
{
    ASSERT_TRUE(kScaleSet);
    ExpectPageWidgetsPaintAsUnderFusionAt(1.25);
}
