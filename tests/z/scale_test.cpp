// Decimal values typed by the operator as a device's whole-number fields.
#include "z/scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(ScaleToUnits, TruncatesWhatTheOperatorTyped)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        double scale;
        uint32_t field;
    } const cases[] = {
        { 27.5, 1000, 27500 },
        { 1.001, 1000, 1001 },          // 1000.9999... in binary
        { 0.29, 100, 29 },              // 28.999999999999996
        { 27.5009, 1000, 27500 },       // truncated, not rounded
        { 1234.56, 1000000, 1234560000 },
        { 2150, 1000000, 2150000000u }, // above the signed range
        { 31.5, 10, 315 },
        { 0.04, 10, 0 },
        { -0.29, 100, 0xFFFFFFE3u },    // -29: toward zero, then the low 32 bits
        { -1, 10, 0xFFFFFFF6u },        // low 32 bits, as a 32-bit assignment keeps
        { 5e9, 1, uint32_t(5000000000ull) },
        { 1e300, 1000, 0 },             // beyond 64 bits
        { -1e300, 1000, 0 },
        { inf, 1, 0 },
        { std::nan(""), 1, 0 },
        { 1e308, 10, 0 },               // the product overflows
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleToUnits(c.value, c.scale), c.field) << c.value << " x " << c.scale;
}

TEST(UnitsToShown, IsTheDecimalTheOperatorReads)
{
    struct Case {
        uint32_t units;
        double unitsPerShown;
        double shown;
    } const cases[] = {
        { 27500, 1000, 27.5 },
        { 1001, 1000, 1.001 },         // 1001 x 0.001 would be 1.0010000000000001
        { 950100000, 1000000, 950.1 },
        { 315, 10, 31.5 },
        { 3, 10, 0.3 },                // 3 x 0.1 would be 0.30000000000000004
        { 0xFFFFFFFFu, 1000000, 4294.967295 },
        { 0, 1000, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnitsToShown(c.units, { c.unitsPerShown }), c.shown) << c.units << " / " << c.unitsPerShown;
}

} // namespace
