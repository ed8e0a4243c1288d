// The evaluation driver: development, phase, sparse-material rules, scaling, the material-only
// entry and the lazy exits.
#include <gtest/gtest.h>

#include <string>

#include "board/diagrama.h"
#include "eval/packed.h"
#include "eval_apoyo.h"
#include "fixtures.h"

namespace {

using evalapoyo::Lee;

constexpr int kVentana = 30000;

int EvaluaFen(CDiagrama& d, const char* fen) {
  Lee(d, fen);
  return d.Evalua(-kVentana, kVentana);
}

// The blend of the running sums at the moment the evaluation stopped, for the side to move.
int MezclaActual(const CDiagrama& d) {
  const int v = ((15 - d.Fase) * d.EvalOp + d.Fase * d.EvalEG) / 15;
  return d.ColorJuegan == negro ? -v : v;
}

TEST(EvalDriver, DevelopmentInTheStartPosition) {
  CDiagrama d;
  EXPECT_EQ(EvaluaFen(d, fix::kStart), 11);
  EXPECT_EQ(d.Desarrollo, 11);
  EXPECT_EQ(d.Fase, 0);
  EXPECT_EQ(d.MaterialFase, 0);
  EXPECT_EQ(EvaluaFen(d, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -"), 11);
  EXPECT_EQ(d.Desarrollo, -11);  // from White's side
}

TEST(EvalDriver, SparseMaterialDraws) {
  const char* tablas[] = {
      "4k3/8/8/8/8/8/8/4K3 w - -",    // bare kings
      "4k3/8/8/8/8/8/8/4KN2 w - -",   // knight against a bare king
      "4k3/8/8/8/8/8/8/2B1K3 b - -",  // bishop against a bare king
      "4kn2/8/8/8/8/8/8/2B1K3 w - -",  // minor against minor
      "4kb2/8/8/8/8/8/8/2B1K3 w - -",
      "r3k3/8/8/8/8/8/8/4K2R w - -",  // rook against rook
  };
  CDiagrama d;
  for (const char* fen : tablas) {
    EXPECT_EQ(EvaluaFen(d, fen), 0) << fen;
    EXPECT_EQ(d.Regla, kReglaTablas) << fen;
  }
  // Two knights against a bare king are evaluated like any other position.
  EXPECT_NE(EvaluaFen(d, "4k3/8/8/8/8/8/8/1N2K1N1 w - -"), 0);
  EXPECT_EQ(d.Regla, kReglaNinguna);
  EXPECT_EQ(d.MaterialFase, 30);
}

TEST(EvalDriver, MinorAgainstPawnsReplacesTheEndgameSum) {
  struct Caso {
    const char* fen;
    int eg;  // the replaced endgame material, White's side
  } const casos[] = {
      {"4k3/p7/8/8/8/8/8/2B1K3 w - -", 90},    {"4k3/pp6/8/8/8/8/8/2B1K3 w - -", 90},
      {"4k3/ppp5/8/8/8/8/8/2B1K3 w - -", 10},  {"4k3/p7/8/8/8/8/8/1N2K3 w - -", 90},
      {"4k3/pp6/8/8/8/8/8/1N2K3 w - -", -10},  {"4k3/ppp5/8/8/8/8/8/1N2K3 w - -", -30},
      {"2b1k3/8/8/8/8/8/PP6/4K3 b - -", -90},  {"1n2k3/8/8/8/8/8/PPP5/4K3 w - -", 30},
  };
  CDiagrama d;
  for (const Caso& c : casos) {
    const int v = EvaluaFen(d, c.fen);
    EXPECT_EQ(d.Regla, kReglaMenorContraPeones) << c.fen;
    EXPECT_EQ(d.MaterialEG, c.eg) << c.fen;
    // Phase 15: the blend is the endgame sum, to which every other term still adds.
    EXPECT_EQ(d.Fase, 15);
    const int eg = c.eg + EndgameDe(d.valorPST) + d.PeonesEG + d.CaballosEG + d.AlfilesEG;
    EXPECT_EQ(d.EvalEG, eg) << c.fen;
    EXPECT_EQ(v, d.ColorJuegan == blanco ? eg : -eg) << c.fen;
  }
  // The minor's side has a pawn, or the other side has four: no replacement.
  for (const char* fen : {"4k3/p7/8/8/8/8/7P/2B1K3 w - -", "4k3/pppp4/8/8/8/8/8/2B1K3 w - -"}) {
    EvaluaFen(d, fen);
    EXPECT_EQ(d.Regla, kReglaNinguna) << fen;
  }
}

TEST(EvalDriver, KingAndPawnAgainstKingIsTheRuleValue) {
  CDiagrama d;
  EXPECT_EQ(EvaluaFen(d, "4k3/8/8/8/8/8/4P3/4K3 w - -"), 100);  // no piece-square values
  EXPECT_EQ(d.Regla, kReglaFinalPeon);
  EXPECT_NE(d.valorPST, 0);
}

TEST(EvalDriver, MaterialBeyondThePackedRange) {
  CDiagrama d;
  // A full army against a bare king: opening 664 + 802 + 802 + 1010 + 1092 + 34 (pair),
  // endgame 808 + 616 + 622 + 1060 + 990 + 46; both beyond what one packed half holds.
  const int v = EvaluaFen(d, "4k3/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ -");
  EXPECT_EQ(d.MaterialOp, 4404);
  EXPECT_EQ(d.MaterialEG, 4142);
  EXPECT_GT(v, 4000);
  EXPECT_LT(v, 29000);
  // Nine queens with the rest of a full set.
  EXPECT_GT(EvaluaFen(d, "4k3/8/8/8/8/QQQQQQQQ/8/RNBQKBNR w - -"), 10000);
  EXPECT_LT(EvaluaFen(d, "4k3/8/8/8/8/QQQQQQQQ/8/RNBQKBNR b - -"), -10000);
}

TEST(EvalDriver, PhaseOfManyQueens) {
  CDiagrama d;
  EvaluaFen(d, "7k/8/8/8/8/8/8/QQQQKQQ1 b - -");
  EXPECT_EQ(d.MaterialFase, 0);
  EXPECT_EQ(d.Fase, 0);
  EvaluaFen(d, "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - -");
  EXPECT_EQ(d.MaterialFase, 32);
  EXPECT_EQ(d.Fase, 15);
}

TEST(EvalDriver, OppositeBishopsHalveTheScore) {
  struct Caso {
    const char* fen;
    int escala;
  } const casos[] = {
      {"4k3/5p2/8/3b4/8/8/4PP2/2B1K3 w - -", 32},  // c1 dark, d5 light, phase 15
      {"4k3/5p2/8/3b4/8/8/4PP2/2B1K3 b - -", 32},
      {"4k3/5p2/8/2b5/8/8/4PP2/2B1K3 w - -", 16},  // same colour
      {"4k3/5p2/8/3b4/8/8/4PP2/2BNK3 w - -", 31},  // phase 14
      {"4k3/5p2/8/3b4/8/8/4PP2/NNBNK3 w - -", 16},  // phase 13
  };
  CDiagrama d;
  for (const Caso& c : casos) {
    const int v = EvaluaFen(d, c.fen);
    const int mezcla = ((15 - d.Fase) * d.EvalOp + d.Fase * d.EvalEG) / 15;
    const int final = mezcla * 16 / c.escala;
    EXPECT_EQ(v, d.ColorJuegan == blanco ? final : -final) << c.fen;
    if (c.escala != 16) {
      EXPECT_NE(mezcla, final) << "the case should show the scaling: " << c.fen;
    }
  }
}

TEST(EvalDriver, MaterialOnlyEntry) {
  CDiagrama d;
  // Queen d1 and king e1 against a king on e8: material 1092/990, piece-square: queen (-1, -9),
  // the two kings cancel; phase 13: (2 * 1091 + 13 * 981) / 15 = 995.
  Lee(d, "4k3/8/8/8/8/8/8/3QK3 w - -");
  EXPECT_EQ(d.EvaluaMaterial(), 995);
  Lee(d, "4k3/8/8/8/8/8/8/3QK3 b - -");
  EXPECT_EQ(d.EvaluaMaterial(), -995);
  // No sparse-material rule applies.
  Lee(d, "4k3/8/8/8/8/8/8/4KN2 w - -");
  EXPECT_GT(d.EvaluaMaterial(), 200);
  for (const char* fen : {fix::kKiwipete, fix::kPos4, fix::kPos6}) {
    Lee(d, fen);
    d.Evalua(-kVentana, kVentana);
    const int op = d.MaterialOp + OpeningDe(d.valorPST), eg = d.MaterialEG + EndgameDe(d.valorPST);
    const int v = ((15 - d.Fase) * op + d.Fase * eg) / 15;
    EXPECT_EQ(d.EvaluaMaterial(), d.ColorJuegan == blanco ? v : -v) << fen;
  }
}

TEST(EvalDriver, LazyExitsReturnTheBlendAtThatPoint) {
  // Each checkpoint's blend from a full-window run: after the cheap terms, then after each
  // group. A window just beside checkpoint k, inside every earlier margin, must stop there.
  const char* fens[] = {fix::kKiwipete, fix::kPos3, fix::kPos4, fix::kPos5, fix::kPos6,
                        "r1bq1rk1/pp2nppp/2n1p3/3pP3/2pP4/P1P2N2/2P1BPPP/R1BQK2R w KQ -"};
  CDiagrama d;
  int salidas = 0;
  for (const char* fen : fens) {
    for (int lado = 0; lado < 2; ++lado) {
      Lee(d, fen);
      d.ColorJuegan = lado;
      d.Evalua(-kVentana, kVentana);
      const int grupoOp[5] = {d.PeonesOp, d.CaballosOp, d.AlfilesOp, d.DamasOp, d.TorresOp};
      const int grupoEG[5] = {d.PeonesEG, d.CaballosEG, d.AlfilesEG, d.DamasEG, d.TorresEG};
      int op = d.MaterialOp + OpeningDe(d.valorPST) + d.Desarrollo;
      int eg = d.MaterialEG + EndgameDe(d.valorPST);
      const int fase = d.Fase;
      int punto[6];
      for (int k = 0; k < 6; ++k) {
        const int v = ((15 - fase) * op + fase * eg) / 15;
        punto[k] = lado == negro ? -v : v;
        if (k < 5) op += grupoOp[k], eg += grupoEG[k];
      }
      for (int k = 0; k < 6; ++k) {
        for (int arriba = 0; arriba < 2; ++arriba) {
          const int margen = k == 0 ? 320 : 120;
          // Just outside the window by its margin, above beta or below alpha.
          const int beta = arriba ? punto[k] - margen - 1 : punto[k] + margen + 1 + 10;
          const int alpha = arriba ? beta - 10 : punto[k] + margen + 1;
          bool antes = true;
          for (int j = 0; j < k; ++j) {
            const int m = j == 0 ? 320 : 120;
            antes = antes && punto[j] >= alpha - m && punto[j] <= beta + m;
          }
          if (!antes) continue;
          ++salidas;
          const int v = d.Evalua(alpha, beta);
          EXPECT_EQ(v, punto[k]) << fen << " checkpoint " << k;
          EXPECT_EQ(v, MezclaActual(d)) << fen;
          EXPECT_TRUE(arriba ? v > beta : v < alpha) << "not clipped to the window";
        }
      }
    }
  }
  EXPECT_GT(salidas, 30);
}

TEST(EvalDriver, AnyBoardIsSafe) {
  // Boards no game reaches (no king, many kings, pawns on the edge ranks, 64 men, cut text):
  // every entry answers, within bounds, without touching memory it does not own (the
  // sanitizer builds check the last part).
  const char* letras = "PNBRQKpnbrqk12345678/";
  uint64_t x = 99;
  CDiagrama d;
  for (int i = 0; i < 4000; ++i) {
    std::string fen;
    const int n = 1 + int((x >> 40) % 90);
    for (int k = 0; k < n; ++k) {
      x = x * 6364136223846793005ull + 1442695040888963407ull;
      fen += letras[(x >> 33) % 21];
    }
    fen += i % 2 ? " b" : " w";
    Lee(d, fen);
    const int v = d.Evalua(-kVentana, kVentana);
    EXPECT_LT(v < 0 ? -v : v, 30000) << fen;
    d.Evalua(0, 1);
    d.EvaluaMaterial();
  }
  Lee(d, "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/qqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqqk w");
  d.Evalua(-kVentana, kVentana);
  Lee(d, "PPPPPPPP/PPPPPPPP/8/8/8/8/pppppppp/pppppppp b");
  d.Evalua(-kVentana, kVentana);
}

}  // namespace
