// The console's style on a screen at 200 %, where pictures are copied at two device pixels
// to the pixel.
#include "platform/PageWidgetsUnderFusion.h"

#include <gtest/gtest.h>

namespace {

const bool kScaleSet = SetScreenScale("2");

} // namespace

TEST(ConsoleStyleAt200, PageWidgetsPaintAsUnderFusion)
{
    ASSERT_TRUE(kScaleSet);
    ExpectPageWidgetsPaintAsUnderFusionAt(2);
}
