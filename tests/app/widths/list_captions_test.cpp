// The lists' captions and usual entries show whole at the screen's own scale (1); the
// programs under at125, at150 and at200 check the same at 1.25, 1.5 and 2.
#include "ListCaptions.h"

namespace mwtest {

TEST_F(ListCaptions, WholeAtScale1)
{
    ExpectListCaptionsWholeAt(1.0);
}

} // namespace mwtest
