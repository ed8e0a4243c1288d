// The time budget of a search.
#include "uci/time_manager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Increments of the clock kept in reserve.
constexpr int64_t kReserveIncrements = 3;
// Part of the clock kept in reserve: one in kReserveDivisor.
constexpr int64_t kReserveDivisor = 20;
// Moves the clock above the reserve is spread over without movestogo (or with more): fewer
// with an increment, which pays for the moves beyond them; sudden death spreads it wider.
constexpr int64_t kHorizonMoves = 16;
constexpr int64_t kSuddenDeathHorizonMoves = 30;
// Part of the increment planned for every move, in permille.
constexpr int64_t kIncrementPermille = 750;
// A ponder search is timed from its go, the opponent's thinking included: it plans more.
constexpr int64_t kPonderPermille = 1400;
// The hard limit is at most this many times the soft one.
constexpr int64_t kHardRatio = 4;

}  // namespace

SearchLimits ComputeLimits(const GoCommand& o, int color, int overhead) {
  SearchLimits l;
  l.infinite = o.infinite ? 1 : 0;
  // Nothing to plan: the answer comes from the first iteration, which always completes.
  if (o.unreadable || !UnsearchableLimit(o, color).empty()) {
    l.depthLimit = 1;
    return l;
  }
  l.nodeLimit = o.nodes > 0 ? uint64_t(o.nodes) : 0;
  // A depth limit first; a mate in N needs 2N - 1 plies.
  if (o.hasDepth)
    l.depthLimit = o.depth;
  else if (o.hasMate)
    l.depthLimit = int(int64_t(o.mate) * 2 - 1 > INT_MAX ? INT_MAX : int64_t(o.mate) * 2 - 1);

  if (o.movetime > 0) {
    l.softLimit = l.hardLimit = int(std::max<int64_t>(1, int64_t(o.movetime) - overhead));
    return l;
  }
  const bool forWhite = color == kWhite;
  if (!(forWhite ? o.hasWtime : o.hasBtime)) return l;
  // Every figure in whole ms and 64-bit integers: the inputs are ints, the largest product
  // (an increment times kPonderPermille) is below 2^42.
  const int64_t clock = forWhite ? o.wtime : o.btime;
  const int64_t inc = std::max(0, forWhite ? o.winc : o.binc);
  const int64_t usable = clock - overhead;  // what may be spent at all
  if (usable <= 1) {
    l.softLimit = l.hardLimit = 1;
    return l;
  }
  const int64_t horizon = inc > 0 ? kHorizonMoves : kSuddenDeathHorizonMoves;
  const int64_t moves = o.movestogo >= 1 && o.movestogo < horizon ? int64_t(o.movestogo) : horizon;
  const int64_t reserve = overhead + kReserveIncrements * inc + clock / kReserveDivisor;
  const int64_t above = std::max<int64_t>(0, clock - reserve);
  int64_t soft = above / moves + inc * kIncrementPermille / 1000;
  if (o.infinite) soft = soft * kPonderPermille / 1000;
  // Above the reserve the soft limit stays there; a clock inside it spends at most half of
  // what it may spend.
  soft = std::max<int64_t>(1, std::min(soft, std::max(above, usable / 2)));
  // The hard limit leaves at least half of what the soft limit does not plan of the clock
  // above the reserve; inside the reserve it is the soft limit.
  const int64_t hard = std::max(soft, std::min(soft * kHardRatio, (above + soft) / 2));
  l.softLimit = int(soft);
  l.hardLimit = int(hard);
  return l;
}
