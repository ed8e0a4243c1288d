// Pawn structure (passed, backward, doubled, unsupported and healthy pawns) and the king and
// pawn against king rules.
#include <gtest/gtest.h>

#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/param.h"
#include "eval/terms.h"
#include "eval_helpers.h"

namespace {

using evaltest::Read;

int P(int index) { return ParamValue(index); }

// The pawn group alone, after the material summary it reads.
void PawnsOnly(Position& d, EvalScratch& terms, const char* fen) {
  NoTrace noTrace;
  Read(d, fen);
  FillMaterialSummary(d, terms);
  EvaluatePawns(d, terms, noTrace);
}

TEST(EvalPawns, NoPawns) {
  Position d;
  EvalScratch terms{};
  PawnsOnly(d, terms, "r3k3/8/8/8/8/8/8/R3K2R w - -");
  EXPECT_EQ(terms.pawnsMg, 0);
  EXPECT_EQ(terms.pawnsEg, 0);
  EXPECT_EQ(terms.occupancy, d.occupied[kWhite] | d.occupied[kBlack]);
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(terms.pawnAttacks[c], 0u);
    EXPECT_EQ(terms.neverPawnAttacked[c], 0u);
    EXPECT_EQ(terms.passedPawns[c], 0u);
    EXPECT_EQ(terms.pawnRearSpan[c], 0u);
  }
}

TEST(EvalPawns, PawnBitboards) {
  Position d;
  EvalScratch terms{};
  // White a2, d4, d5; Black c6, h7.
  PawnsOnly(d, terms, "4k3/7p/2p5/3P4/3P4/8/P7/4K3 w - -");
  const u64 a2 = 1ull << 8, h7 = 1ull << 55;
  EXPECT_EQ(terms.pawnAttacks[kWhite],
            (1ull << 17) | (1ull << 34) | (1ull << 36) | (1ull << 42) | (1ull << 44));
  EXPECT_EQ(terms.pawnAttacks[kBlack], (1ull << 33) | (1ull << 35) | (1ull << 46));
  EXPECT_EQ(terms.pawnRearSpan[kWhite], 0x0000000008080808ull | 0x1ull);  // d1..d4 below d5, a1
  EXPECT_EQ(terms.pawnRearSpan[kBlack], (1ull << 50) | (1ull << 58) | (1ull << 63));
  EXPECT_EQ(terms.passedPawns[kWhite], a2);  // d4 and d5 face c6's attack on d5
  EXPECT_EQ(terms.passedPawns[kBlack], h7);
  // c7: d5 attacks c6, d6 would take c7.
  EXPECT_FALSE(terms.neverPawnAttacked[kWhite] & (1ull << 50));
  EXPECT_TRUE(terms.neverPawnAttacked[kWhite] & (1ull << 26));  // c4 stays out of reach
  EXPECT_TRUE(terms.neverPawnAttacked[kBlack] & (1ull << 40));  // a6
}

TEST(EvalPawns, WorkedExamples) {
  struct Case {
    const char* fen;
    int mg, eg;
    const char* what;
  } const cases[] = {
      // Three pieces a side keep the sparse-material terms off.
      {"rbn1k3/8/4P3/8/8/8/8/RBN1K3 w - -", P(kPassedPawnRank6Mg), P(kPassedPawnRank6Eg),
       "lone passed pawn on e6"},
      {"rb2k3/4n3/4P3/8/8/8/8/RBN1K3 w - -", P(kPassedPawnRank6Mg) + P(kBlockedPassedPawnMg),
       P(kPassedPawnRank6Eg) + P(kBlockedPassedPawnEg), "passed pawn on e6 blocked"},
      {"rbn1k3/8/8/3PP3/8/8/8/RBN1K3 w - -", 2 * P(kConnectedPassedPawnRank5Mg),
       2 * P(kConnectedPassedPawnRank5Eg), "connected passed pawns d5 e5"},
      // c2 c3 against c7: doubled once, no bishop-pair adjustment for White, Black without
      // doubled pawns nor the pair; unsupported c2 (rank 2) against c7 (Black's rank 2)
      // cancel, c3 (rank 3) stays; the front pawns c3 and c7 are healthy.
      {"rnb1k3/2p5/8/8/8/2P5/2P5/RNB1K3 w - -",
       P(kDoubledPawnMg) + P(kUndoubledNoBishopPairMg) + P(kUnsupportedPawnRank3Mg),
       P(kDoubledPawnEg) + P(kUndoubledNoBishopPairEg) + P(kUnsupportedPawnRank3Eg),
       "doubled c-pawns"},
      {"rnb1k3/2p5/8/8/8/2P5/2P5/RNBBK3 w - -",
       P(kDoubledPawnMg) + P(kUndoubledNoBishopPairMg) + P(kUnsupportedPawnRank3Mg),
       P(kDoubledPawnEg) + P(kUndoubledNoBishopPairEg) + P(kUnsupportedPawnRank3Eg),
       "doubled c-pawns, two bishops"},
      // d4 backward against Black's passed h7 (rank 2 from Black's side); unsupported d4
      // (rank 4) against e6 and h7 (Black's ranks 3 and 2); healthy d4 and f5 against e6.
      {"rnb3k1/7p/4p3/5P2/3P4/8/8/RNB3K1 w - -",
       -P(kPassedPawnRank2Mg) - P(kBackwardPawnMg) + P(kUnsupportedPawnRank4Mg) -
           P(kUnsupportedPawnRank3Mg) - P(kUnsupportedPawnRank2Mg) + P(kHealthyPawnMg),
       -P(kPassedPawnRank2Eg) - P(kBackwardPawnEg) + P(kUnsupportedPawnRank4Eg) -
           P(kUnsupportedPawnRank3Eg) - P(kUnsupportedPawnRank2Eg) + P(kHealthyPawnEg),
       "backward pawn on rank 4"},
      // The same structure a rank higher: d5 is not scored as backward; e7 and h7 are
      // unsupported on Black's rank 2.
      {"rnb3k1/4p2p/5P2/3P4/8/8/8/RNB3K1 w - -",
       -P(kPassedPawnRank2Mg) - 2 * P(kUnsupportedPawnRank2Mg) + P(kHealthyPawnMg),
       -P(kPassedPawnRank2Eg) - 2 * P(kUnsupportedPawnRank2Eg) + P(kHealthyPawnEg),
       "no backward pawn on rank 5"},
  };
  Position d;
  EvalScratch terms{};
  for (const Case& c : cases) {
    PawnsOnly(d, terms, c.fen);
    EXPECT_FALSE(terms.sparseMaterial) << c.what;
    EXPECT_EQ(terms.pawnsMg, c.mg) << c.what;
    EXPECT_EQ(terms.pawnsEg, c.eg) << c.what;
  }
}

