// Threats: the count of each kind (White's minus Black's) as the trace sees it, on small
// positions worked out by hand; the term group's value is checked by the trace rebuild.
#include <gtest/gtest.h>

#include "board/position.h"
#include "eval/param.h"
#include "eval/trace.h"
#include "eval_helpers.h"

namespace {

using evaltest::Read;

// The threat kinds by their middlegame weight, in the order of Case::count.
constexpr int kThreatWeights[] = {
    kPawnThreatKnightMg, kPawnThreatBishopMg, kPawnThreatRookMg,  kPawnThreatQueenMg,
    kMinorThreatRookMg,  kMinorThreatQueenMg, kRookThreatQueenMg, kHangingPieceMg,
    kHangingPawnMg,      kPawnPushThreatMg,
};
constexpr int kThreatKinds = sizeof kThreatWeights / sizeof *kThreatWeights;

TEST(EvalThreats, CountsOfEachKind) {
  struct Case {
    const char* fen;
    // Pawn on knight, bishop, rook, queen; minor on rook, queen; rook on queen; hanging piece,
    // hanging pawn; push threat.
    int count[kThreatKinds];
    const char* what;
  } const cases[] = {
      {"4k3/8/8/2n1b3/3P4/8/8/4K3 w - -",
       {1, 1, 0, 0, 0, 0, 0, 2, -1, 0},
       "d4 forks c5 and e5, neither defended; the bishop takes d4 undefended"},
      {"4k3/8/8/2r1q3/3P4/8/8/7K w - -",
       {0, 0, 1, 1, 0, 0, 0, 0, -1, 0},
       "d4 forks a rook and a queen that defend each other"},
      {"3qk3/8/2N5/8/8/8/8/3RK3 w - -",
       {0, 0, 0, 0, 0, 1, 1, 0, 0, 0},
       "knight and rook on a queen the king defends; the queen on the defended rook counts "
       "nothing"},
      {"4k3/8/8/8/8/8/1b6/R3K3 w - -",
       {0, 0, 0, 0, -1, 0, 0, -1, 0, 0},
       "bishop on an undefended rook"},
      {"4k3/8/8/3n4/8/4P3/8/4K3 w - -",
       {0, 0, 0, 0, 0, 0, 0, 0, -1, 1},
       "e4 would attack the knight and no black piece holds e4"},
      {"4k3/8/8/3n1p2/8/4P3/8/4K3 w - -",
       {0, 0, 0, 0, 0, 0, 0, 0, -1, 0},
       "f5 guards e4: no push threat"},
      {"4k3/8/8/4n3/8/8/3P4/4K3 w - -",
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
       "the double step to d4 attacks the knight"},
  };
  Position d;
  EvalTrace trace;
  for (const Case& c : cases) {
    Read(d, c.fen);
    ASSERT_EQ(d.UnplayableReason(), nullptr) << c.fen;
    EvaluateTraced(d, trace);
    ASSERT_FALSE(trace.decided) << c.fen;
    for (int k = 0; k < kThreatKinds; ++k) {
      EXPECT_EQ(trace.coefficient[kThreatWeights[k]][kMg], c.count[k])
          << kParams[kThreatWeights[k]].name << ": " << c.what;
      EXPECT_EQ(trace.coefficient[kThreatWeights[k] + 1][kEg], c.count[k])
          << kParams[kThreatWeights[k] + 1].name << ": " << c.what;
    }
  }
}

}  // namespace
