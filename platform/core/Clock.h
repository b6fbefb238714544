#pragma once
// Millisecond clock for the elapsed-time trace of an exchange (a monotonic clock, so a
// change of the wall clock never shows as a negative wait).
#include <cstdint>

int64_t ClockMs();
