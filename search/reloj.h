// The clock of all search timing: process CPU time, not wall-clock time.
#pragma once
#include <cstdint>

// User plus system CPU time of the whole process in whole milliseconds. 64-bit, so it does
// not wrap on 32-bit targets.
int64_t ClockMs();
