// Ordering weights: the bands of the main search and the quiescence formula.
#include <gtest/gtest.h>

#include "movegen_apoyo.h"

namespace {

// Main-search and quiescence weight of one generated move, with no hash move or killers.
void Pesos(const char* fen, const char* jugada, int& principal, int& quiescencia) {
  static CDiagrama d;
  static CSort s;
  mg::Pon(d, fen);
  CJugada m = mg::Generada(d, jugada);
  ASSERT_NE(m.ms, 0u) << fen << " " << jugada;
  mg::Prepara(s, d);
  CJugada a = m, b = m;
  s.PesoJugada(a);
  s.CalculaPesoQ(&b, 1);
  EXPECT_EQ(a.ms & 0x7fffff, m.ms & 0x7fffff);  // the move itself is kept
  EXPECT_EQ(b.ms & 0x7fffff, m.ms & 0x7fffff);
  principal = mg::Peso(a);
  quiescencia = mg::Peso(b);
}

}  // namespace

TEST(Peso, CaptureAndPromotionBands) {
  struct Caso {
    const char* fen;
    const char* jugada;
    int principal, quiescencia;
  } casos[] = {
      {"4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", "e4d5", 325, 324},      // pawn takes queen
      {"4k3/8/2p5/3p4/8/8/8/3RK3 w - - 0 1", "d1d5", 17, 13},       // rook takes a pawn a pawn defends
      {"4k3/8/4p3/3n4/8/4N3/8/4K3 w - - 0 1", "e3d5", 258, 256},    // knight for defended knight
      {"4k3/8/4p3/3n4/8/8/6B1/4K3 w - - 0 1", "g2d5", 258, 255},    // bishop for defended knight
      {"4k3/8/4p3/3b4/8/4N3/8/4K3 w - - 0 1", "e3d5", 259, 257},    // knight for defended bishop
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", 325, 324},        // free promotion
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8n", 322, 321},
      {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", 261, 260},      // attacked promotion square
      {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q", 329, 328},      // capture-promotion
      {"4k3/8/8/8/8/4p3/3n4/4K3 w - - 0 1", "e1d2", 18, 12},        // king takes a defended knight
      {"4k3/8/8/3b4/8/4N3/8/4K3 w - - 0 1", "e3d5", 323, 321},      // free bishop
  };
  for (const Caso& c : casos) {
    int p = 0, q = 0;
    Pesos(c.fen, c.jugada, p, q);
    EXPECT_EQ(p, c.principal) << c.fen << " " << c.jugada;
    EXPECT_EQ(q, c.quiescencia) << c.fen << " " << c.jugada;
  }
}

TEST(Peso, HashKillerAndQuietMoves) {
  static CDiagrama d;
  static CSort s;
  // A threatened piece stepping to a safe square gets 80 + its type; otherwise a plain 64.
  struct Caso {
    const char* fen;
    const char* jugada;
    int peso;
  } casos[] = {
      {"3rk3/8/8/8/3Q4/8/8/4K3 w - - 0 1", "d4a4", 85},
      {"3rk3/8/8/8/3Q4/8/8/4K3 w - - 0 1", "d4d5", 64},   // to an unsafe square
      {"4k3/8/8/8/3Q4/8/8/4K3 w - - 0 1", "d4a4", 64},
      {"3rk3/8/8/8/3Q4/8/8/3RK3 w - - 0 1", "d4a4", 85},  // a queen on a rook's line, defended or not
      {"3rk3/8/8/8/3N4/8/8/4K3 w - - 0 1", "d4b5", 82},
      {"3rk3/8/8/8/3N4/8/8/3RK3 w - - 0 1", "d4b5", 64},  // a defended knight is not threatened
      {"4k3/8/8/8/2p5/1P6/8/4K3 w - - 0 1", "b3b4", 81},  // pawn steps out of a pawn's attack
      {"4k3/8/2n5/8/2p5/1P6/8/4K3 w - - 0 1", "b3b4", 64},  // ... onto an attacked square
  };
  for (const Caso& c : casos) {
    mg::Pon(d, c.fen);
    CJugada m = mg::Generada(d, c.jugada);
    ASSERT_NE(m.ms, 0u);
    mg::Prepara(s, d);
    s.PesoJugada(m);
    EXPECT_EQ(mg::Peso(m), c.peso) << c.fen << " " << c.jugada;
  }

  // Hash before killer before the capture test: a promotion that is a killer weighs 240.
  mg::Pon(d, "4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  const CJugada q = mg::Generada(d, "a7a8q"), r = mg::Generada(d, "a7a8r");
  d.killer[1] = q;
  d.jugadaHash = r;
  mg::Prepara(s, d);
  CJugada a = q, b = r, c = mg::Generada(d, "a7a8b");
  s.PesoJugada(a);
  s.PesoJugada(b);
  s.PesoJugada(c);
  EXPECT_EQ(mg::Peso(a), 240);
  EXPECT_EQ(mg::Peso(b), 496);
  EXPECT_EQ(mg::Peso(c), 323);
}

TEST(Peso, CalculaPesoWeighsTheWholeRunAndReplacesOldWeights) {
  static CDiagrama d;
  static CSort s;
  mg::Pon(d, "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1");
  mg::Prepara(s, d);
  CJugada run[2] = {mg::Generada(d, "e4d5"), mg::Generada(d, "e1f1")};
  ASSERT_NE(run[0].ms, 0u);
  ASSERT_NE(run[1].ms, 0u);
  run[0].ms |= 511u << 23;
  run[1].ms |= 7u << 23;
  s.CalculaPeso(run, 2);
  EXPECT_EQ(mg::Peso(run[0]), 325);
  EXPECT_EQ(mg::Peso(run[1]), 64);
}

#if QUORVIN_CHECKS
TEST(PesoDeathTest, RunAsLongAsTheListStopsTheCheckedBuild) {
  static CSort s;
  static CJugada run[MAXJUGADAS];
  EXPECT_DEATH(s.CalculaPeso(run, MAXJUGADAS), "tope < MAXJUGADAS");
  EXPECT_DEATH(s.CalculaPesoQ(run, MAXJUGADAS), "tope < MAXJUGADAS");
}
#endif
