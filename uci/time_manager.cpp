// The time budget of a search.
#include "uci/time_manager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

SearchLimits ComputeLimits(const GoCommand& o, int color, int overhead) {
  SearchLimits l;
  l.infinite = o.infinite ? 1 : 0;
  l.nodeLimit = o.nodes > 0 ? uint64_t(o.nodes) : 0;
  if (o.hasDepth && o.depth >= 0)
    l.depthLimit = o.depth;
  else if (o.hasMate && o.mate >= 0)
    l.depthLimit = int(int64_t(o.mate) * 2 - 1 > INT_MAX ? INT_MAX : int64_t(o.mate) * 2 - 1);
  else
    l.depthLimit = 0;

  const bool forWhite = color == kWhite;
  const int64_t timeLeft = forWhite ? o.wtime : o.btime;
  const int64_t inc = std::max(0, forWhite ? o.winc : o.binc);
  const bool hasClock = (forWhite ? o.hasWtime : o.hasBtime) || o.hasMovetime;
  const int64_t mtg = o.movestogo >= 1 && o.movestogo <= 30 ? o.movestogo : 30;

  if (o.movetime > 0) {
    l.timeLimit = int(std::max<int64_t>(1, int64_t(o.movetime) - overhead));
    return l;
  }
  // f = max(0, 95% of the clock - 1 ms) and h = (inc * (mtg - 1) + f) / mtg, times 1.4 when
  // pondering; the budget is the smaller, truncated. Worked exactly in hundredths of a
  // millisecond with 64-bit integers, so every machine gets the same figure and nothing
  // overflows (the inputs are ints; the largest product is below 2^47).
  const int64_t f100 = std::max<int64_t>(0, 95 * timeLeft - 100);
  const int64_t n100 = inc * (mtg - 1) * 100 + f100;
  const int64_t h = o.infinite ? n100 * 14 / (1000 * mtg) : n100 / (100 * mtg);
  int64_t budget = std::min(f100 / 100, h);
  // With an increment the budget alone tends to 95% of a nearly empty clock: the overhead
  // of the clock stays for the move's way to the controller.
  if (forWhite ? o.hasWtime : o.hasBtime) budget = std::min(budget, timeLeft - overhead);
  l.timeLimit = int(std::max<int64_t>(budget, 0));
  // A clock that rounds down to nothing still limits the search: otherwise a nearly
  // flagged side would search without end.
  if (l.timeLimit < 1 && hasClock) l.timeLimit = 1;
  return l;
}
