// The playing-strength limit: budget, spread and the choice among the root lines.
#include "search/strength_limit.h"

namespace {
// The budget doubles every kEloPerDoubling points above kMinLimitedElo, from kBaseNodes.
constexpr uint64_t kBaseNodes = 2570;
constexpr int kEloPerDoubling = 107;
// The spread follows a curve that starts at kWidestSpread and halves every kEloPerHalving
// points, less the curve's value at the top of the range, where the best move is played.
constexpr uint64_t kWidestSpread = 310;
constexpr int kEloPerHalving = 275;
// One line more to weigh for every kSpreadPerLine centipawns of spread, up to kLimitedLines.
constexpr int kSpreadPerLine = 10;

int ClampedElo(int elo) {
  return elo < kMinLimitedElo ? kMinLimitedElo : elo > kMaxLimitedElo ? kMaxLimitedElo : elo;
}

// SplitMix64: a fixed integer sequence, the same on every architecture.
u64 NextRandom(u64& state) {
  state += 0x9E3779B97F4A7C15ull;
  u64 z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The spread curve at that many points above the bottom of the range, in 1/256 centipawns,
// linear between two halvings.
uint64_t SpreadCurve(int above) {
  const uint64_t high = (kWidestSpread << 8) >> (above / kEloPerHalving);
  return high - (high / 2) * uint64_t(above % kEloPerHalving) / kEloPerHalving;
}
}  // namespace

uint64_t LimitedNodes(int elo) {
  // Linear between two doublings: integers only.
  const int above = ClampedElo(elo) - kMinLimitedElo;
  const uint64_t low = kBaseNodes << (above / kEloPerDoubling);
  return low + low * uint64_t(above % kEloPerDoubling) / uint64_t(kEloPerDoubling);
}

int LimitedSpread(int elo) {
  const uint64_t top = SpreadCurve(kMaxLimitedElo - kMinLimitedElo);
  return int((SpreadCurve(ClampedElo(elo) - kMinLimitedElo) - top) >> 8);
}

int LimitedLines(int elo) {
  const int lines = 1 + LimitedSpread(elo) / kSpreadPerLine;
  return lines < kLimitedLines ? lines : kLimitedLines;
}

int ChooseLimitedLine(const int* scores, int count, int spread, u64& state) {
  int chosen = 0;
  int64_t best = 0;
  for (int i = 0; i < count; i++) {
    const int64_t draw = spread > 0 ? int64_t(NextRandom(state) % u64(spread + 1)) : 0;
    const int64_t value = int64_t(scores[i]) + draw;
    if (i == 0 || value > best) {
      chosen = i;
      best = value;
    }
  }
  return chosen;
}
