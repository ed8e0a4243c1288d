// The legal generator, checks and pins: against stockfish's counts on positions built for one
// rule each, and on many positions of random games against the picker with the legality
// test, against the independent mailbox generator of the fuzz targets, and as the proof of
// the search's skipped attack test.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>

#include "board/bitboard.h"
#include "board/movegen.h"
#include "fixtures.h"
#include "movegen_apoyo.h"
#include "search/perft.h"
#include "tests/fuzz/oraculo.h"

namespace {

constexpr u32 kSinJaque = 0x77ffff;  // a move's fields but the gives-check flag and weight

std::multiset<u32> Legales(const CDiagrama& d) {
  CJugada lista[MAXJUGADAS];
  const int n = GeneraJugadasLegales(d, lista);
  EXPECT_EQ(lista[n].ms, 0u);
  return std::multiset<u32>(&lista[0].ms, &lista[0].ms + n);
}

// The picker's moves that the make-and-test check keeps.
std::multiset<u32> DelPicker(CDiagrama& d) {
  std::multiset<u32> r;
  for (CJugada m : mg::Reparte(d))
    if (m.desglose.captura != rey && d.EsLegal(m)) r.insert(m.ms & kSinJaque);
  return r;
}

// The mailbox generator's moves, packed as from | to << 6 | promotion << 12.
std::multiset<u32> DelOraculo(const CDiagrama& d) {
  uint32_t lista[oraculo::kMaxJugadas];
  const int n = oraculo::Legales(d, lista);
  return std::multiset<u32>(lista, lista + n);
}

std::multiset<u32> Coordenadas(const std::multiset<u32>& jugadas) {
  std::multiset<u32> r;
  for (u32 m : jugadas) r.insert(m & 0x7fff);
  return r;
}

// Every comparison on one position; answers the legal list for the caller to walk on.
std::vector<CJugada> ComparaTodo(CDiagrama& d, const std::string& donde) {
  const std::multiset<u32> legales = Legales(d);
  EXPECT_EQ(legales, DelPicker(d)) << donde;
  EXPECT_EQ(Coordenadas(legales), DelOraculo(d)) << donde;
  // A move the search would take without its attack test must be legal.
  const u64 seguros = OrigenesSeguros(d, d.EnJaque());
  for (CJugada m : mg::Reparte(d)) {
    if (m.desglose.captura != rey && SeguraSinPrueba(m, seguros)) {
      EXPECT_TRUE(d.EsLegal(m)) << donde << " " << TextoJugada(m);
    }
  }
  return std::vector<CJugada>(legales.begin(), legales.end());
}

// One position per rule of legality. Counts confirmed with stockfish (go perft 1, 3).
struct CasoRegla {
  const char* fen;
  int legales;
  u64 perft3;
};
const CasoRegla kReglas[] = {
    // Pins along all eight lines round the king; only moves along the pin lines remain.
    {"k3r3/1q5b/8/3RNP2/r2BKQ1q/3NRB2/8/1b2r2b w - - 0 1", 6, 4396},
    // En passant that would expose the king along the rank.
    {"8/8/8/KPp4r/8/8/8/7k w - c6 0 1", 4, 259},
    // Double check: only the king moves, and not along the checking rank.
    {"4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1", 2, 239},
    // Promotions with and without capture, four pieces each.
    {"r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1", 13, 1434},
    // The checking pawn taken en passant.
    {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", 9, 379},
};

}  // namespace

TEST(LegalGenerator, OneRuleEach) {
  static CDiagrama d;
  for (const CasoRegla& c : kReglas) {
    mg::Pon(d, c.fen);
    EXPECT_EQ(int(ComparaTodo(d, c.fen).size()), c.legales) << c.fen;
    EXPECT_EQ(Perft(d, 3), c.perft3) << c.fen;
    EXPECT_EQ(PerftCompleto(d, 3), c.perft3) << c.fen;
  }
}

TEST(LegalGenerator, PinsAndChecks) {
  const struct {
    const char* fen;
    const char* clavadas;  // the pinned pieces' squares, ascending
    int jaques;
  } casos[] = {
      {"k3r3/1q5b/8/3RNP2/r2BKQ1q/3NRB2/8/1b2r2b w - - 0 1", "d3 e3 f3 d4 f4 d5 e5 f5", 0},
      {"4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1", "", 2},
      // Two pieces between king and rook: neither is pinned; an enemy piece in between pins
      // nothing either.
      {"4k3/4r3/8/4P3/4N3/8/8/4K3 w - - 0 1", "", 0},
      {"4k3/4r3/8/4p3/4N3/8/8/4K3 w - - 0 1", "", 0},
      // A bishop on a rank pins nothing; a queen does.
      {"4k3/8/8/8/b2NK3/8/8/8 w - - 0 1", "", 0},
      {"4k3/8/8/8/q2NK3/8/8/8 w - - 0 1", "d4", 0},
      {"4k3/8/8/2b5/8/4P3/5K2/8 w - - 0 1", "e3", 0},
      {"4k3/8/8/2b5/8/8/5K2/4P3 w - - 0 1", "", 1},
  };
  static CDiagrama d;
  for (const auto& c : casos) {
    mg::Pon(d, c.fen);
    CClavadas p;
    CalculaClavadas(d, p);
    std::string t;
    for (int s = 0; s < 64; ++s)
      if ((p.clavadas >> s) & 1) {
        if (!t.empty()) t += ' ';
        t += char('a' + (s & 7));
        t += char('1' + (s >> 3));
      }
    EXPECT_EQ(t, c.clavadas) << c.fen;
    EXPECT_EQ(CuentaBits(p.jaques), c.jaques) << c.fen;
    EXPECT_EQ(p.linea[0] | p.linea[1] | p.linea[2] | p.linea[3], p.clavadas) << c.fen;
  }
}

// Random games from the standard test positions and the rule positions: every position on
// the way is compared three ways. The walk is seeded and reads the generator only through
// plain modulo, so it visits the same positions on every machine.
TEST(LegalGenerator, AgreesWithPickerAndMailboxOnRandomGames) {
  std::vector<const char*> inicios = {fix::kStart, fix::kKiwipete, fix::kPos3, fix::kPos4, fix::kPos5, fix::kPos6,
                                      "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
                                      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 1",
                                      "4k3/1P4P1/8/8/8/8/1p4p1/4K3 w - - 0 1"};
  for (const CasoRegla& c : kReglas) inicios.push_back(c.fen);
  std::mt19937 azar(20261220u);
  static CDiagrama d;
  int posiciones = 0, jaques = 0, dobles = 0, clavadas = 0, alPaso = 0, coronas = 0;
  for (int partida = 0; partida < 600; ++partida) {
    mg::Pon(d, inicios[partida % inicios.size()]);
    for (int ply = 0; ply < 80; ++ply) {
      const std::string fen = d.EscribeFen();
      const std::vector<CJugada> legales = ComparaTodo(d, fen);
      if (::testing::Test::HasFailure()) return;
      ++posiciones;
      CClavadas p;
      CalculaClavadas(d, p);
      if (p.jaques) ++jaques;
      if (CuentaBits(p.jaques) > 1) ++dobles;
      if (p.clavadas) ++clavadas;
      for (CJugada m : legales) {
        if (m.desglose.alpaso) ++alPaso;
        if (m.desglose.corona && m.desglose.captura) ++coronas;
      }
      if (legales.empty()) break;
      // Captures and promotions are picked more often, so that games reach sparse,
      // tactical positions.
      CJugada m = legales[azar() % legales.size()];
      for (int intento = 0; intento < 2 && !m.desglose.captura && !m.desglose.corona; ++intento)
        m = legales[azar() % legales.size()];
      d.Mueve(m);
    }
  }
  // The walk must have met what it is meant to test.
  EXPECT_GT(posiciones, 20000);
  EXPECT_GT(jaques, 1000);
  EXPECT_GT(dobles, 10);
  EXPECT_GT(clavadas, 1000);
  EXPECT_GT(alPaso, 50);
  EXPECT_GT(coronas, 500);
}

// On a board where they are in check with us to move, their king is no target, so no
// listed move can reach make with a king capture.
TEST(LegalGenerator, NeverTakesTheKing) {
  static CDiagrama d;
  for (const char* fen : {"7k/8/8/8/8/8/8/R3K2R w KQ - 0 1", "4k3/8/8/8/8/8/3p4/4K3 b - - 0 1",
                          "4k3/3P4/8/8/8/8/8/4K3 w - - 0 1",
                          "8/8/8/8/8/8/1k6/K7 w - - 0 1"}) {  // kings side by side: no move at all
    mg::Pon(d, fen);
    CJugada lista[MAXJUGADAS];
    const int n = GeneraJugadasLegales(d, lista);
    for (int i = 0; i < n; ++i) EXPECT_NE(int(lista[i].desglose.captura), int(rey)) << fen << " " << TextoJugada(lista[i]);
  }
}
