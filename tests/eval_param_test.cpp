#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "board/diagrama.h"
#include "eval/packed.h"
#include "eval/param.h"
#include "eval/pst.h"

namespace {

TEST(PackedScore, UnpacksBothHalves) {
  struct Caso {
    int32_t palabra;
    int op, eg;
  } const casos[] = {
      {5439589, 83, 101},           // 0x00530065
      {-5 * 65536 - 12, -5, -12},   // a negative endgame half borrows from the opening half
      {4096, 1, 4096},              // a low word of 4096: bit 12 reads the opening one too high
      {4097, 1, 4097 - 65536},      // 4097 or more is a negative endgame half
      {4097 * 65536, 1, 0},         // an opening half of 4097 wraps to 1
      {4095 * 65536 + 4095, 4095, 4095},
      {-4096 * 65536 - 4096, -4096, -4096},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(OpeningDe(c.palabra), c.op) << c.palabra;
    EXPECT_EQ(EndgameDe(c.palabra), c.eg) << c.palabra;
  }
}

TEST(PackedScore, PackAndArithmeticRoundTrip) {
  for (int op = -4096; op <= 4095; op += 37) {
    for (int eg = -4096; eg <= 4095; eg += 41) {
      const PackedScore p = Empaqueta(op, eg);
      ASSERT_EQ(p, int32_t(int64_t(op) * 65536 + eg));
      ASSERT_EQ(OpeningDe(p), op);
      ASSERT_EQ(EndgameDe(p), eg);
    }
  }
  // Sums and differences of packed words are the packed sums while the halves stay in range.
  const PackedScore a = Empaqueta(-300, 250), b = Empaqueta(120, -777);
  EXPECT_EQ(PsMas(a, b), Empaqueta(-180, -527));
  EXPECT_EQ(PsMenos(a, b), Empaqueta(-420, 1027));
  EXPECT_EQ(PsMenos(0, Empaqueta(-4096, -4096)), Empaqueta(4096, 4096));  // wraps, no overflow
}

TEST(Parametros, TableOrderNamesAndDefaults) {
  std::set<std::string> nombres;
  for (const Param& p : Parametros) {
    ASSERT_NE(p.nombre, nullptr);
    EXPECT_TRUE(nombres.insert(p.nombre).second) << "duplicate " << p.nombre;
  }
  // Each index constant, the name at that index and its default.
  struct Caso {
    int indice;
    const char* nombre;
    int valor;
  } const casos[] = {
      {PawnOP, "PawnOP", 83},
      {QueenEG, "QueenEG", 990},
      {BPairEG, "BPairEG", 46},
      {pn_DevelopFactor, "pn_DevelopFactor", 11},
      {pn_pVALOR_DOBLADO, "pn_pVALOR_DOBLADO", -35},
      {pn_PAisladoEG4, "pn_PAisladoEG4", -5},
      {pn_RookTrappedEG, "pn_RookTrappedEG", 126},
      {pn_pPCovOpp, "pn_pPCovOpp", 3},
      {pn_KOOpp, "pn_KOOpp", 22},
      {pn_DistAttEG, "pn_DistAttEG", -8},
      {pn_pFPRFCP2, "pn_pFPRFCP2", 25},
      {pn_pFPRFCP2 + 5, "pn_pFPRFCP7", 145},
      {PassedConnected1 + 6, "_PassedConnected7", 271},
      {PassedConnectedEG1 + 4, "_PassedConnectedEG5", 70},
      {Passed1 + 5, "_Passed6", 48},
      {PassedEG1 + 7, "_PassedEG8", 0},
      {BadBishop, "_BadBishop", -13},
      {pn_ATTQUEEN, "pn_ATTQUEEN", 45},
      {pn_ATTKING, "pn_ATTKING", 0},
      {pn_MOBKNIGHT0 + 2, "pn_MOBKNIGHT2", -8},
      {pn_MOBKNIGHTEG0 + 8, "pn_MOBKNIGHTEG8", -2},
      {pn_MOBBISHOP0 + 13, "pn_MOBBISHOP13", 5},
      {pn_MOBBISHOPEG0 + 13, "pn_MOBBISHOPEG13", 23},
      {pn_MOBROOK0 + 14, "pn_MOBROOK14", 27},
      {pn_MOBROOKEG0, "pn_MOBROOKEG0", -1},
      {pn_MOBQUEEN0 + 27, "pn_MOBQUEEN27", 28},
      {pn_MOBQUEENEG0 + 27, "pn_MOBQUEENEG27", -7},
  };
  for (const Caso& c : casos) {
    EXPECT_STREQ(Parametros[c.indice].nombre, c.nombre) << c.indice;
    EXPECT_EQ(Parametros[c.indice].valor, c.valor) << c.nombre;
  }
  EXPECT_EQ(NUMPARAMS - 1, pn_MOBQUEENEG0 + 27);
}

TEST(Pst, MaterialWordsArePacked) {
  InstalaPst();
  EXPECT_EQ(ValorMaterial[peon], 0x00530065);
  EXPECT_EQ(ValorMaterial[caballo], 0x01910134);
  EXPECT_EQ(ValorMaterial[alfil], 0x01910137);
  EXPECT_EQ(ValorMaterial[torre], 0x01F90212);
  EXPECT_EQ(ValorMaterial[dama], 0x044403DE);
  EXPECT_EQ(ValorMaterial[kParAlfiles], 0x0022002E);
}

TEST(Pst, BaseTablesAsPrinted) {
  // Whole rows, a..h, that pin the square order and the mirroring of files e..h.
  struct Fila {
    const int8_t* tabla;
    int rango;
    int v[8];
  } const filas[] = {
      {PstRookEG, 1, {-12, -10, -8, -8, -8, -8, -10, -12}},
      {PstKingOpp, 2, {-13, 6, -28, -33, -33, -15, 6, -13}},  // given for all eight files
      {PstKingOpp, 8, {-60, -62, -65, -68, -68, -65, -62, -60}},
      {PstKnightOpp, 8, {-109, -3, -3, 3, 3, -3, -3, -109}},
      {PstPawnEG, 6, {-1, 9, 8, -12, -12, 8, 9, -1}},
      {PstQueenEG, 1, {-5, -8, -12, -9, -9, -12, -8, -5}},
      {PstBishopOpp, 7, {-15, 1, 5, 4, 4, 5, 1, -15}},
  };
  for (const Fila& f : filas)
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f.tabla[(f.rango - 1) * 8 + i], f.v[i]) << "rank " << f.rango;
  const int8_t* simetricas[] = {PstPawnOpp, PstPawnEG,  PstKnightOpp, PstKnightEG, PstBishopOpp, PstBishopEG,
                                PstRookOpp, PstRookEG, PstQueenOpp,  PstQueenEG,  PstKingEG};
  for (const int8_t* t : simetricas)
    for (int s = 0; s < 64; ++s) EXPECT_EQ(t[s], t[s ^ 7]) << s;
  for (int f = 0; f < 8; ++f) {
    EXPECT_EQ(PstPawnOpp[f], 0);
    EXPECT_EQ(PstPawnEG[56 + f], 0);
  }
}

