// Pawn structure (passed, backward, doubled, unsupported and healthy pawns) and the king and
// pawn against king rules.
#include <gtest/gtest.h>

#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/terms.h"
#include "eval_helpers.h"

namespace {

using evaltest::Read;

// The pawn group alone, after the material summary it reads.
void PawnsOnly(Position& d, EvalScratch& terms, const char* fen) {
  Read(d, fen);
  FillMaterialSummary(d, terms);
  EvaluatePawns(d, terms);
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
      {"rbn1k3/8/4P3/8/8/8/8/RBN1K3 w - -", 48, 73, "lone passed pawn on e6"},
      {"rb2k3/4n3/4P3/8/8/8/8/RBN1K3 w - -", 48 + 9, 73 - 22, "passed pawn on e6 blocked"},
      {"rbn1k3/8/8/3PP3/8/8/8/RBN1K3 w - -", 2 * 52, 2 * 70, "connected passed pawns d5 e5"},
      // c2 c3 against c7: doubled once (-35, -17), no bishop pair for White, Black without
      // doubled pawns (+1, 0), unsupported c2, c3 against c7 (+6, -8).
      {"rnb1k3/2p5/8/8/8/2P5/2P5/RNB1K3 w - -", -28, -25, "doubled c-pawns"},
      {"rnb1k3/2p5/8/8/8/2P5/2P5/RNBBK3 w - -", -28, -25, "doubled c-pawns, two bishops"},
      // d4 backward (-13, -6) against a passed h7, unsupported and healthy pawns.
      {"rnb3k1/7p/4p3/5P2/3P4/8/8/RNB3K1 w - -", 28, -23, "backward pawn on rank 4"},
      // The same structure a rank higher: d5 is not scored as backward.
      {"rnb3k1/4p2p/5P2/3P4/8/8/8/RNB3K1 w - -", 43, -17, "no backward pawn on rank 5"},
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

TEST(EvalPawns, SparsePassedPawnAndTheSquare) {
  struct Case {
    const char* fen;
    int eg;
    const char* what;
  } const cases[] = {
      // a6: _PassedEG6 73, own king c1 six squares from a7 (-48).
      {"7k/8/P7/8/8/8/8/2K5 b - -", 73 - 48 + 104, "king h8 outside the square"},
      {"7k/8/P7/8/8/8/8/2K5 w - -", 73 - 48 + 104, "outside with White to move"},
      {"1k6/8/P7/8/8/8/8/2K5 b - -", 73 - 48, "king b8 inside the square"},
      // e5: _PassedEG5 50, own king next to e6 (-8), king h8 inside; d7 and f7 are key squares.
      {"7k/3K4/8/4P3/8/8/8/8 w - -", 50 - 8 + 73, "king d7 two ranks ahead"},
      {"7k/5K2/8/4P3/8/8/8/8 w - -", 50 - 8 + 73, "king f7 two ranks ahead"},
      {"7k/8/3K4/4P3/8/8/8/8 w - -", 50 - 8, "king d6"},
      // Rook pawns: only the square towards the centre counts.
      {"3k4/1K6/8/P7/8/8/8/8 w - -", 50 - 8 + 73, "a5 with king b7"},
      {"3k4/8/7K/P7/8/8/8/8 w - -", 50 - 56, "a5 with king h6"},
      {"4k3/6K1/8/7P/8/8/8/8 w - -", 50 - 8 + 73, "h5 with king g7"},
      {"K3k3/8/8/7P/8/8/8/8 w - -", 50 - 56, "h5 with king a8"},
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
