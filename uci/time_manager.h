// The time budget of a search: how much of the side's clock one move may spend.
#pragma once
#include "search/search_limits.h"
#include "uci/go_command.h"

// Depth limit, node limit and time budget for the side to move `color`. A movetime plans at
// most movetime - overhead; a clock never has its last `overhead` ms touched. When that
// side's clock or a movetime was given the budget is at least 1 ms; without either there is
// no time limit. Leaves goTime and the root moves alone.
SearchLimits ComputeLimits(const GoCommand& goCommand, int color, int overhead);
