// The clock of all search timing: a monotonic wall clock, the clock a controller keeps, and the
// rule that decides whether another iteration fits in the time planned.
#pragma once
#include <cstdint>

// Milliseconds of a monotonic wall clock (steady, never set back) from an arbitrary origin.
// 64-bit, so it does not wrap on 32-bit targets.
int64_t ClockMs();

// Milliseconds from the start of a search after which the main worker starts no new
// iteration. The soft limit is scaled by the stability of the best move (stableIterations:
// completed iterations in a row that kept the best move of the one before; 0 = the last one
// changed it), from about 1.5 down to 0.5, and by a falling score (scoreDrop: centipawns the
// last iteration's score is below the one before), up to 1.8 for a drop of a pawn, and capped
// at the hard limit; iterations start only in the first 60% of that time, since one started
// later seldom completes before the hard limit. With softLimit >= hardLimit (movetime) the
// search starts iterations until the hard limit.
int64_t IterationStartLimit(int softLimit, int hardLimit, int stableIterations, int scoreDrop);