// The endgame terms of a lone white passed pawn on rank rank + 1 with sparse material: its
// value and the king distances to its stop square, own and defending.
int Sparse(int rank, int ownDistance, int defenderDistance) {
  return P(kPassedPawnRank1Eg + rank) + ownDistance * P(kPassedPawnOwnKingDistanceEg) +
         defenderDistance * P(kPassedPawnEnemyKingDistanceEg);
}

TEST(EvalPawns, SparsePassedPawnAndTheSquare) {
  struct Case {
    const char* fen;
    int eg;
    const char* what;
  } const cases[] = {
      // a6: own king c1 six squares from a7, the defender h8 seven (b8: one); outside the
      // square the free-path bonus of rank 6.
      {"7k/8/P7/8/8/8/8/2K5 b - -", Sparse(5, 6, 7) + P(kUnstoppablePassedPawnRank6Eg),
       "king h8 outside the square"},
      {"7k/8/P7/8/8/8/8/2K5 w - -", Sparse(5, 6, 7) + P(kUnstoppablePassedPawnRank6Eg),
       "outside with White to move"},
      {"1k6/8/P7/8/8/8/8/2K5 b - -", Sparse(5, 6, 1), "king b8 inside the square"},
      // e5: own king next to e6, king h8 inside, three squares away; d7 and f7 are key
      // squares.
      {"7k/3K4/8/4P3/8/8/8/8 w - -", Sparse(4, 1, 3) + P(kUnstoppablePassedPawnRank5Eg),
       "king d7 two ranks ahead"},
      {"7k/5K2/8/4P3/8/8/8/8 w - -", Sparse(4, 1, 3) + P(kUnstoppablePassedPawnRank5Eg),
       "king f7 two ranks ahead"},
      {"7k/8/3K4/4P3/8/8/8/8 w - -", Sparse(4, 1, 3), "king d6"},
      // Rook pawns: only the square towards the centre counts.
      {"3k4/1K6/8/P7/8/8/8/8 w - -", Sparse(4, 1, 3) + P(kUnstoppablePassedPawnRank5Eg),
       "a5 with king b7"},
      {"3k4/8/7K/P7/8/8/8/8 w - -", Sparse(4, 7, 3), "a5 with king h6"},
      {"4k3/6K1/8/7P/8/8/8/8 w - -", Sparse(4, 1, 3) + P(kUnstoppablePassedPawnRank5Eg),
       "h5 with king g7"},
      {"K3k3/8/8/7P/8/8/8/8 w - -", Sparse(4, 7, 3), "h5 with king a8"},
  };
  Position d;
  EvalScratch terms{};
  for (const Case& c : cases) {
    PawnsOnly(d, terms, c.fen);
    EXPECT_TRUE(terms.sparseMaterial) << c.what;
    EXPECT_EQ(terms.pawnsEg, c.eg) << c.what;
  }
}

TEST(EvalPawns, KingAndPawnRules) {
  struct Case {
    const char* fen;
    int v;
    const char* what;
  } const cases[] = {
      {"4k3/8/8/8/8/8/4P3/4K3 w - -", 100, "inside the square, no key square"},
      {"4k3/8/4K3/4P3/8/8/8/8 b - -", -780, "king one rank ahead of e5"},
      {"8/8/8/4k3/4P3/8/8/K7 w - -", 0, "defender blocks e4, White to move"},
      {"8/8/8/4k3/4P3/8/8/K7 b - -", 0, "defender blocks e4, Black to move"},
      {"8/8/8/4k3/4P3/3K4/8/8 b - -", 0, "defender blocks e4, pawn defended"},
      {"4k3/4P3/3K4/8/8/8/8/8 w - -", 100, "no blocking rule on the seventh rank"},
      {"8/1K6/P7/3k4/8/8/8/8 b - -", -800, "a6 with king b7"},
      {"k6K/8/8/8/8/3p4/8/8 w - -", -800, "black d3, king h8 outside"},
      {"8/8/8/8/8/4k3/4P3/K7 b - -", 0, "defender takes the pawn"},
      {"8/8/8/5k2/4P3/3K4/8/8 b - -", -100, "pawn defended: not taken"},
  };
  Position d;
  EvalScratch terms{};
  for (const Case& c : cases) {
    Read(d, c.fen);
    EXPECT_EQ(EvaluateKpk(d), c.v) << c.what;
    EXPECT_EQ(EvaluateInto(d, -30000, 30000, terms), c.v) << c.what;
  }
}

}  // namespace
