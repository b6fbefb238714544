#pragma once
// An operator's decimal value becomes a device's whole-number field and back: 27.5 Msym/s
// is 27500 ksym/s, 1234.56 MHz is 1234560000 Hz, 31.5 dB is 315 tenths.
#include <cstdint>

// How a device's whole-number field is shown to the operator: the field counts units, the
// operator reads units / unitsPerShown (ksym/s shown in Msym/s: 1000). A page declares one
// constant per field beside its record and uses it both ways, so a field shown and read
// back is the field it was.
struct TUnitScale {
    double unitsPerShown;
};

// value x scale, truncated toward zero. The product is nudged away from zero by far less
// than one unit first, so that a value typed to its last decimal is not lost to binary
// rounding (1.001 x 1000 is 1000.9999... in binary, and gives 1001). The field keeps the
// low 32 bits of the whole number, as a 32-bit assignment would (-1 x 10 gives
// 0xFFFFFFF6). A product that is not finite or lies beyond the 64-bit range gives 0.
uint32_t ScaleToUnits(double value, double scale);
// The value the operator reads for a field (27500 ksym/s at 1000 per Msym/s: 27.5).
double UnitsToShown(uint32_t units, TUnitScale scale);
