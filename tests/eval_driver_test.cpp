// The evaluation driver: development, phase, sparse-material rules, scaling, the material-only
// entry and the lazy exits.
#include <gtest/gtest.h>

#include <string>

#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/packed_score.h"
#include "eval/param.h"
#include "eval/pst.h"
#include "eval_helpers.h"
#include "fixtures.h"

namespace {

using evaltest::Read;

constexpr int kWindow = 30000;

int EvaluateFen(Position& d, EvalScratch& terms, const char* fen) {
  Read(d, fen);
  return EvaluateInto(d, -kWindow, kWindow, terms);
}

// The blend of the running sums at the moment the evaluation stopped, for the side to move.
int CurrentBlend(const Position& d, const EvalScratch& terms) {
  const int v = ((15 - terms.phase) * terms.evalMg + terms.phase * terms.evalEg) / 15;
  return d.sideToMove == kBlack ? -v : v;
}

TEST(EvalDriver, DevelopmentInTheStartPosition) {
  Position d;
  EvalScratch terms{};
  // The side to move counts one more piece out: one development unit ahead, and the tempo.
  const int unit = ParamValue(kDevelopmentMg);
  EXPECT_EQ(EvaluateFen(d, terms, fix::kStart), unit + ParamValue(kTempoMg));
  EXPECT_EQ(terms.development, unit);
  EXPECT_EQ(terms.phase, 0);
  EXPECT_EQ(terms.materialPhase, 0);
  EXPECT_EQ(EvaluateFen(d, terms, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -"),
            unit + ParamValue(kTempoMg));
  EXPECT_EQ(terms.development, -unit);  // from White's side
}

TEST(EvalDriver, SparseMaterialDraws) {
  const char* drawn[] = {
      "4k3/8/8/8/8/8/8/4K3 w - -",     // bare kings
      "4k3/8/8/8/8/8/8/4KN2 w - -",    // knight against a bare king
      "4k3/8/8/8/8/8/8/2B1K3 b - -",   // bishop against a bare king
      "4kn2/8/8/8/8/8/8/2B1K3 w - -",  // minor against minor
      "4kb2/8/8/8/8/8/8/2B1K3 w - -",
      "r3k3/8/8/8/8/8/8/4K2R w - -",  // rook against rook
  };
  Position d;
  EvalScratch terms{};
  for (const char* fen : drawn) {
    EXPECT_EQ(EvaluateFen(d, terms, fen), 0) << fen;
    EXPECT_EQ(terms.rule, kRuleDraw) << fen;
  }
  // Two knights against a bare king are evaluated like any other position.
  EXPECT_NE(EvaluateFen(d, terms, "4k3/8/8/8/8/8/8/1N2K1N1 w - -"), 0);
  EXPECT_EQ(terms.rule, kRuleNone);
  EXPECT_EQ(terms.materialPhase, 30);
}

TEST(EvalDriver, MinorAgainstPawnsReplacesTheEndgameSum) {
  struct Case {
    const char* fen;
    int eg;  // the replaced endgame material, White's side
  } const cases[] = {
      {"4k3/p7/8/8/8/8/8/2B1K3 w - -", 90},   {"4k3/pp6/8/8/8/8/8/2B1K3 w - -", 90},
      {"4k3/ppp5/8/8/8/8/8/2B1K3 w - -", 10}, {"4k3/p7/8/8/8/8/8/1N2K3 w - -", 90},
      {"4k3/pp6/8/8/8/8/8/1N2K3 w - -", -10}, {"4k3/ppp5/8/8/8/8/8/1N2K3 w - -", -30},
      {"2b1k3/8/8/8/8/8/PP6/4K3 b - -", -90}, {"1n2k3/8/8/8/8/8/PPP5/4K3 w - -", 30},
  };
  Position d;
  EvalScratch terms{};
  for (const Case& c : cases) {
    const int v = EvaluateFen(d, terms, c.fen);
    EXPECT_EQ(terms.rule, kRuleMinorVsPawns) << c.fen;
    EXPECT_EQ(terms.materialEg, c.eg) << c.fen;
    // Phase 15: the blend is the endgame sum, to which every other term still adds.
    EXPECT_EQ(terms.phase, 15);
    const int eg = c.eg + EgHalf(PieceSquareSum(d)) + terms.tempoEg + terms.pawnsEg +
                   terms.knightsEg + terms.bishopsEg + terms.threatsEg;
    EXPECT_EQ(terms.evalEg, eg) << c.fen;
    EXPECT_EQ(v, d.sideToMove == kWhite ? eg : -eg) << c.fen;
  }
  // The minor's side has a pawn, or the other side has four: no replacement.
  for (const char* fen : {"4k3/p7/8/8/8/8/7P/2B1K3 w - -", "4k3/pppp4/8/8/8/8/8/2B1K3 w - -"}) {
    EvaluateFen(d, terms, fen);
    EXPECT_EQ(terms.rule, kRuleNone) << fen;
  }
}

TEST(EvalDriver, KingAndPawnAgainstKingIsTheRuleValue) {
  Position d;
  EvalScratch terms{};
  EXPECT_EQ(EvaluateFen(d, terms, "4k3/8/8/8/8/8/4P3/4K3 w - -"), 100);  // no piece-square values
  EXPECT_EQ(terms.rule, kRuleKpk);
  EXPECT_NE(PieceSquareSum(d), 0);
}

TEST(EvalDriver, MaterialBeyondThePackedRange) {
  Position d;
  EvalScratch terms{};
  // Nine queens and the other pieces of a full set against a bare king: beyond what one
  // packed half holds.
  EvaluateFen(d, terms, "4k3/8/8/8/8/QQQQQQQQ/8/RNBQKBNR w - -");
  auto army = [](int half) {
    return 2 * ParamValue(kKnightMg + half) + 2 * ParamValue(kBishopMg + half) +
           2 * ParamValue(kRookMg + half) + 9 * ParamValue(kQueenMg + half) +
           ParamValue(kBishopPairMg + half);
  };
  ASSERT_GT(army(0), 4095);
  ASSERT_GT(army(1), 4095);
  EXPECT_EQ(terms.materialMg, army(0));
  EXPECT_EQ(terms.materialEg, army(1));
  const int v = EvaluateFen(d, terms, "4k3/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ -");
  EXPECT_GT(v, 3000);  // not wrapped to a negative score
  EXPECT_LT(v, 29000);
  // Nine queens with the rest of a full set.
  EXPECT_GT(EvaluateFen(d, terms, "4k3/8/8/8/8/QQQQQQQQ/8/RNBQKBNR w - -"), 10000);
  EXPECT_LT(EvaluateFen(d, terms, "4k3/8/8/8/8/QQQQQQQQ/8/RNBQKBNR b - -"), -10000);
}

TEST(EvalDriver, PhaseOfManyQueens) {
  Position d;
  EvalScratch terms{};
  EvaluateFen(d, terms, "7k/8/8/8/8/8/8/QQQQKQQ1 b - -");
  EXPECT_EQ(terms.materialPhase, 0);
  EXPECT_EQ(terms.phase, 0);
  EvaluateFen(d, terms, "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - -");
  EXPECT_EQ(terms.materialPhase, 32);
  EXPECT_EQ(terms.phase, 15);
}

TEST(EvalDriver, OppositeBishopsHalveTheScore) {
  struct Case {
    const char* fen;
    int scale;
  } const cases[] = {
      {"4k3/5p2/8/3b4/8/8/4PP2/2B1K3 w - -", 32},  // c1 dark, d5 light, phase 15
      {"4k3/5p2/8/3b4/8/8/4PP2/2B1K3 b - -", 32},
      {"4k3/5p2/8/2b5/8/8/4PP2/2B1K3 w - -", 16},   // same colour
      {"4k3/5p2/8/3b4/8/8/4PP2/2BNK3 w - -", 31},   // phase 14
      {"4k3/5p2/8/3b4/8/8/4PP2/NNBNK3 w - -", 16},  // phase 13
  };
  Position d;
  EvalScratch terms{};
  for (const Case& c : cases) {
    const int v = EvaluateFen(d, terms, c.fen);
    const int blended = ((15 - terms.phase) * terms.evalMg + terms.phase * terms.evalEg) / 15;
    const int final = blended * 16 / c.scale;
    EXPECT_EQ(v, d.sideToMove == kWhite ? final : -final) << c.fen;
    if (c.scale != 16) {
      EXPECT_NE(blended, final) << "the case should show the scaling: " << c.fen;
    }
  }
}

TEST(EvalDriver, MaterialOnlyEntry) {
  Position d;
  EvalScratch terms{};
  // Queen d1 and king e1 against a king on e8: material and piece-square values of the queen
  // d1 (the two kings cancel), phase 13.
  const int queen =
      (2 * (ParamValue(kQueenMg) + kPstQueenMg[3]) + 13 * (ParamValue(kQueenEg) + kPstQueenEg[3])) /
      15;
  Read(d, "4k3/8/8/8/8/8/8/3QK3 w - -");
  EXPECT_EQ(EvaluateMaterial(d), queen);
  Read(d, "4k3/8/8/8/8/8/8/3QK3 b - -");
  EXPECT_EQ(EvaluateMaterial(d), -queen);
  // No sparse-material rule applies.
  Read(d, "4k3/8/8/8/8/8/8/4KN2 w - -");
  EXPECT_GT(EvaluateMaterial(d), 200);
  for (const char* fen : {fix::kKiwipete, fix::kPos4, fix::kPos6}) {
    Read(d, fen);
    EvaluateInto(d, -kWindow, kWindow, terms);
    const int mg = terms.materialMg + MgHalf(PieceSquareSum(d));
    const int eg = terms.materialEg + EgHalf(PieceSquareSum(d));
    const int v = ((15 - terms.phase) * mg + terms.phase * eg) / 15;
    EXPECT_EQ(EvaluateMaterial(d), d.sideToMove == kWhite ? v : -v) << fen;
  }
}

TEST(EvalDriver, LazyExitsReturnTheBlendAtThatPoint) {
  // Each checkpoint's blend from a full-window run: after the cheap terms, then after each
  // group. A window just beside checkpoint k, inside every earlier margin, must stop there.
  const char* fens[] = {
      fix::kKiwipete, fix::kPos3, fix::kPos4,
      fix::kPos5,     fix::kPos6, "r1bq1rk1/pp2nppp/2n1p3/3pP3/2pP4/P1P2N2/2P1BPPP/R1BQK2R w KQ -"};
  Position d;
  EvalScratch terms{};
  int exits = 0;
  for (const char* fen : fens) {
    for (int side = 0; side < 2; ++side) {
      Read(d, fen);
      d.sideToMove = side;
      EvaluateInto(d, -kWindow, kWindow, terms);
      const int groupMg[6] = {terms.pawnsMg,  terms.knightsMg, terms.bishopsMg,
                              terms.queensMg, terms.rooksMg,   terms.threatsMg};
      const int groupEg[6] = {terms.pawnsEg,  terms.knightsEg, terms.bishopsEg,
                              terms.queensEg, terms.rooksEg,   terms.threatsEg};
      int mg = terms.materialMg + MgHalf(PieceSquareSum(d)) + terms.development + terms.tempoMg;
      int eg = terms.materialEg + EgHalf(PieceSquareSum(d)) + terms.tempoEg;
      const int stage = terms.phase;
      int checkpoint[7];
      for (int k = 0; k < 7; ++k) {
        const int v = ((15 - stage) * mg + stage * eg) / 15;
        checkpoint[k] = side == kBlack ? -v : v;
        if (k < 6) mg += groupMg[k], eg += groupEg[k];
      }
      for (int k = 0; k < 7; ++k) {
        for (int above = 0; above < 2; ++above) {
          const int margin = k == 0 ? 320 : 120;
          // Just outside the window by its margin, above beta or below alpha.
          const int beta = above ? checkpoint[k] - margin - 1 : checkpoint[k] + margin + 1 + 10;
          const int alpha = above ? beta - 10 : checkpoint[k] + margin + 1;
          bool before = true;
          for (int j = 0; j < k; ++j) {
            const int m = j == 0 ? 320 : 120;
            before = before && checkpoint[j] >= alpha - m && checkpoint[j] <= beta + m;
          }
          if (!before) continue;
          ++exits;
          const int v = EvaluateInto(d, alpha, beta, terms);
          EXPECT_EQ(v, checkpoint[k]) << fen << " checkpoint " << k;
          EXPECT_EQ(v, CurrentBlend(d, terms)) << fen;
          EXPECT_TRUE(above ? v > beta : v < alpha) << "not clipped to the window";
        }
      }
    }
  }
  EXPECT_GT(exits, 30);
}

TEST(EvalDriver, AnyBoardIsSafe) {
  // Boards no game reaches (no king, many kings, pawns on the edge ranks, 64 men, cut text):
  // every entry answers, within bounds, without touching memory it does not own (the
  // sanitizer builds check the last part).
  const char* letters = "PNBRQKpnbrqk12345678/";
  uint64_t x = 99;
  Position d;
  EvalScratch terms{};
  for (int i = 0; i < 4000; ++i) {
    std::string fen;
    const int n = 1 + int((x >> 40) % 90);
    for (int k = 0; k < n; ++k) {
      x = x * 6364136223846793005ull + 1442695040888963407ull;
      fen += letters[(x >> 33) % 21];
    }
    fen += i % 2 ? " b" : " w";
    Read(d, fen);
    const int v = EvaluateInto(d, -kWindow, kWindow, terms);
    EXPECT_LT(v < 0 ? -v : v, 30000) << fen;
    EvaluateInto(d, 0, 1, terms);
    EvaluateMaterial(d);
  }
  Read(d, "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/qqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqqk w");
  EvaluateInto(d, -kWindow, kWindow, terms);
  Read(d, "PPPPPPPP/PPPPPPPP/8/8/8/8/pppppppp/pppppppp b");
  EvaluateInto(d, -kWindow, kWindow, terms);
}

}  // namespace