TEST(Pst, InstalledTable) {
  InstalaPst();
  static PackedScore copia[16][64];
  memcpy(copia, TablaPST, sizeof copia);
  InstalaPst();
  EXPECT_EQ(0, memcmp(copia, TablaPST, sizeof copia)) << "a second install changes the table";

  EXPECT_EQ(TablaPST[caballo][1], -5 * 65536 - 20);             // white knight b1
  EXPECT_EQ(TablaPST[caballo | 8][57], 5 * 65536 + 20);         // black knight b8
  EXPECT_EQ(TablaPST[rey | 8][62], -(11 * 65536 + (-33)));      // black king g8
  EXPECT_EQ(TablaPST[rey][6], 11 * 65536 - 33);                 // white king g1
  EXPECT_EQ(TablaPST[torre][0], Empaqueta(-1, -12));
  for (int s = 0; s < 64; ++s) {
    for (int fila : {0, 7, 8, 15}) EXPECT_EQ(TablaPST[fila][s], 0);
    for (int t = peon; t <= rey; ++t) EXPECT_EQ(TablaPST[t | 8][s ^ 56], -TablaPST[t][s]);
  }
  CDiagrama d;
  EXPECT_EQ(d.valorPST, 0);  // the start position is symmetric
}

}  // namespace
