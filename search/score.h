// Score bounds of the search: mate scores, table results and the limits derived from them.
#pragma once

// A side mated `plies` plies from the root scores plies - kMate; every score of the search lies
// strictly between -kMate and kMate, so these two also serve as the widest window.
constexpr int kMate = 30000;
// Scores at least this far from zero are mates (or bounds on mates) within the search path.
constexpr int kMateThreshold = kMate - 100;
// A position the endgame tables give as won for its side to move, `plies` plies from the root,
// scores kTbWin - plies (a lost one plies - kTbWin): beyond the static evaluations (the net's
// are clamped to 20000 centipawns) and below every mate, so that a mate the search sees beats a
// table win, and a table win an evaluation.
constexpr int kTbWin = 25000;
// Scores at least this far from zero are table results or mates (or bounds on them): the
// transposition table stores them as distances from the node that stores them. The band of
// table results is wider than any path, so that a result carried through the table from node
// to node stays inside it.
constexpr int kTbWinThreshold = kTbWin - 1000;
static_assert(kTbWin < kMateThreshold, "table results score below every mate");
// A position the tables give as a win or a loss that the fifty-move rule turns into a draw
// (with Syzygy50MoveRule): a draw, a centipawn above or below the plain draws.
constexpr int kTbCursedWin = 1;
// The smallest score a report gives as moves to mate (mate in 25 moves or fewer).
constexpr int kMinReportedMate = kMate - 50;
// A bound beyond every score: the window of a root search that is to find the exact value.
constexpr int kInfinite = 999999;
// The static evaluation of a node in check, which has none: below every score.
constexpr int kNoEval = -kInfinite;
