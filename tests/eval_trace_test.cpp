// The evaluation's trace: the evaluation rebuilt from it equals the evaluation on every
// position of the test set, it is colour-symmetric weight by weight, and it counts the
// parameters whose value is zero today (which the rebuild alone cannot see).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/trace.h"
#include "eval_helpers.h"
#include "eval_positions.h"

namespace {

using evaltest::AllPositions;
using evaltest::MirroredFen;
using evaltest::Read;

std::vector<int32_t> Weights() {
  std::vector<int32_t> w(kWeightCount);
  CurrentWeights(w.data());
  return w;
}

TEST(EvalTrace, RebuildEqualsTheFullEvaluation) {
  const std::vector<int32_t> weights = Weights();
  Position d;
  EvalTrace trace;
  int decided = 0, scaled = 0, replaced = 0;
  for (const std::string& fen : AllPositions()) {
    Read(d, fen);
    const int full = Evaluate(d, -30000, 30000);
    EXPECT_EQ(EvaluateTraced(d, trace), full) << fen;
    EXPECT_EQ(EvaluateFromTrace(trace, weights.data()), full) << fen;
    decided += trace.decided;
    scaled += trace.scale != 16;
    replaced += !trace.decided && trace.constant[kEg] != 0 && trace.coefficient[kPawnEg][kEg] == 0;
  }
  // The set reaches the rules, the opposite-bishop scaling and the minor against pawns.
  EXPECT_GT(decided, 20);
  EXPECT_GT(scaled, 5);
  EXPECT_GT(replaced, 5);
}

TEST(EvalTrace, MirrorNegatesEveryWeight) {
  Position a, b;
  EvalTrace ta, tb;
  for (const std::string& fen : AllPositions()) {
    Read(a, fen);
    Read(b, MirroredFen(fen));
    EXPECT_EQ(EvaluateTraced(a, ta), EvaluateTraced(b, tb)) << fen;
    for (int w = 0; w < kWeightCount; ++w)
      for (int half = 0; half < 2; ++half)
        if (ta.coefficient[w][half] != -tb.coefficient[w][half]) {
          char name[64];
          WeightName(w, name, sizeof name);
          ADD_FAILURE() << name << " half " << half << " in " << fen;
        }
    EXPECT_EQ(ta.constant[kMg], -tb.constant[kMg]) << fen;
    EXPECT_EQ(ta.constant[kEg], -tb.constant[kEg]) << fen;
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(ta.attackerCount[c], tb.attackerCount[c ^ 1]) << fen;
      for (int k = 0; k < kAttackWeightCount; ++k)
        EXPECT_EQ(ta.attackerWeights[c][k], tb.attackerWeights[c ^ 1][k]) << fen;
    }
    EXPECT_EQ(ta.phase, tb.phase) << fen;
    EXPECT_EQ(ta.scale, tb.scale) << fen;
    EXPECT_EQ(ta.decided, tb.decided) << fen;
  }
}

// Positions with a feature whose parameter is zero: moving the parameter moves the rebuilt
// evaluation.
TEST(EvalTrace, CountsParametersThatAreZeroToday) {
  struct Case {
    const char* fen;
    int weight;
  };
  const Case cases[] = {
      {"4k3/Q7/8/8/8/8/5PPP/6K1 w - - 0 1", kQueenSeventhMg},
      {"4k3/Q7/8/8/8/8/5PPP/6K1 w - - 0 1", kQueenSeventhEg},
      {"r1bq1rk1/ppp2ppp/2n4P/8/6Q1/8/PPP2PP1/RNB1KB1R w KQ - 0 1", kAttackWeightPawn},
      // Kings side by side: each counts as an attacker of the other, with the pawn's weight.
      {"8/8/8/8/3k4/8/3KQ3/8 w - - 0 1", kAttackWeightPawn},
      {"6k1/5ppp/8/8/8/8/5P1P/6RK w - - 0 1", kRookSemiOpenFileNearKingMg},
      {"6k1/5ppp/8/8/8/8/5P1P/6RK w - - 0 1", kRookSemiOpenFileNearKingEg},
      {"8/8/8/3k4/8/8/4P3/R3K3 w - - 0 1", kPassedPawnEnemyKingDistanceEg},
      // Rooks a1 and d1 connected, a1 on the semi-open a-file, d1 on the open d-file beside
      // the king's e-file.
      {"4k3/pp3ppp/8/8/8/8/1P3PPP/R2R2K1 w - - 0 1", kConnectedRookEg},
      {"4k3/pp3ppp/8/8/8/8/1P3PPP/R2R2K1 w - - 0 1", kConnectedRookSemiOpenFileEg},
      {"4k3/pp3ppp/8/8/8/8/1P3PPP/R2R2K1 w - - 0 1", kConnectedRookOpenFileNearKingEg},
      // Rook d1, connected to f1, on the semi-open d-file beside the king's e-file.
      {"4k3/pp1p1ppp/8/8/8/8/PP3PPP/3R1RK1 w - - 0 1", kConnectedRookSemiOpenFileNearKingEg},
      {"8/8/8/3k4/8/8/4P3/R3K3 w - - 0 1", PstWeight(kPawn, kEg, 12)},
  };
  std::vector<int32_t> weights = Weights();
  Position d;
  EvalTrace trace;
  for (const Case& c : cases) {
    Read(d, c.fen);
    ASSERT_EQ(d.UnplayableReason(), nullptr) << c.fen;
    const int before = EvaluateTraced(d, trace);
    weights[c.weight] += 100;
    EXPECT_NE(EvaluateFromTrace(trace, weights.data()), before) << c.fen << " " << c.weight;
    weights[c.weight] -= 100;
  }
}

}  // namespace
