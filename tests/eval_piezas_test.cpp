// Piece terms (mobility, placement, the king-zone record) and king safety.
#include <gtest/gtest.h>

#include "board/diagrama.h"
#include "eval/grupos.h"
#include "eval_apoyo.h"

namespace {

using evalapoyo::Lee;

void EvaluaFen(CDiagrama& d, const char* fen) {
  Lee(d, fen);
  d.Evalua(-30000, 30000);
}

TEST(EvalPiezas, WorkedExamples) {
  enum Grupo { kCaballos, kAlfiles, kTorres };
  struct Caso {
    const char* fen;
    Grupo grupo;
    int op, eg;
    const char* que;
  } const casos[] = {
      {"4k3/7p/8/8/8/8/7P/N3K3 w - -", kCaballos, -8, -22, "knight a1, mobility 2"},
      {"4k3/8/8/8/p7/3p4/8/N3K3 w - -", kCaballos, -13, -38, "knight a1, both squares under pawn attack"},
      // Rooks a1, h1 behind their pawns: mobility 6 (2, 0) and the connection 4, each.
      {"4k3/p6p/8/8/8/8/P3K2P/R6R w - -", kTorres, 2 * (4 + 2), 0, "connected rooks on the first rank"},
      {"4k3/p6p/8/8/8/8/P3K2P/R2N3R w - -", kTorres, 0, 0, "rooks cut apart by a knight"},
      // d1: connection 4, mobility 11 (20, 7), open file (27, 8), next to the king's file
      // (8 + 4, -3). a1: connection 4, mobility 9 (10, 6), open file (27, 8).
      {"2k5/8/8/8/8/8/8/R2R2K1 w - -", kTorres, 63 + 41, 12 + 14, "open files, one next to the king"},
      // a7: connection, mobility 7 (5, 0), open file; b7: connection, mobility 11, open file;
      // the seventh rank once (11, 19).
      {"6k1/RR3ppp/8/8/8/8/5PPP/6K1 w - -", kTorres, 36 + 51 + 11, 8 + 15 + 19, "two rooks on the seventh"},
  };
  CDiagrama d;
  for (const Caso& c : casos) {
    EvaluaFen(d, c.fen);
    const int op[] = {d.CaballosOp, d.AlfilesOp, d.TorresOp};
    const int eg[] = {d.CaballosEG, d.AlfilesEG, d.TorresEG};
    EXPECT_EQ(op[c.grupo], c.op) << c.que;
    EXPECT_EQ(eg[c.grupo], c.eg) << c.que;
  }
}

TEST(EvalPiezas, ShutInRook) {
  CDiagrama d;
  // Rook h1 behind its pawn with the king on g1: mobility 0 (0, -1) and the penalty
  // (-25, -126); the rooks a1 and a8 cancel.
  EvaluaFen(d, "rnb3k1/6pp/8/8/8/8/6PP/RNB3KR w - -");
  EXPECT_EQ(d.TorresOp, -25);
  EXPECT_EQ(d.TorresEG, -1 - 126);
  // With the king on e1 the rook h1 is free: mobility 2 (0, 0).
  EvaluaFen(d, "rnb3k1/6pp/8/8/8/8/6PP/RNB1K2R w - -");
  EXPECT_EQ(d.TorresOp, 0);
  EXPECT_EQ(d.TorresEG, 0);
}

TEST(EvalPiezas, BadBishopOnlyInALockedCentre) {
  CDiagrama d;
  // Only the light-squared bishop f1 for White, only the light-squared c8 for Black: White's
  // bishop is bad in a locked centre, Black's is not.
  Lee(d, "rnbqk1nr/ppp2ppp/8/3pp3/3PP3/8/PPP2PPP/RN1QKBNR w KQkq -");
  LlenaResumen(d);
  EvaluaPeones(d);
  for (int centro = 0; centro <= 5; ++centro) {
    d.TipoCentro = centro;
    EvaluaAlfiles(d);
    const int op = d.AlfilesOp, eg = d.AlfilesEG;
    d.TipoCentro = 2;
    EvaluaAlfiles(d);
    EXPECT_EQ(op - d.AlfilesOp, centro == 4 ? -13 : 0) << centro;
    EXPECT_EQ(eg - d.AlfilesEG, centro == 4 ? 1 : 0) << centro;
  }
}

TEST(EvalPiezas, PawnCentreCode) {
  struct Caso {
    const char* fen;
    int codigo;
  } const casos[] = {
      {"rnbqkbnr/ppp3pp/8/8/8/8/PPP3PP/RNBQKBNR w - -", 0},              // few pawns, open
      {"rnbqkbnr/pppppppp/8/8/8/8/PPP1PPPP/RNBQKBNR w - -", 1},          // one White centre pawn
      {"rnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/RNBQKBNR w - -", 2},          // seven pawns
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -", 2},          // nothing blocked
      {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w - -", 3},      // one blocked
      {"rnbqkbnr/ppp2ppp/8/3pp3/3PP3/8/PPP2PPP/RNBQKBNR w - -", 4},      // locked centre
      {"rnbqkbnr/pppppp2/8/6pp/6PP/8/PPPPPP2/RNBQKBNR w - -", 4},        // locked g and h files
      {"rnbqkbnr/2pppppp/8/pp6/PP6/8/2PPPPPP/RNBQKBNR w - -", 4},        // locked a and b files
      {"rnbqkbnr/1ppppppp/8/p7/P7/8/1PPPPPPP/RNBQKBNR w - -", 2},        // one wing pair only
      {"4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - -", 5},                    // sparse material
  };
  CDiagrama d;
  for (const Caso& c : casos) {
    EvaluaFen(d, c.fen);
    EXPECT_EQ(d.TipoCentro, c.codigo) << c.fen;
  }
}

TEST(EvalPiezas, KingZoneRecord) {
  CDiagrama d;
  // The knight f6 hits g8 and h7 of the king h8's zone: one attacker, weight 25.
  EvaluaFen(d, "7k/8/5N2/8/8/8/P7/4K3 w - -");
  EXPECT_EQ(d.AtacantesRey[negro], 1);
  EXPECT_EQ(d.AtaqueRey[negro], 25);
  EXPECT_EQ(d.AtacantesRey[blanco], 0);
  // Kings two squares apart: one more attacker on each, of weight pn_ATTPAWN (0).
  EvaluaFen(d, "8/7p/4k3/8/4K3/8/P7/8 w - -");
  EXPECT_EQ(d.AtacantesRey[blanco], 1);
  EXPECT_EQ(d.AtacantesRey[negro], 1);
  EXPECT_EQ(d.AtaqueRey[negro], 0);
}

TEST(EvalRey, AttackTerm) {
  CDiagrama d;
  // Two knights on Black's king zone, no shelter terms with sparse material.
  EvaluaFen(d, "7k/8/5N2/6N1/8/8/8/K7 w - -");
  EXPECT_EQ(d.AtacantesRey[negro], 2);
  EXPECT_EQ(d.ReyOp, 25);
  EXPECT_EQ(d.ReyEG, 0);

  // The scale by the number of attackers, and nothing beyond seven.
  Lee(d, "7k/8/8/8/8/8/8/K7 w - -");
  LlenaResumen(d);
  EvaluaPeones(d);
  const int esperado[10] = {0, 0, 200, 265, 300, 318, 331, 400, 0, 0};  // 400 * PesoAtaque / 128
  for (int n = 0; n < 10; ++n) {
    d.AtacantesRey[blanco] = d.AtacantesRey[negro] = 0;
    d.AtaqueRey[blanco] = d.AtaqueRey[negro] = 0;
    d.AtacantesRey[negro] = int16_t(n);
    d.AtaqueRey[negro] = 400;
    EvaluaRey(d);
    EXPECT_EQ(d.ReyOp, esperado[n]) << n << " attackers";
    d.AtacantesRey[negro] = 0;
    d.AtaqueRey[negro] = 0;
    d.AtacantesRey[blanco] = int16_t(n);
    d.AtaqueRey[blanco] = 400;
    EvaluaRey(d);
    EXPECT_EQ(d.ReyOp, -esperado[n]) << n << " attackers on White";
  }
}

TEST(EvalRey, Shelter) {
  // Black's king g8 behind f7 g7 h7 is always worth +6 to White (cover 8: (8 - 10) * 3).
  struct Caso {
    const char* fen;
    int refugio;  // White's own shelter term
    const char* que;
  } const casos[] = {
      {"rnb3k1/5ppp/8/8/8/8/5PPP/RNB3K1 w - -", -6, "king g1, pawns f2 g2 h2"},
      {"rnb3k1/5ppp/8/8/8/8/5PPP/RNB1K3 w - -", -24 - 22, "king e1, pawns f2 g2 h2, open e-file"},
      {"rnb3k1/4pppp/8/8/8/8/5PPP/RNB1K3 w - -", -24, "king e1, e-file closed by e7"},
      {"rnb3k1/5ppp/8/8/8/8/6PP/RNB4K w - -", -6, "king h1, pawns g2 h2"},
      {"rnb3k1/5ppp/8/8/4K3/8/5PPP/RNB5 w - -", -30 - 22, "king e4"},
      {"1nbn2k1/5ppp/8/8/4K3/8/5PPP/RNB5 w - -", -30, "king e4, no black rook or queen"},
      {"rnb3k1/5ppp/8/8/8/8/PP6/KNBR4 w - -", -6, "king a1, pawns a2 b2"},
  };
  CDiagrama d;
  for (const Caso& c : casos) {
    EvaluaFen(d, c.fen);
    ASSERT_FALSE(d.PocoMaterial) << c.que;
    EXPECT_LE(d.AtacantesRey[blanco], 1) << c.que;
    EXPECT_LE(d.AtacantesRey[negro], 1) << c.que;
    EXPECT_EQ(d.ReyOp, c.refugio + 6) << c.que;
  }
  // With sparse material there is no shelter term at all.
  EvaluaFen(d, "4k3/8/8/8/4K3/8/8/7R w - -");
  EXPECT_EQ(d.ReyOp, 0);
}

}  // namespace
