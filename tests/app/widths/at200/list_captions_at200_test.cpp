// The lists' captions and usual entries show whole on a screen at 2.
#include "app/widths/ListCaptions.h"

#include <cstdlib>

namespace {

// Before the application object exists, which takes the scale from the environment.
const bool kScaleSet = setenv("QT_SCALE_FACTOR", "2", 1) == 0;

} // namespace

namespace mwtest {

TEST_F(ListCaptions, WholeAtScale200)
{
    ASSERT_TRUE(kScaleSet);
    ExpectListCaptionsWholeAt(2);
}

} // namespace mwtest
