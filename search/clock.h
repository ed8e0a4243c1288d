// The clock of all search timing: a monotonic wall clock, the clock a controller keeps.
#pragma once
#include <cstdint>

// Milliseconds of a monotonic wall clock (steady, never set back) from an arbitrary origin.
// 64-bit, so it does not wrap on 32-bit targets.
int64_t ClockMs();
