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

SearchLimits ComputeLimits(const GoCommand& goCommand, int color, int overhead) {
  SearchLimits limits;
  limits.infinite = goCommand.infinite;
  // Nothing to plan: the answer comes from the first iteration, which always completes.
  if (goCommand.unreadable || !UnsearchableLimit(goCommand, color).empty()) {
    limits.depthLimit = 1;
    return limits;
  }
  limits.nodeLimit = goCommand.nodes > 0 ? uint64_t(goCommand.nodes) : 0;
  limits.mateSearch = goCommand.hasMate;
  // A depth limit first; a mate in N needs 2N - 1 plies.
  if (goCommand.hasDepth)
    limits.depthLimit = goCommand.depth;
  else if (goCommand.hasMate)
    limits.depthLimit =
        int(int64_t(goCommand.mate) * 2 - 1 > INT_MAX ? INT_MAX : int64_t(goCommand.mate) * 2 - 1);

  if (goCommand.movetime > 0) {
    limits.softLimit = limits.hardLimit =
        int(std::max<int64_t>(1, int64_t(goCommand.movetime) - overhead));
    return limits;
  }
  const bool forWhite = color == kWhite;
  if (!(forWhite ? goCommand.hasWtime : goCommand.hasBtime)) return limits;
  // Every figure in whole ms and 64-bit integers: the inputs are ints, the largest product
  // (an increment times kPonderPermille) is below 2^42.
  const int64_t clock = forWhite ? goCommand.wtime : goCommand.btime;
  const int64_t inc = std::max(0, forWhite ? goCommand.winc : goCommand.binc);
  const int64_t usable = clock - overhead;  // what may be spent at all
  if (usable <= 1) {
    limits.softLimit = limits.hardLimit = 1;
    return limits;
  }
  const int64_t horizon = inc > 0 ? kHorizonMoves : kSuddenDeathHorizonMoves;
  const int64_t moves = goCommand.movestogo >= 1 && goCommand.movestogo < horizon
                            ? int64_t(goCommand.movestogo)
                            : horizon;
  const int64_t reserve = overhead + kReserveIncrements * inc + clock / kReserveDivisor;
  const int64_t above = std::max<int64_t>(0, clock - reserve);
  int64_t soft = above / moves + inc * kIncrementPermille / 1000;
  if (goCommand.infinite) soft = soft * kPonderPermille / 1000;
  // Above the reserve the soft limit stays there; a clock inside it spends at most half of
  // what it may spend.
  soft = std::max<int64_t>(1, std::min(soft, std::max(above, usable / 2)));
  // The hard limit leaves at least half of what the soft limit does not plan of the clock
  // above the reserve; inside the reserve it is the soft limit.
  const int64_t hard = std::max(soft, std::min(soft * kHardRatio, (above + soft) / 2));
  limits.softLimit = int(soft);
  limits.hardLimit = int(hard);
  return limits;
}
