// A control greyed out for a step is given back on every way out of the step, and one that
// was greyed out already stays so.
#include "platform/gui/DisabledDuring.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(DisabledDuring, GivesTheControlBackOnEveryWayOut)
{
    const struct {
        const char* what;
        bool enabledBefore;
        bool raise;
    } cases[] = {
        { "the step ends", true, false },
        { "the step raises", true, true },
        { "disabled already", false, false },
        { "disabled already, the step raises", false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QPushButton button;
        button.setEnabled(c.enabledBefore);
        bool enabledDuring = true;
        try {
            const DisabledDuring step(&button);
            enabledDuring = button.isEnabled();
            if (c.raise)
                throw std::runtime_error("device went away");
        } catch (const std::runtime_error&) {
        }
        EXPECT_FALSE(enabledDuring);
        EXPECT_EQ(button.isEnabled(), c.enabledBefore);
    }
}

} // namespace
