/*
 * Checks that WaitCursor sets the application's override cursor while it lives and clears it again
 * when an exception unwinds its scope.
 */
#include "platform/gui/WaitCursor.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(WaitCursor, ShownForTheScopeAndRestoredAlsoWhenItEndsByAnException)
{
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    try {
        WaitCursor wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw std::runtime_error("device gone");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
