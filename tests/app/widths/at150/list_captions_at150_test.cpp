// The lists' captions and usual entries show whole on a screen at 1.5.
#include "app/widths/ListCaptions.h"

#include <cstdlib>

namespace {

// Before the application object exists, which takes the scale from the environment.
const bool kScaleSet = setenv("QT_SCALE_FACTOR", "1.5", 1) == 0;

} // namespace

namespace mwtest {

TEST_F(ListCaptions, WholeAtScale150)
{
    ASSERT_TRUE(kScaleSet);
    ExpectListCaptionsWholeAt(1.5);
}

} // namespace mwtest
