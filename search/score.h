// Score bounds of the search: mate scores and the limits derived from them.
#pragma once

// A side mated `plies` plies from the root scores plies - kMate; every score of the search lies
// strictly between -kMate and kMate, so these two also serve as the widest window.
constexpr int kMate = 30000;
// Scores at least this far from zero are mates (or bounds on mates) within the search path:
// the table stores them as distances from the node that stores them.
constexpr int kMateThreshold = kMate - 100;
// The smallest score a report gives as moves to mate (mate in 25 moves or fewer).
constexpr int kMinReportedMate = kMate - 50;
// A bound beyond every score: the window of a root search that is to find the exact value.
constexpr int kInfinite = 999999;
// The static evaluation of a node in check, which has none: below every score.
constexpr int kNoEval = -kInfinite;
