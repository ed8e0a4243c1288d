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
      {"4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", "e4d5", 325, 324},  // pawn takes queen
      {"4k3/8/2p5/3p4/8/8/8/3RK3 w - - 0 1", "d1d5", 17, 13},   // rook takes a pawn a pawn defends
      {"4k3/8/4p3/3n4/8/4N3/8/4K3 w - - 0 1", "e3d5", 322,
       320},  // knight for defended knight: even
      {"4k3/8/4p3/3n4/8/8/6B1/4K3 w - - 0 1", "g2d5", 322,
       319},  // bishop for defended knight: even
      {"4k3/8/4p3/3b4/8/4N3/8/4K3 w - - 0 1", "e3d5", 323,
       321},                                                  // knight for defended bishop: even
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", 325, 324},  // free promotion
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8n", 322, 321},
      {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", 21, 20},    // the new queen is lost
      {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q", 329, 328},  // capture-promotion
      {"4k3/8/8/8/8/4p3/3n4/4K3 w - - 0 1", "e1d2", 18, 12},    // king takes a defended knight
      {"4k3/8/8/3b4/8/4N3/8/4K3 w - - 0 1", "e3d5", 323, 321},  // free bishop
  };
  for (const Case& c : cases) {
    int p = 0, q = 0;
    WeighBoth(c.fen, c.move, p, q);
    EXPECT_EQ(p, c.mainWorker) << c.fen << " " << c.move;
    EXPECT_EQ(q, c.quiescence) << c.fen << " " << c.move;
  }
}

// MVV-LVA: the victim first (a promotion adds its gain over the pawn), then the least
// valuable attacker; each case must rank above the next.
TEST(CaptureScore, VictimFirstThenLeastValuableAttacker) {
  struct Case {
    const char* fen;
    const char* move;
  } cases[] = {
      {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q"},  // promotion taking a rook
      {"4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", "e4d5"},  // pawn takes queen
      {"4k3/8/8/3q4/8/4N3/8/4K3 w - - 0 1", "e3d5"},  // knight takes queen
      {"4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1", "d1d5"},   // rook takes queen
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q"},    // queen promotion
      {"4k3/8/8/3r4/4P3/8/8/4K3 w - - 0 1", "e4d5"},  // pawn takes rook
      {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5"},  // pawn takes knight
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8n"},    // knight promotion
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5"},  // pawn takes pawn
      {"4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", "d1d5"},   // queen takes pawn
  };
  static Position d;
  int previous = 0;
  for (const Case& c : cases) {
    mg::Put(d, c.fen);
    const Move m = mg::GeneratedMove(d, c.move);
    ASSERT_NE(m.word, 0u) << c.fen << " " << c.move;
    const int score = MovePicker::CaptureScore(m);
    if (&c != &cases[0]) {
      EXPECT_LT(score, previous) << c.fen << " " << c.move;
    }
    previous = score;
  }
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
