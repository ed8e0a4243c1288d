// The tuning dumps: piece-square tables and parameter list as source text, and the scaled
// installation of a piece-square pair.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "carpeta.h"
#include "eval/packed.h"
#include "eval/param.h"
#include "eval/pst.h"
#include "tools/volcados.h"

namespace {

// Checks the table and parameter dumps by reading their text back and comparing it with the arrays
// in memory, and checks scaled installation through the shared TablaPST. LeeTablas turns a dump
// into Tabla records, which the DumpPst test matches by position against the source arrays. The
// file dumps use relative paths, so those tests construct a CarpetaTemporal before dumping. Tests
// that alter TablaPST use the InstalaEscalada fixture, which reinstalls the standard tables
// afterwards.
struct Tabla {
  std::string nombre;
  std::vector<int> valores;
};

// Reads back every "char NAME[64] = {" ... "};" array of a dump.
std::vector<Tabla> LeeTablas(const std::string& texto) {
  std::vector<Tabla> v;
  const std::string cab = "char ";
  // Each hit is taken as an array header, so the parser needs "char " to appear nowhere else in
  // the dump.
  for (size_t p = texto.find(cab); p != std::string::npos; p = texto.find(cab, p + 1)) {
    Tabla t;
    size_t corchete = texto.find("[64] = {\n", p);
    t.nombre = texto.substr(p + cab.size(), corchete - p - cab.size());
    size_t fin = texto.find("};\n", corchete);
    // The 9 is the length of "[64] = {\n", which puts c on the first value.
    const char* c = texto.c_str() + corchete + 9;
    const char* ultimo = texto.c_str() + fin;
    while (c < ultimo) {
      char* sig = nullptr;
      long x = strtol(c, &sig, 10);
      // No digits were consumed: stopping here avoids an endless loop and leaves a short table,
      // which the caller's size check reports.
      if (sig == c) break;
      t.valores.push_back(int(x));
      c = sig + 1;  // the comma
      while (c < ultimo && *c == '\n') c++;
    }
    v.push_back(t);
  }
  return v;
}

// The rook endgame table is written at twice its stored values: the expected first entry -24 comes
// from a stored -12. The factor column carries this exception, and the products are ints, so
// doubling cannot overflow int8_t.
TEST(DumpPst, WritesTheTwelveTablesRookEndgameDoubled) {
  herr::CarpetaTemporal carpeta;
  carpeta.Crea("train");
  ASSERT_TRUE(DumpPst());
  std::string texto = herr::Lee("train/pst.h");
  // Searching backwards from position 0 can match only at the very start, so this also proves that
  // nothing precedes the first table.
  EXPECT_EQ(texto.rfind("char PstPawnOpp[64] = {\n0,0,0,0,0,0,0,0,\n", 0), 0u);
  EXPECT_NE(texto.find("char PstRookEG[64] = {\n-24,-20,-16,-16,-16,-16,-20,-24,\n"),
            std::string::npos);

  struct Esperada {
    const char* nombre;
    const int8_t* tabla;
    int factor;
  } esperadas[] = {
      {"PstPawnOpp", PstPawnOpp, 1},     {"PstPawnEG", PstPawnEG, 1},
      {"PstKnightOpp", PstKnightOpp, 1}, {"PstKnightEG", PstKnightEG, 1},
      {"PstBishopOpp", PstBishopOpp, 1}, {"PstBishopEG", PstBishopEG, 1},
      {"PstRookOpp", PstRookOpp, 1},     {"PstRookEG", PstRookEG, 2},
      {"PstQueenOpp", PstQueenOpp, 1},   {"PstQueenEG", PstQueenEG, 1},
      {"PstKingOpp", PstKingOpp, 1},     {"PstKingEG", PstKingEG, 1},
  };
  std::vector<Tabla> leidas = LeeTablas(texto);
  ASSERT_EQ(leidas.size(), 12u);
  for (size_t i = 0; i < 12; i++) {
    EXPECT_EQ(leidas[i].nombre, esperadas[i].nombre);
    // This must stop the test on a mismatch, because the loop below indexes 64 values.
    ASSERT_EQ(leidas[i].valores.size(), 64u) << esperadas[i].nombre;
    for (int s = 0; s < 64; s++)
      EXPECT_EQ(leidas[i].valores[size_t(s)], esperadas[i].tabla[s] * esperadas[i].factor)
          << esperadas[i].nombre << " " << s;
  }
  // Eight values to a line: 8 lines per table plus its header and closer.
  EXPECT_EQ(herr::Lineas(texto).size(), 12u * 10u);
}

TEST(DumpPst, MissingFolderWritesNothing) {
  herr::CarpetaTemporal carpeta;
  EXPECT_FALSE(DumpPst());
  EXPECT_FALSE(herr::Existe("train"));
}

// The fixed indices and the count of 233 pin the list's order and length, so adding, removing or
// moving a parameter means updating them.
TEST(DumpParam, OneLinePerParameterInTableOrder) {
  herr::CarpetaTemporal carpeta;
  ASSERT_TRUE(DumpParam("param.txt"));
  std::vector<std::string> l = herr::Lineas(herr::Lee("param.txt"));
  ASSERT_EQ(l.size(), 233u);
  EXPECT_EQ(l.front(), "Param(PawnOP,83),");
  EXPECT_EQ(l[15], "Param(pn_pVALOR_DOBLADO,-35),");
  EXPECT_EQ(l[61], "Param(_PassedConnected1,0),");
  EXPECT_EQ(l.back(), "Param(pn_MOBQUEENEG27,-7),");
  // A set drops duplicates, so its final size of 233 shows that no name is repeated.
  std::set<std::string> nombres;
  for (const std::string& x : l) {
    ASSERT_EQ(x.rfind("Param(", 0), 0u) << x;
    ASSERT_EQ(x.substr(x.size() - 2), "),") << x;
    size_t coma = x.find(',');
    // "Param(" has 6 characters, so the name runs from index 6 up to the comma.
    nombres.insert(x.substr(6, coma - 6));
    char* fin = nullptr;
    // Only the end pointer matters: it must rest on "),", which rules out a fraction or other text
    // after the integer.
    strtol(x.c_str() + coma + 1, &fin, 10);
    EXPECT_STREQ(fin, "),") << x;
  }
  EXPECT_EQ(nombres.size(), 233u);
}

// Appending instead of replacing would leave 466 lines.
TEST(DumpParam, OverwritesAnEarlierDump) {
  herr::CarpetaTemporal carpeta;
  ASSERT_TRUE(DumpParam("param.txt"));
  ASSERT_TRUE(DumpParam("param.txt"));
  EXPECT_EQ(herr::Lineas(herr::Lee("param.txt")).size(), 233u);
}

TEST(DumpParam, UnopenablePathWritesNothing) {
  herr::CarpetaTemporal carpeta;
  EXPECT_FALSE(DumpParam("no/such/folder/param.txt"));
  EXPECT_FALSE(DumpParam(""));
  EXPECT_FALSE(herr::Existe("no"));
}

// Each entry is value * scale / 256 + offset, with the division truncated before the offset is
// added. With scale 128 and offset 10, -3 gives -1 + 10 = 9; adding the offset first would give
// 8.5 and so 8. Zero entries become the bare offset.
TEST(DumpPstEscalada, ScaleAndOffsetTruncateTowardZero) {
  int8_t opp[64] = {}, eg[64] = {};
  opp[0] = -3;
  opp[1] = 3;
  opp[63] = 127;
  eg[0] = -3;
  eg[1] = 5;
  eg[63] = -128;
  struct Caso {
    int escalaOpp, escalaEG, offsetOpp, offsetEG;
    const char* esperado;
  } casos[] = {
      {256, 256, 0, 0,
       "char A[64] = {\n-3,3,0,0,0,0,0,0,\n" "0,0,0,0,0,0,0,0,\n0,0,0,0,0,0,0,0,\n"
       "0,0,0,0,0,0,0,0,\n0,0,0,0,0,0,0,0,\n0,0,0,0,0,0,0,0,\n0,0,0,0,0,0,0,0,\n"
       "0,0,0,0,0,0,0,127,\n};\n"
       "char B[64] = {\n-3,5,0,0,0,0,0,0,\n" "0,0,0,0,0,0,0,0,\n0,0,0,0,0,0,0,0,\n"
       "0,0,0,0,0,0,0,0,\n0,0,0,0,0,0,0,0,\n0,0,0,0,0,0,0,0,\n0,0,0,0,0,0,0,0,\n"
       "0,0,0,0,0,0,0,-128,\n};\n"},
      // -3 * 128 / 256 is -1.5: truncated to -1, not -2; 5 * 100 / 256 = 1.95 gives 1.
      {128, 100, 10, -4,
       "char A[64] = {\n9,11,10,10,10,10,10,10,\n" "10,10,10,10,10,10,10,10,\n"
       "10,10,10,10,10,10,10,10,\n10,10,10,10,10,10,10,10,\n10,10,10,10,10,10,10,10,\n"
       "10,10,10,10,10,10,10,10,\n10,10,10,10,10,10,10,10,\n10,10,10,10,10,10,10,73,\n};\n"
       "char B[64] = {\n-5,-3,-4,-4,-4,-4,-4,-4,\n" "-4,-4,-4,-4,-4,-4,-4,-4,\n"
       "-4,-4,-4,-4,-4,-4,-4,-4,\n-4,-4,-4,-4,-4,-4,-4,-4,\n-4,-4,-4,-4,-4,-4,-4,-4,\n"
       "-4,-4,-4,-4,-4,-4,-4,-4,\n-4,-4,-4,-4,-4,-4,-4,-4,\n-4,-4,-4,-4,-4,-4,-4,-54,\n};\n"},
  };
  for (const Caso& c : casos) {
    std::string t = herr::Captura([&](FILE* f) {
      DumpPstEscalada(f, "A", "B", opp, eg, c.escalaOpp, c.escalaEG, c.offsetOpp, c.offsetEG);
    });
    EXPECT_EQ(t, c.esperado) << c.escalaOpp << " " << c.escalaEG;
  }
}

class InstalaEscalada : public ::testing::Test {
 protected:
  // TablaPST is global, so scaled values left behind would reach later tests; TearDown also runs
  // after a failed assertion.
  void TearDown() override { InstalaPst(); }
};

TEST_F(InstalaEscalada, UnitScaleInstallsWhatInstalaPstDoes) {
  InstalaPst();
  static PackedScore antes[16][64];
  memcpy(antes, TablaPST, sizeof antes);
  // Clearing the table first makes an entry that the loop fails to install show up as a
  // difference.
  memset(TablaPST, 0, sizeof TablaPST);
  const int8_t* pares[7][2] = {{nullptr, nullptr},       {PstPawnOpp, PstPawnEG},
                               {PstKnightOpp, PstKnightEG}, {PstBishopOpp, PstBishopEG},
                               {PstRookOpp, PstRookEG},   {PstQueenOpp, PstQueenEG},
                               {PstKingOpp, PstKingEG}};
  // The type is the row index into pares, whose row 0 is an unused filler. The rook endgame goes
  // in undoubled here, unlike in the DumpPst text.
  for (int t = peon; t <= rey; t++) InstalaPstEscalada(t, pares[t][0], pares[t][1], 256, 256, 0, 0);
  EXPECT_EQ(memcmp(antes, TablaPST, sizeof antes), 0);
}

// The closing bishop check needs the standard tables already in place, since this body installs
// only the knight.
TEST_F(InstalaEscalada, ScaledPairAndItsBlackMirror) {
  // Knight on b1: opening -5, endgame -20. Opening 10 + 512 * -5 / 256 = 0,
  // endgame -3 + 128 * -20 / 256 = -13.
  InstalaPstEscalada(caballo, PstKnightOpp, PstKnightEG, 512, 128, 10, -3);
  EXPECT_EQ(OpeningDe(TablaPST[caballo][1]), 0);
  EXPECT_EQ(EndgameDe(TablaPST[caballo][1]), -13);
  // Black's row is the type with bit 3 set, its square is mirrored by rank (b1 = 1 becomes b8 =
  // 57), and its score is negated, so -13 becomes 13.
  EXPECT_EQ(OpeningDe(TablaPST[caballo | negro << 3][57]), 0);
  EXPECT_EQ(EndgameDe(TablaPST[caballo | negro << 3][57]), 13);
  // Knight on a8: opening 10 + 2 * -109 = -208, endgame -3 + -46 / 2 = -26.
  EXPECT_EQ(OpeningDe(TablaPST[caballo][56]), -208);
  EXPECT_EQ(EndgameDe(TablaPST[caballo][56]), -26);
  // The other pieces keep their entries.
  EXPECT_EQ(TablaPST[alfil][2], Empaqueta(PstBishopOpp[2], PstBishopEG[2]));
}

TEST_F(InstalaEscalada, TypeOutsidePiecesChangesNothing) {
  InstalaPst();
  static PackedScore antes[16][64];
  memcpy(antes, TablaPST, sizeof antes);
  // 8, 14 and 15 are valid rows of the 16-row table but not piece types, so a bounds check on the
  // table alone would let them through. The offset of 50 makes a stray write visible.
  for (int t : {-1, 0, 7, 8, 14, 15, 100})
    InstalaPstEscalada(t, PstKnightOpp, PstKnightEG, 256, 256, 50, 50);
  EXPECT_EQ(memcmp(antes, TablaPST, sizeof antes), 0);
}

// The sum has to be wider than int8_t: 64 entries of -128 add up to -8192 before the division by
// 64. In the last case 64 + 63 * 1 = 127, and 127 / 64 gives 1.
TEST(MediaTabla, MeanTruncatesTowardZero) {
  struct Caso {
    int primero, resto, media;
  } casos[] = {
      {0, 0, 0},      {5, 5, 5},         {-100, 0, -1},  // -1.56 gives -1, not -2
      {127, 0, 1},    {-128, -128, -128}, {-63, 0, 0},  {64, 1, 1},
  };
  for (const Caso& c : casos) {
    int8_t t[64];
    for (int8_t& x : t) x = int8_t(c.resto);
    t[0] = int8_t(c.primero);
    EXPECT_EQ(MediaTabla(t), c.media) << c.primero << " " << c.resto;
  }
}

}  // namespace
