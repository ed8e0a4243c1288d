// Static exchange evaluation: the swap on one square, x-rays and the king's limits included.
#include <gtest/gtest.h>

#include "movegen_helpers.h"
#include "search/see.h"

// The exact outcome of each exchange, in centipawns for the side to move (pawn 100, knight and
// bishop 300, rook 500, queen 900): the test holds at that threshold and fails one above.
TEST(See, ExchangeValues) {
  struct Case {
    const char* fen;
    const char* move;
    int value;
  } cases[] = {
      {"4k3/8/2p5/3r4/4P3/8/8/4K3 w - - 0 1", "e4d5", 400},     // pawn takes a defended rook
      {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", -800},     // queen takes a defended pawn
      {"4k3/8/8/3b4/8/4N3/8/4K3 w - - 0 1", "e3d5", 300},       // a free bishop
      {"4k3/8/4p3/3b4/8/4N3/8/4K3 w - - 0 1", "e3d5", 0},       // knight for bishop
      {"4k3/8/4p3/3n4/8/8/6B1/4K3 w - - 0 1", "g2d5", 0},       // bishop for knight
      {"4k3/8/8/q2n4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 300},     // the queen may not recapture
      {"4k3/8/8/q2n4/8/8/3R4/4K3 w - - 0 1", "d2d5", -200},     // rook for knight
      {"3rk3/3r4/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", -400},  // batteries on both sides
      {"4k3/8/5q2/4p3/3P4/2B5/8/4K3 w - - 0 1", "d4e5", 100},   // bishop behind the pawn
      {"4k3/P7/8/3B4/8/8/8/4K3 w - - 0 1", "a7a8q", 800},       // promotion square free
      {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", -100},      // the new queen is taken
      {"1r2k3/P7/1N6/3B4/8/8/8/4K3 w - - 0 1", "a7a8q", 400},   // ... and taken back
      {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q", 1300},      // capture-promotion
      {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", "d5e6", 100},       // en passant
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", 0},  // quiet, safe
      {"4k3/8/8/8/3p4/8/8/4KN2 w - - 0 1", "f1e3", -300},  // quiet onto a pawn's square
      {"4k3/8/8/3p4/4P3/8/8/4K3 b - - 0 1", "d5e4", 100},  // black to move
  };
  static Position d;
  for (const auto& c : cases) {
    mg::Put(d, c.fen);
    const Move m = mg::GeneratedMove(d, c.move);
    ASSERT_NE(m.word, 0u) << c.fen << " " << c.move;
    EXPECT_TRUE(ExchangeAtLeast(d, m, c.value)) << c.fen << " " << c.move;
    EXPECT_FALSE(ExchangeAtLeast(d, m, c.value + 1)) << c.fen << " " << c.move;
  }
}

// A castling is even, also where the rook it takes along stands attacked (Chess960, written as
// the king taking its rook).
TEST(See, CastlingIsEven) {
  struct Case {
    const char* fen;
    bool chess960;
    const char* move;
  } cases[] = {
      {"6kb/8/8/8/8/8/8/RK6 w A - 0 1", true, "b1a1"},  // a bishop eyes a1
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", false, "e1g1"},
  };
  static Position d;
  for (const auto& c : cases) {
    d.chess960 = c.chess960;
    mg::Put(d, c.fen);
    const Move m = mg::GeneratedMove(d, c.move);
    ASSERT_NE(m.word, 0u) << c.fen << " " << c.move;
    EXPECT_TRUE(ExchangeAtLeast(d, m, 0)) << c.fen;
    EXPECT_FALSE(ExchangeAtLeast(d, m, 1)) << c.fen;
  }
  d.chess960 = false;
}

TEST(See, KingTakesOnlyWhatNothingDefends) {
  struct Case {
    const char* fen;
    const char* move;
    bool winsMaterial;
  } cases[] = {
      {"4k3/8/8/8/8/4p3/3n4/4K3 w - - 0 1", "e1d2", false},  // a pawn defends the knight
      {"4k3/8/8/8/8/8/3n4/4K3 w - - 0 1", "e1d2", true},
      {"4k3/8/8/8/8/8/8/4RK2 w - - 0 1", "e1e8", true},  // a king taken is always a gain
  };
  static Position d;
  for (const auto& c : cases) {
    mg::Put(d, c.fen);
    const Move m = mg::GeneratedMove(d, c.move);
    ASSERT_NE(m.word, 0u) << c.fen << " " << c.move;
    EXPECT_EQ(ExchangeAtLeast(d, m, 1), c.winsMaterial) << c.fen << " " << c.move;
  }
}
