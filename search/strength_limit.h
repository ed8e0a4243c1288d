// The playing-strength limit (UCI_LimitStrength, UCI_Elo), for human opponents. A limited
// search has a node budget that grows with the rating and weighs several root lines; the move
// is then drawn among the lines that come close to the best, within a score spread that
// narrows as the rating rises. The mistakes are those of a weaker player: a shallower look,
// and a move that seemed about as good, never a piece left for nothing when the search saw it.
#pragma once
#include <cstdint>

#include "board/types.h"

constexpr int kMinLimitedElo = 1320;
constexpr int kMaxLimitedElo = 2500;
// The most root lines a limited search weighs (more when MultiPV asks for more).
constexpr int kLimitedLines = 4;

struct StrengthLimit {
  bool enabled = false;
  int elo = kMinLimitedElo;  // clamped to kMinLimitedElo..kMaxLimitedElo when read
};

// The node budget of one limited search at a rating.
uint64_t LimitedNodes(int elo);
// The centipawns by which a line may fall short of the best and still be played (0 at the top
// of the range), and the root lines weighed for it: one, the best, without spread.
int LimitedSpread(int elo);
int LimitedLines(int elo);
// The line to play of count lines (scores best first): the one whose score plus a draw in
// 0..spread is highest, the first on a tie. state is the generator's, advanced by each draw.
int ChooseLimitedLine(const int* scores, int count, int spread, u64& state);
