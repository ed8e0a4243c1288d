// Piece terms (mobility, placement, the king-zone record) and king safety.
#include <gtest/gtest.h>

#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/param.h"
#include "eval/terms.h"
#include "eval_helpers.h"

namespace {

using evaltest::Read;

int P(int index) { return ParamValue(index); }

void EvaluateFen(Position& d, EvalScratch& terms, const char* fen) {
  Read(d, fen);
  EvaluateInto(d, -30000, 30000, terms);
}

TEST(EvalPieces, WorkedExamples) {
  enum TermGroup { kKnightGroup, kBishopGroup, kRookGroup };
  struct Case {
    const char* fen;
    TermGroup group;
    int mg, eg;
    const char* what;
  } const cases[] = {
      {"4k3/7p/8/8/8/8/7P/N3K3 w - -", kKnightGroup, P(kKnightMobility2Mg), P(kKnightMobility2Eg),
       "knight a1, mobility 2"},
      {"4k3/8/8/8/p7/3p4/8/N3K3 w - -", kKnightGroup, P(kKnightMobility0Mg), P(kKnightMobility0Eg),
       "knight a1, both squares under pawn attack"},
      // Rooks a1, h1 behind their pawns: mobility 6 and the connection, each.
      {"4k3/p6p/8/8/8/8/P3K2P/R6R w - -", kRookGroup,
       2 * (P(kConnectedRookMg) + P(kRookMobility6Mg)),
       2 * (P(kConnectedRookEg) + P(kRookMobility6Eg)), "connected rooks on the first rank"},
      // a1 reaches b1 and c1, h1 reaches g1, f1 and e1.
      {"4k3/p6p/8/8/8/8/P3K2P/R2N3R w - -", kRookGroup, P(kRookMobility2Mg) + P(kRookMobility3Mg),
       P(kRookMobility2Eg) + P(kRookMobility3Eg), "rooks cut apart by a knight"},
      // d1: connection, mobility 11, open file, next to the king's file (with more for the
      // connection). a1: connection, mobility 9, open file.
      {"2k5/8/8/8/8/8/8/R2R2K1 w - -", kRookGroup,
       P(kConnectedRookMg) + P(kRookMobility11Mg) + P(kRookOpenFileMg) +
           P(kRookOpenFileNearKingMg) + P(kConnectedRookOpenFileNearKingMg) + P(kConnectedRookMg) +
           P(kRookMobility9Mg) + P(kRookOpenFileMg),
       P(kConnectedRookEg) + P(kRookMobility11Eg) + P(kRookOpenFileEg) +
           P(kRookOpenFileNearKingEg) + P(kConnectedRookOpenFileNearKingEg) + P(kConnectedRookEg) +
           P(kRookMobility9Eg) + P(kRookOpenFileEg),
       "open files, one next to the king"},
      // a7: connection, mobility 7, open file; b7: connection, mobility 11, open file; the
      // seventh rank once.
      {"6k1/RR3ppp/8/8/8/8/5PPP/6K1 w - -", kRookGroup,
       P(kConnectedRookMg) + P(kRookMobility7Mg) + P(kRookOpenFileMg) + P(kConnectedRookMg) +
           P(kRookMobility11Mg) + P(kRookOpenFileMg) + P(kRookSeventhMg),
       P(kConnectedRookEg) + P(kRookMobility7Eg) + P(kRookOpenFileEg) + P(kConnectedRookEg) +
           P(kRookMobility11Eg) + P(kRookOpenFileEg) + P(kRookSeventhEg),
       "two rooks on the seventh"},
  };
  Position d;
  EvalScratch terms{};
  for (const Case& c : cases) {
    EvaluateFen(d, terms, c.fen);
    const int mg[] = {terms.knightsMg, terms.bishopsMg, terms.rooksMg};
    const int eg[] = {terms.knightsEg, terms.bishopsEg, terms.rooksEg};
    EXPECT_EQ(mg[c.group], c.mg) << c.what;
    EXPECT_EQ(eg[c.group], c.eg) << c.what;
  }
}

TEST(EvalPieces, ShutInRook) {
  Position d;
  EvalScratch terms{};
  // Rook h1 behind its pawn with the king on g1: mobility 0 and the penalty; the rooks a1
  // and a8 cancel.
  EvaluateFen(d, terms, "rnb3k1/6pp/8/8/8/8/6PP/RNB3KR w - -");
  EXPECT_EQ(terms.rooksMg, P(kRookMobility0Mg) - P(kTrappedRookMg));
  EXPECT_EQ(terms.rooksEg, P(kRookMobility0Eg) - P(kTrappedRookEg));
  // With the king on e1 the rook h1 is free: mobility 2.
  EvaluateFen(d, terms, "rnb3k1/6pp/8/8/8/8/6PP/RNB1K2R w - -");
  EXPECT_EQ(terms.rooksMg, P(kRookMobility2Mg));
  EXPECT_EQ(terms.rooksEg, P(kRookMobility2Eg));
}

TEST(EvalPieces, BadBishopOnlyInALockedCentre) {
  NoTrace noTrace;
  Position d;
  EvalScratch terms{};
  // Only the light-squared bishop f1 for White, only the light-squared c8 for Black: White's
  // bishop is bad in a locked centre, Black's is not.
  Read(d, "rnbqk1nr/ppp2ppp/8/3pp3/3PP3/8/PPP2PPP/RN1QKBNR w KQkq -");
  FillMaterialSummary(d, terms);
  EvaluatePawns(d, terms, noTrace);
  for (int center = 0; center <= 5; ++center) {
    terms.centerType = center;
    EvaluateBishops(d, terms, noTrace);
    const int mg = terms.bishopsMg, eg = terms.bishopsEg;
    terms.centerType = 2;
    EvaluateBishops(d, terms, noTrace);
    EXPECT_EQ(mg - terms.bishopsMg, center == 4 ? P(kBadBishopMg) : 0) << center;
    EXPECT_EQ(eg - terms.bishopsEg, center == 4 ? P(kBadBishopEg) : 0) << center;
  }
}

TEST(EvalPieces, PawnCentreCode) {
  struct Case {
    const char* fen;
    int pieceCode;
  } const cases[] = {
      {"rnbqkbnr/ppp3pp/8/8/8/8/PPP3PP/RNBQKBNR w - -", 0},          // few pawns, open
      {"rnbqkbnr/pppppppp/8/8/8/8/PPP1PPPP/RNBQKBNR w - -", 1},      // one White centre pawn
      {"rnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/RNBQKBNR w - -", 2},      // seven pawns
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -", 2},      // nothing blocked
      {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w - -", 3},  // one blocked
      {"rnbqkbnr/ppp2ppp/8/3pp3/3PP3/8/PPP2PPP/RNBQKBNR w - -", 4},  // locked centre
      {"rnbqkbnr/pppppp2/8/6pp/6PP/8/PPPPPP2/RNBQKBNR w - -", 4},    // locked g and h files
      {"rnbqkbnr/2pppppp/8/pp6/PP6/8/2PPPPPP/RNBQKBNR w - -", 4},    // locked a and b files
      {"rnbqkbnr/1ppppppp/8/p7/P7/8/1PPPPPPP/RNBQKBNR w - -", 2},    // one wing pair only
      {"4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - -", 5},                // sparse material
  };
  Position d;
  EvalScratch terms{};
  for (const Case& c : cases) {
    EvaluateFen(d, terms, c.fen);
    EXPECT_EQ(terms.centerType, c.pieceCode) << c.fen;
  }
}

TEST(EvalPieces, KingZoneRecord) {
  Position d;
  EvalScratch terms{};
  // The knight f6 hits g8 and h7 of the king h8's zone: one attacker of the knight's weight.
  EvaluateFen(d, terms, "7k/8/5N2/8/8/8/P7/4K3 w - -");
  EXPECT_EQ(terms.kingAttackerCount[kBlack], 1);
  EXPECT_EQ(terms.kingAttackWeight[kBlack], P(kAttackWeightKnight));
  EXPECT_EQ(terms.kingAttackerCount[kWhite], 0);
  // Kings two squares apart: one more attacker on each, of weight kAttackWeightPawn.
  EvaluateFen(d, terms, "8/7p/4k3/8/4K3/8/P7/8 w - -");
  EXPECT_EQ(terms.kingAttackerCount[kWhite], 1);
  EXPECT_EQ(terms.kingAttackerCount[kBlack], 1);
  EXPECT_EQ(terms.kingAttackWeight[kBlack], P(kAttackWeightPawn));
}

TEST(EvalKing, AttackTerm) {
  NoTrace noTrace;
  Position d;
  EvalScratch terms{};
  // Two knights on Black's king zone, no shelter terms with sparse material.
  EvaluateFen(d, terms, "7k/8/5N2/6N1/8/8/8/K7 w - -");
  EXPECT_EQ(terms.kingAttackerCount[kBlack], 2);
  EXPECT_EQ(terms.kingSafetyMg, 2 * P(kAttackWeightKnight) * 64 / 128);
  EXPECT_EQ(terms.kingSafetyEg, 0);

  // The scale by the number of attackers, and nothing beyond seven.
  Read(d, "7k/8/8/8/8/8/8/K7 w - -");
  FillMaterialSummary(d, terms);
  EvaluatePawns(d, terms, noTrace);
  const int expected[10] = {0,   0,   200, 265, 300,
                            318, 331, 400, 0,   0};  // 400 * kAttackerScale / 128
  for (int n = 0; n < 10; ++n) {
    terms.kingAttackerCount[kWhite] = terms.kingAttackerCount[kBlack] = 0;
    terms.kingAttackWeight[kWhite] = terms.kingAttackWeight[kBlack] = 0;
    terms.kingAttackerCount[kBlack] = int16_t(n);
    terms.kingAttackWeight[kBlack] = 400;
    EvaluateKingSafety(d, terms, noTrace);
    EXPECT_EQ(terms.kingSafetyMg, expected[n]) << n << " attackers";
    terms.kingAttackerCount[kBlack] = 0;
    terms.kingAttackWeight[kBlack] = 0;
    terms.kingAttackerCount[kWhite] = int16_t(n);
    terms.kingAttackWeight[kWhite] = 400;
    EvaluateKingSafety(d, terms, noTrace);
    EXPECT_EQ(terms.kingSafetyMg, -expected[n]) << n << " attackers on White";
  }
}

TEST(EvalKing, Shelter) {
  // Black's king g8 behind f7 g7 h7 always misses 2 of the 10 cover points White's does not
  // count against it.
  struct Case {
    const char* fen;
    int missing;    // cover points White's king lacks below 10
    bool openFile;  // White's king on a file without pawns, facing a rook or queen
    const char* what;
  } const cases[] = {
      {"rnb3k1/5ppp/8/8/8/8/5PPP/RNB3K1 w - -", 2, false, "king g1, pawns f2 g2 h2"},
      {"rnb3k1/5ppp/8/8/8/8/5PPP/RNB1K3 w - -", 8, true, "king e1, pawns f2 g2 h2, open e-file"},
      {"rnb3k1/4pppp/8/8/8/8/5PPP/RNB1K3 w - -", 8, false, "king e1, e-file closed by e7"},
      {"rnb3k1/5ppp/8/8/8/8/6PP/RNB4K w - -", 2, false, "king h1, pawns g2 h2"},
      {"rnb3k1/5ppp/8/8/4K3/8/5PPP/RNB5 w - -", 10, true, "king e4"},
      {"1nbn2k1/5ppp/8/8/4K3/8/5PPP/RNB5 w - -", 10, false, "king e4, no black rook or queen"},
      {"rnb3k1/5ppp/8/8/8/8/PP6/KNBR4 w - -", 2, false, "king a1, pawns a2 b2"},
  };
  Position d;
  EvalScratch terms{};
  for (const Case& c : cases) {
    EvaluateFen(d, terms, c.fen);
    ASSERT_FALSE(terms.sparseMaterial) << c.what;
    EXPECT_LE(terms.kingAttackerCount[kWhite], 1) << c.what;
    EXPECT_LE(terms.kingAttackerCount[kBlack], 1) << c.what;
    const int shelter = -c.missing * P(kPawnShelterMg) - (c.openFile ? P(kKingOpenFileMg) : 0);
    EXPECT_EQ(terms.kingSafetyMg, shelter + 2 * P(kPawnShelterMg)) << c.what;
  }
  // With sparse material there is no shelter term at all.
  EvaluateFen(d, terms, "4k3/8/8/8/4K3/8/8/7R w - -");
  EXPECT_EQ(terms.kingSafetyMg, 0);
}

}  // namespace
