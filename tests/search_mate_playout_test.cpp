// Forced mates played out move by move, both sides by the engine, with the table kept from
// one search to the next (as in a game): every announced distance must be the shortest
// mate and fall by one with each move.
#include <gtest/gtest.h>

#include <string>

#include "search_helpers.h"

namespace {

class SearchMatePlayout : public search::EngineTest {};

// Distance in moves of a mate score, as the report line gives it: N > 0 when the side to
// move mates in N, -N when it is mated in N, 0 for any other score.
int MateInMoves(int score) {
  if (score > kMate - 51) return (kMate - score) / 2;
  if (score < -(kMate - 51)) return -((kMate + score) / 2);
  return 0;
}

// Shortest mates for the side to move, each confirmed with stockfish ("go mate N" finds it,
// "go mate N-1" does not).
struct MateCase {
  const char* fen;
  int mate;
  int depth;  // search depth of every move
};

// Plays the mate of one case out. Until its search sees the mate an attacker may announce an
// ordinary score; from the first announced mate on, every search announces one.
void PlayMateOut(search::EngineTest& t, const MateCase& c) {
  SearchWorker& worker = t.worker;
  t.SetUpGame(c.fen);
  std::string played;
  bool announced = false;
  // The attacker mates in n; after its move the defender is mated in n - 1, and so on.
  for (int n = c.mate, ply = 0; n > 0; ply++) {
    const bool attacker = ply % 2 == 0;
    const int mate = MateInMoves(worker.SearchFixedDepth(c.depth));
    if (mate != 0 || announced) {
      ASSERT_EQ(mate, attacker ? n : -n) << c.fen << " after" << played;
      announced = true;
    }
    if (attacker) n--;
    const std::string move = worker.bestMoveText;
    ASSERT_EQ(t.engine.game.PlayMoveText(move.c_str()), 0) << c.fen << " after" << played;
    played += " " + move;
  }
  EXPECT_TRUE(announced) << c.fen;
  // The last move mated.
  Position& d = t.engine.game.position;
  EXPECT_EQ(d.moveCount, 0) << c.fen << " after" << played;
  EXPECT_TRUE(d.InCheck()) << c.fen << " after" << played;
}

TEST_F(SearchMatePlayout, EveryAnnouncedDistanceIsTheShortestAndFallsByOne) {
  const MateCase cases[] = {
      {"8/3Q4/8/8/4k3/8/5K2/8 w - - 0 1", 5, 10},  // king and queen
      {"k7/8/8/3K4/8/2R5/8/8 w - - 0 1", 4, 10},   // king and rook
      {"8/6k1/4R3/5K2/8/8/8/8 w - - 0 1", 5, 10},
      {"8/8/8/8/5K2/4R3/6k1/8 w - - 0 1", 5, 10},
      {"8/8/8/8/5R2/1k1K4/8/8 w - - 0 1", 5, 12},  // the shortest mate shows from depth 12
      {"1k6/4K3/4R3/8/8/8/8/8 w - - 0 1", 5, 10},
      {"8/8/8/2K5/8/3R4/2k5/8 w - - 0 1", 6, 10},
      {"8/5k2/4R3/8/5K2/8/8/8 w - - 0 1", 6, 10},
      {"8/4R3/8/6K1/8/6k1/8/8 w - - 0 1", 6, 10},
      {"8/2k5/4RK2/8/8/8/8/8 w - - 0 1", 6, 10},
      {"1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - - 0 1", 3, 8},        // Qd1+
      {"3q1rk1/p4pp1/2pb3p/3p4/6Pr/1PNQ4/P1PB1PP1/4RRK1 b - - 0 1", 5, 10},  // Bh2+
  };
  for (const MateCase& c : cases) PlayMateOut(*this, c);
}

}  // namespace
