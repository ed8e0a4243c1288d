// Forced mates played out move by move, both sides by the engine, with the table kept from
// one search to the next (as in a game): no announced distance may be shorter than the
// shortest mate, and the attacker keeps every promise it announces.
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
// ordinary score; from the first announced mate on, every search of the attacker announces
// one. The defender's may miss its mate now and then (its best defence, the hash move, is
// searched a ply shallower when its stored bound beats beta and the other moves come near it),
// but any mate it announces is its own and no shorter than the shortest. A search at a fixed
// depth may see a longer mate before the shortest (late moves are searched shallower), but no
// announced mate is ever shorter than the shortest there is, and (when keepsPromises) each of
// the attacker's announcements keeps the promise of the one before.
void PlayMateOut(search::EngineTest& t, const MateCase& c, bool keepsPromises) {
  t.SetUpGame(c.fen);
  std::string played;
  bool announced = false;
  int shortest = c.mate;  // no mate can come sooner than this many attacker moves
  int promise = 0;        // the attacker's last announced distance, 0 before the first
  int attackerMoves = 0;
  for (int ply = 0; ply < 2 * 50; ply++) {
    const bool attacker = ply % 2 == 0;
    const SearchResult result = t.engine.SearchFixedDepth(c.depth);
    const int mate = MateInMoves(result.score);
    if (mate != 0 || (announced && attacker)) {
      ASSERT_NE(mate, 0) << c.fen << " after" << played;
      ASSERT_EQ(mate > 0, attacker) << c.fen << " after" << played;
      ASSERT_GE(attacker ? mate : -mate, shortest) << c.fen << " after" << played;
      if (keepsPromises && attacker && promise != 0) {
        ASSERT_LE(mate, promise) << c.fen << " after" << played;
      }
      if (attacker) promise = mate;
      announced = true;
    }
    const std::string move = MoveText(result.best);
    ASSERT_EQ(t.engine.game.PlayMoveText(move.c_str()), 0) << c.fen << " after" << played;
    played += " " + move;
    if (attacker) {
      attackerMoves++;
      if (shortest > 1) shortest--;
      if (promise != 0) promise--;
    }
    if (t.engine.game.position.moveCount == 0) break;
  }
  EXPECT_TRUE(announced) << c.fen;
  // The last move mated, and no later than the first announcement promised.
  Position& d = t.engine.game.position;
  EXPECT_EQ(d.moveCount, 0) << c.fen << " after" << played;
  EXPECT_TRUE(d.InCheck()) << c.fen << " after" << played;
  EXPECT_GE(attackerMoves, c.mate) << c.fen << " after" << played;
}

const MateCase kCases[] = {
    {"8/3Q4/8/8/4k3/8/5K2/8 w - - 0 1", 5, 14},  // king and queen
    {"k7/8/8/3K4/8/2R5/8/8 w - - 0 1", 4, 14},   // king and rook
    {"8/6k1/4R3/5K2/8/8/8/8 w - - 0 1", 5, 14},
    {"8/8/8/8/5K2/4R3/6k1/8 w - - 0 1", 5, 14},
    {"8/8/8/8/5R2/1k1K4/8/8 w - - 0 1", 5, 14},
    {"1k6/4K3/4R3/8/8/8/8/8 w - - 0 1", 5, 14},
    {"8/8/8/2K5/8/3R4/2k5/8 w - - 0 1", 6, 14},
    {"8/5k2/4R3/8/5K2/8/8/8 w - - 0 1", 6, 14},
    {"8/4R3/8/6K1/8/6k1/8/8 w - - 0 1", 6, 14},
    {"8/2k5/4RK2/8/8/8/8/8 w - - 0 1", 6, 14},
    {"1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - - 0 1", 3, 8},        // Qd1+
    {"3q1rk1/p4pp1/2pb3p/3p4/6Pr/1PNQ4/P1PB1PP1/4RRK1 b - - 0 1", 5, 14},  // Bh2+
};

TEST_F(SearchMatePlayout, NoAnnouncedMateIsShorterThanTheShortestAndEachIsKept) {
  engine.SetUseNnue(false);
  for (const MateCase& c : kCases) PlayMateOut(*this, c, true);
}

// The built-in net knows little of driving a lone king to the edge: in the king and rook
// ending from 8/2k5/4RK2/8/8/8/8/8 it announces a mate in 10 and then again in 10 a move
// later (the first came from table entries of earlier searches, which the next search does
// not reach again). Every mate is still played out,
// and no announced one is shorter than the shortest.
TEST_F(SearchMatePlayout, WithTheNetEveryMateIsPlayedOutAndNoneAnnouncedTooShort) {
  for (const MateCase& c : kCases) PlayMateOut(*this, c, false);
}

}  // namespace
