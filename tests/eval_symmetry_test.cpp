// The evaluation over thousands of positions: mirror symmetry group by group, every group run
// with the full window, and the side to move changing only the sign, the development term and
// the tempo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/packed_score.h"
#include "eval/param.h"
#include "eval/pst.h"
#include "eval_helpers.h"
#include "eval_positions.h"

namespace {

using evaltest::AllPositions;
using evaltest::MirroredFen;
using evaltest::Read;

// Each test reads the shared position set, evaluates every position with a wide window into an
// EvalScratch, and compares the terms left there. Terms and totals are kept from White's side,
// while the returned score is from the side to move. So a mirrored board must negate the terms but
// keep the score, and changing only the side to move must turn the score around, tempo and
// development aside.
struct Field {
  const char* name;
  int32_t EvalScratch::*field;
};
// A term group missing from this table is not compared by itself in the mirror test. Tempo is left
// out here; the side-to-move test checks it against its exact parameter.
const Field kFields[] = {
    {"material mg", &EvalScratch::materialMg},  {"material eg", &EvalScratch::materialEg},
    {"development", &EvalScratch::development}, {"pawns mg", &EvalScratch::pawnsMg},
    {"pawns eg", &EvalScratch::pawnsEg},        {"knights mg", &EvalScratch::knightsMg},
    {"knights eg", &EvalScratch::knightsEg},    {"bishops mg", &EvalScratch::bishopsMg},
    {"bishops eg", &EvalScratch::bishopsEg},    {"queens mg", &EvalScratch::queensMg},
    {"queens eg", &EvalScratch::queensEg},      {"rooks mg", &EvalScratch::rooksMg},
    {"rooks eg", &EvalScratch::rooksEg},        {"threats mg", &EvalScratch::threatsMg},
    {"threats eg", &EvalScratch::threatsEg},    {"king safety", &EvalScratch::kingSafetyMg},
};

// The set has kings of both colours on every file, in both halves of the board.
TEST(EvalSymmetry, PositionsHaveKingsOnEveryFileInBothHalves) {
  bool seen[2][8][2] = {};
  Position d;
  for (const std::string& fen : AllPositions()) {
    Read(d, fen);
    // The low three bits give the file and bit 5 the half of the board: square 36 sets file 4,
    // half 1.
    for (int c = 0; c < 2; ++c) seen[c][d.kingSquare[c] & 7][d.kingSquare[c] >> 5] = true;
  }
  for (int c = 0; c < 2; ++c)
    for (int f = 0; f < 8; ++f)
      for (int half = 0; half < 2; ++half)
        EXPECT_TRUE(seen[c][f][half]) << c << " " << f << " " << half;
}

TEST(EvalSymmetry, MirroredPositionScoresTheSame) {
  ASSERT_GE(AllPositions().size(), 3000u);
  Position a, b;
  EvalScratch termsA{}, termsB{};
  int withRules = 0;
  for (const std::string& fen : AllPositions()) {
    Read(a, fen);
    Read(b, MirroredFen(fen));
    ASSERT_EQ(PieceSquareSum(a), -PieceSquareSum(b)) << fen;
    const int va = EvaluateInto(a, -30000, 30000, termsA);
    const int vb = EvaluateInto(b, -30000, 30000, termsB);
    withRules += termsA.rule != kRuleNone;
    for (const Field& c : kFields)
      EXPECT_EQ(termsA.*c.field, -(termsB.*c.field)) << c.name << " differs in " << fen;
    EXPECT_EQ(termsA.kingAttackerCount[kWhite], termsB.kingAttackerCount[kBlack])
        << "attackers on the king, " << fen;
    EXPECT_EQ(termsA.kingAttackWeight[kWhite], termsB.kingAttackWeight[kBlack])
        << "attack weight on the king, " << fen;
    EXPECT_EQ(termsA.centerType, termsB.centerType) << "pawn centre, " << fen;
    EXPECT_EQ(termsA.rule, termsB.rule) << "sparse-material rule, " << fen;
    EXPECT_EQ(va, vb) << "final score differs in " << fen;
  }
  EXPECT_GT(withRules, 20) << "the set should reach the sparse-material rules";
}

TEST(EvalSymmetry, FullWindowRunsEveryGroup) {
  Position d;
  EvalScratch terms{};
  for (const std::string& fen : AllPositions()) {
    Read(d, fen);
    EvaluateInto(d, -30000, 30000, terms);
    if (terms.rule == kRuleDraw || terms.rule == kRuleKpk) continue;
    const int mg = terms.materialMg + MgHalf(PieceSquareSum(d)) + terms.development +
                   terms.tempoMg + terms.pawnsMg + terms.knightsMg + terms.bishopsMg +
                   terms.queensMg + terms.rooksMg + terms.threatsMg + terms.kingSafetyMg;
    const int eg = terms.materialEg + EgHalf(PieceSquareSum(d)) + terms.tempoEg + terms.pawnsEg +
                   terms.knightsEg + terms.bishopsEg + terms.queensEg + terms.rooksEg +
                   terms.threatsEg;
    EXPECT_EQ(terms.evalMg, mg) << fen;
    EXPECT_EQ(terms.evalEg, eg) << fen;
  }
}

TEST(EvalSymmetry, SideToMoveTurnsTheSignApartFromDevelopmentAndTempo) {
  Position w, b;
  EvalScratch termsW{}, termsB{};
  int visited = 0;
  for (const std::string& fen : AllPositions()) {
    Read(w, fen);
    // Overrides the side from the FEN, so that both evaluations see the same board.
    w.sideToMove = kWhite;
    EvaluateInto(w, -30000, 30000, termsW);
    if (termsW.sparseMaterial) continue;  // the square rule of passed pawns reads the side to move
    Read(b, fen);
    b.sideToMove = kBlack;
    EvaluateInto(b, -30000, 30000, termsB);
    ++visited;
    EXPECT_EQ(termsW.tempoMg, ParamValue(kTempoMg)) << fen;
    EXPECT_EQ(termsW.tempoEg, ParamValue(kTempoEg)) << fen;
    EXPECT_EQ(termsB.tempoMg, -ParamValue(kTempoMg)) << fen;
    EXPECT_EQ(termsB.tempoEg, -ParamValue(kTempoEg)) << fen;
    EXPECT_EQ(termsW.evalMg - termsW.development - termsW.tempoMg,
              termsB.evalMg - termsB.development - termsB.tempoMg)
        << fen;
    EXPECT_EQ(termsW.evalEg - termsW.tempoEg, termsB.evalEg - termsB.tempoEg) << fen;
    // In the middlegame each side to move gains the tempo: the two scores differ by twice it.
    if (termsW.development == termsB.development && termsW.phase == 0) {
      // With tempo 10 and all else adding up to 30 for White, White to move scores 40 and Black to
      // move -20, which sum to 20.
      EXPECT_EQ(EvaluateInto(w, -30000, 30000, termsW) + EvaluateInto(b, -30000, 30000, termsB),
                2 * ParamValue(kTempoMg))
          << fen;
    }
  }
  // Sparse positions are skipped above, so this makes sure enough others were compared.
  EXPECT_GT(visited, 50);
}

}  // namespace
