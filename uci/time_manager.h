// The time budget of a search: how much of the side's clock one move may spend.
#pragma once
#include "search/search_limits.h"
#include "uci/go_command.h"

// Depth limit, node limit and the soft and hard time limits for the side to move `color`.
// A movetime makes both limits movetime - overhead. A clock keeps a reserve (the overhead,
// three increments and a twentieth of the clock): the soft limit plans a share of the clock
// above the reserve plus three quarters of the increment, so a clock down to its reserve
// plans less than the increment and grows back; the hard limit is at most four times the
// soft one and does not reach into the reserve. Neither ever touches the last `overhead` ms
// of the clock. When that side's clock or a movetime was given both limits are at least
// 1 ms; without either there is no time limit. A go with an unreadable limit or one that
// cannot be searched (see UnsearchableLimit) gets depth 1 and no other limit. Leaves goTime
// and the root moves alone.
SearchLimits ComputeLimits(const GoCommand& goCommand, int color, int overhead);
