// Ordering weights: the bands of the main search and the quiescence formula.
#include <gtest/gtest.h>

#include "movegen_helpers.h"

namespace {

// Main-search and quiescence weight of one generated move, with no hash move or killers.
void WeighBoth(const char* fen, const char* move, int& mainWorker, int& quiescence) {
  static Position d;
  static MovePicker s;
  mg::Put(d, fen);
  Move m = mg::GeneratedMove(d, move);
  ASSERT_NE(m.word, 0u) << fen << " " << move;
  mg::Prepare(s, d);
  Move a = m, b = m;
  s.WeighMove(a);
  s.WeighQuiescenceMoves(&b, 1);
  EXPECT_EQ(a.word & kMoveMask, m.word & kMoveMask);  // the move itself is kept
  EXPECT_EQ(b.word & kMoveMask, m.word & kMoveMask);
  mainWorker = mg::WeightOf(a);
  quiescence = mg::WeightOf(b);
}

}  // namespace

TEST(WeightOf, CaptureAndPromotionBands) {
  struct Case {
    const char* fen;
    const char* move;
    int mainWorker, quiescence;
  } cases[] = {
      {"4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", "e4d5", 325, 324},      // pawn takes queen
      {"4k3/8/2p5/3p4/8/8/8/3RK3 w - - 0 1", "d1d5", 17, 13},       // rook takes a pawn a pawn defends
      {"4k3/8/4p3/3n4/8/4N3/8/4K3 w - - 0 1", "e3d5", 258, 256},    // knight for defended knight
      {"4k3/8/4p3/3n4/8/8/6B1/4K3 w - - 0 1", "g2d5", 258, 255},    // bishop for defended knight
      {"4k3/8/4p3/3b4/8/4N3/8/4K3 w - - 0 1", "e3d5", 259, 257},    // knight for defended bishop
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", 325, 324},        // free promotion
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8n", 322, 321},
      {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", 261, 260},      // attacked promotion square
      {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q", 329, 328},      // capture-promotion
      {"4k3/8/8/8/8/4p3/3n4/4K3 w - - 0 1", "e1d2", 18, 12},        // king takes a defended knight
      {"4k3/8/8/3b4/8/4N3/8/4K3 w - - 0 1", "e3d5", 323, 321},      // free bishop
  };
  for (const Case& c : cases) {
    int p = 0, q = 0;
    WeighBoth(c.fen, c.move, p, q);
    EXPECT_EQ(p, c.mainWorker) << c.fen << " " << c.move;
    EXPECT_EQ(q, c.quiescence) << c.fen << " " << c.move;
  }
}

TEST(WeightOf, HashKillerAndQuietMoves) {
  static Position d;
  static MovePicker s;
  // A threatened piece stepping to a safe square gets 80 + its type; otherwise a plain 64.
  struct Case {
    const char* fen;
    const char* move;
    int weight;
  } cases[] = {
      {"3rk3/8/8/8/3Q4/8/8/4K3 w - - 0 1", "d4a4", 85},
      {"3rk3/8/8/8/3Q4/8/8/4K3 w - - 0 1", "d4d5", 64},   // to an unsafe square
      {"4k3/8/8/8/3Q4/8/8/4K3 w - - 0 1", "d4a4", 64},
      {"3rk3/8/8/8/3Q4/8/8/3RK3 w - - 0 1", "d4a4", 85},  // a queen on a rook's line, defended or not
      {"3rk3/8/8/8/3N4/8/8/4K3 w - - 0 1", "d4b5", 82},
      {"3rk3/8/8/8/3N4/8/8/3RK3 w - - 0 1", "d4b5", 64},  // a defended knight is not threatened
      {"4k3/8/8/8/2p5/1P6/8/4K3 w - - 0 1", "b3b4", 81},  // pawn steps out of a pawn's attack
      {"4k3/8/2n5/8/2p5/1P6/8/4K3 w - - 0 1", "b3b4", 64},  // ... onto an attacked square
  };
  for (const Case& c : cases) {
    mg::Put(d, c.fen);
    Move m = mg::GeneratedMove(d, c.move);
    ASSERT_NE(m.word, 0u);
    mg::Prepare(s, d);
    s.WeighMove(m);
    EXPECT_EQ(mg::WeightOf(m), c.weight) << c.fen << " " << c.move;
  }

  // Hash before killer before the capture test: a promotion that is a killer weighs 240.
  mg::Put(d, "4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  const Move q = mg::GeneratedMove(d, "a7a8q"), r = mg::GeneratedMove(d, "a7a8r");
  mg::Prepare(s, d, r, Move(), q);
  Move a = q, b = r, c = mg::GeneratedMove(d, "a7a8b");
  s.WeighMove(a);
  s.WeighMove(b);
  s.WeighMove(c);
  EXPECT_EQ(mg::WeightOf(a), 240);
  EXPECT_EQ(mg::WeightOf(b), 496);
  EXPECT_EQ(mg::WeightOf(c), 323);
}

TEST(WeightOf, WeighingCoversTheWholeRunAndReplacesOldWeights) {
  static Position d;
  static MovePicker s;
  mg::Put(d, "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1");
  mg::Prepare(s, d);
  Move run[2] = {mg::GeneratedMove(d, "e4d5"), mg::GeneratedMove(d, "e1f1")};
  ASSERT_NE(run[0].word, 0u);
  ASSERT_NE(run[1].word, 0u);
  run[0].word |= 511u << 23;
  run[1].word |= 7u << 23;
  s.WeighMoves(run, 2);
  EXPECT_EQ(mg::WeightOf(run[0]), 325);
  EXPECT_EQ(mg::WeightOf(run[1]), 64);
}

#if QUORVIN_CHECKS
TEST(WeighingDeathTest, RunAsLongAsTheListStopsTheCheckedBuild) {
  static MovePicker s;
  static Move run[kMaxMoves];
  EXPECT_DEATH(s.WeighMoves(run, kMaxMoves), "count < kMaxMoves");
  EXPECT_DEATH(s.WeighQuiescenceMoves(run, kMaxMoves), "count < kMaxMoves");
}
#endif
