#include "search/clock.h"

#include <algorithm>
#include <chrono>

namespace {

// Scale of the soft limit by the number of stable iterations, in permille; the last entry
// holds for every count from there on.
constexpr int64_t kStabilityPermille[] = {1450, 1200, 1000, 850, 750, 650, 570, 500};
constexpr int kStabilitySteps = int(sizeof kStabilityPermille / sizeof kStabilityPermille[0]);
// Scale of the soft limit per centipawn of a score drop, in permille, up to kDropCapCp.
constexpr int64_t kDropPermillePerCp = 8;
constexpr int kDropCapCp = 100;
// Part of the scaled soft limit in which iterations start, in permille.
constexpr int64_t kStartPermille = 600;

}  // namespace

int64_t ClockMs() {
  using namespace std::chrono;
  return int64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int64_t IterationStartLimit(int softLimit, int hardLimit, int stableIterations, int scoreDrop) {
  if (softLimit >= hardLimit) return hardLimit;
  const int64_t stability =
      kStabilityPermille[std::min(std::max(stableIterations, 0), kStabilitySteps - 1)];
  const int64_t drop = 1000 + kDropPermillePerCp * std::min(std::max(scoreDrop, 0), kDropCapCp);
  // Below 2^31 * 1450 * 1800: no overflow in 64 bits.
  const int64_t scaled = int64_t(softLimit) * stability * drop / 1000000;
  return std::min<int64_t>(scaled, hardLimit) * kStartPermille / 1000;
}
