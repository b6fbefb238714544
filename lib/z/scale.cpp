#include "z/scale.h"

#include <cmath>

uint32_t ScaleToUnits(double value, double scale)
{
    const double product = value * scale;
    if (!std::isfinite(product))
        return 0;
    // A few units in the last place of the product, never near one unit of the field.
    const double nudge = 1e-9 + std::fabs(product) * 1e-12;
    const double whole = std::trunc(product + std::copysign(nudge, product));
    // Beyond 64 bits the conversion would be undefined; such a text is not a value anyway.
    constexpr double kInt64Limit = 9.2e18;
    if (whole >= kInt64Limit || whole <= -kInt64Limit)
        return 0;
    return uint32_t(uint64_t(int64_t(whole)));
}

double UnitsToShown(uint32_t units, TUnitScale scale)
{
    // A quotient, not units x 0.001: one correctly rounded division gives the double
    // nearest the exact decimal (27.5, 4294.967295), so its text is that decimal.
    return double(units) / scale.unitsPerShown;
}
