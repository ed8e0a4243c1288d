// Move text: coordinate text, the legal move list, reading and playing move texts, the
// game's key list.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "movegen_apoyo.h"
#include "search/partida.h"

namespace {

// The game board set up as the position command does it.
CDiagrama& Partida(const char* fen) {
  CDiagrama& d = gPartida.DiagramaPartida;
  d.ColorJuegan = blanco;
  d.LeeFen(fen);
  d.GeneraLegales();
  IniciaHistoria(d.GetHash());
  return d;
}

std::string Fen(CDiagrama& d) { return d.EscribeFen(); }

}  // namespace

TEST(TextoJugada, CoordinateText) {
  struct Caso {
    u32 palabra;
    const char* texto;
  } casos[] = {
      {6u | 21u << 6 | u32(caballo) << 20, "g1f3"},
      {9u | 0u << 6 | u32(torre) << 12 | u32(peon) << 20, "b2a1r"},
      {52u | 60u << 6 | u32(dama) << 12 | u32(peon) << 20 | 500u << 23, "e7e8q"},
      {52u | 60u << 6 | u32(caballo) << 12, "e7e8n"},
      {0u, "a1a1"},
      {63u | 56u << 6, "h8a8"},
  };
  for (const Caso& c : casos) EXPECT_STREQ(TextoJugada(c.palabra), c.texto);
  // The buffer is cleared at each call: no promotion letter survives into the next text.
  TextoJugada(casos[1].palabra);
  const char* t = TextoJugada(casos[0].palabra);
  EXPECT_EQ(t[4], 0);
}

// Exactly the picker's moves that are legal, with neither weight nor gives-check flag.
// Counts confirmed with stockfish (go perft 1).
TEST(GeneraLegales, ThePickersLegalMovesWithoutWeights) {
  struct Caso {
    const char* fen;
    int legales;
  } casos[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 20},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 48},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 14},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 6},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 44},
      {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", 4},   // pinned bishop
      {"4k3/8/8/8/8/3p4/8/4K3 w - - 0 1", 4},     // a square a pawn attacks
      {"4k3/8/8/8/8/8/8/1N1bKN1r w - - 0 1", 6},  // pinned knight
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0},      // stalemate
  };
  static CDiagrama d;
  for (const Caso& c : casos) {
    mg::Pon(d, c.fen);
    const std::vector<CJugada> sinPistas = mg::Reparte(d);
    if (!sinPistas.empty()) d.jugadaHash = sinPistas.back();  // hints are cleared first
    d.GeneraLegales();
    EXPECT_EQ(d.nJugadas, c.legales) << c.fen;
    EXPECT_EQ(d.jugadas[d.nJugadas].ms, 0u);
    EXPECT_EQ(d.jugadaHash.ms, 0u);
    constexpr u32 kSinJaque = 0x77ffff;  // the move's fields but the gives-check flag
    std::multiset<u32> picker, lista;
    for (CJugada m : mg::Reparte(d))
      if (d.EsLegal(m)) picker.insert(m.ms & kSinJaque);
    for (int i = 0; i < d.nJugadas; ++i) {
      EXPECT_EQ(d.jugadas[i].ms & ~kSinJaque, 0u) << c.fen << " " << TextoJugada(d.jugadas[i]);
      lista.insert(d.jugadas[i].ms);
    }
    EXPECT_EQ(lista, picker) << c.fen;
  }
}

// The search falls back on the first listed move: it must be legal even when the picker's
// first move (a pinned bishop taking the queen) is not.
TEST(GeneraLegales, FirstListedMoveIsLegal) {
  static CDiagrama d;
  mg::Pon(d, "4k3/4r3/8/8/8/3q4/4B3/4K3 w - - 0 1");
  const std::vector<CJugada> todas = mg::Reparte(d);
  ASSERT_FALSE(todas.empty());
  EXPECT_STREQ(TextoJugada(todas[0]), "e2d3");
  d.GeneraLegales();
  ASSERT_EQ(d.nJugadas, 2);  // stockfish: e1f1, e1f2
  EXPECT_STREQ(TextoJugada(d.jugadas[0]), "e1f1");
  EXPECT_STREQ(TextoJugada(d.jugadas[1]), "e1f2");
}

TEST(JuegaCoordenadas, PlaysListedMovesOnly) {
  static CDiagrama d;
  mg::Pon(d, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  d.GeneraLegales();
  const std::string antes = Fen(d);
  for (const char* malo : {"e2e5", "e2e", "", "i2e4", "e9e4", "e2E4", "e7e5"}) {
    EXPECT_EQ(d.JuegaCoordenadas(malo), -1) << malo;
    EXPECT_EQ(Fen(d), antes) << malo;
    EXPECT_EQ(d.nJugadas, 20);
  }
  EXPECT_EQ(d.JuegaCoordenadas(nullptr), -1);
  EXPECT_EQ(d.JuegaCoordenadas("e2e4"), 0);
  EXPECT_EQ(d.en_pasant, 20);
  EXPECT_EQ(d.ColorJuegan, negro);
  EXPECT_EQ(d.nJugadas, 20);  // the list now holds black's replies
  EXPECT_EQ(d.JuegaCoordenadas("e7e5"), 0);
}

TEST(JuegaCoordenadas, PromotionLetters) {
  struct Caso {
    const char* texto;
    int tipo;
  } casos[] = {{"e7e8q", dama}, {"e7e8n", caballo}, {"e7e8r", torre}, {"e7e8b", alfil},
               {"e7e8Q", dama}, {"e7e8", dama},     {"e7e8x", dama}};
  static CDiagrama d;
  for (const Caso& c : casos) {
    mg::Pon(d, "k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
    d.GeneraLegales();
    EXPECT_EQ(d.JuegaCoordenadas(c.texto), 0) << c.texto;
    EXPECT_EQ(d.board(60), c.tipo) << c.texto;
  }
}

// The board's list holds no illegal move, so a text naming one is refused.
TEST(JuegaTexto, RefusesIllegalMoves) {
  struct Caso {
    const char* fen;
    const char* texto;
    int resultado;
  } casos[] = {
      {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3", -1},  // pinned
      {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e1d1", 0},
      {"4k3/8/8/8/8/3p4/8/4K3 w - - 0 1", "e1e2", -1},    // onto a pawn's attack
      {"4k3/8/8/8/8/3p4/8/4K3 w - - 0 1", "e1d1", 0},
      {"4k3/8/8/8/1b6/8/3P4/4K3 w - - 0 1", "d2d3", -1},  // pinned pawn
  };
  for (const Caso& c : casos) {
    CDiagrama& d = Partida(c.fen);
    const std::string antes = Fen(d);
    EXPECT_EQ(gPartida.JuegaTexto(c.texto), c.resultado) << c.fen << " " << c.texto;
    if (c.resultado < 0) {
      EXPECT_EQ(Fen(d), antes);
    }
  }
}

TEST(JuegaTexto, CastlingAliases) {
  struct Caso {
    const char* fen;
    const char* texto;
    int resultado;
    int rey;  // king square afterwards
  } casos[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O", 0, 6},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "0-0", 0, 6},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "OO", 0, 6},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "00", 0, 6},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O-O", 0, 2},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "0-0-0", 0, 2},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "OOO", 0, 2},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "000", 0, 2},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O", 0, 62},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O-O", 0, 58},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O+", -1, 4},  // not an alias
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "o-o", -1, 4},
      {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "O-O", -1, 4},      // not in the list
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", 0, 6},
  };
  for (const Caso& c : casos) {
    CDiagrama& d = Partida(c.fen);
    const int mueve = d.ColorJuegan;
    EXPECT_EQ(gPartida.JuegaTexto(c.texto), c.resultado) << c.fen << " " << c.texto;
    EXPECT_EQ(d.PosReyes[mueve], c.rey) << c.fen << " " << c.texto;
  }
}

// One key per move played: a refused text adds none, so the list keeps one entry per ply, and
// every second entry back is a position with the same side to move (the repetition test
// steps through it so).
TEST(JuegaTexto, RecordsOneKeyPerMovePlayed) {
  CDiagrama& d = Partida("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const u64 inicial = HistoriaHash[0];
  EXPECT_EQ(gPartida.JuegaTexto("e2e4"), 0);
  EXPECT_EQ(gPartida.JuegaTexto("e7e5"), 0);
  EXPECT_EQ(nHistoria, 2);
  EXPECT_EQ(HistoriaHash[0], inicial);
  EXPECT_EQ(HistoriaHash[2], d.GetHash());
  EXPECT_NE(HistoriaHash[1], HistoriaHash[2]);
  EXPECT_EQ(gPartida.JuegaTexto("zz"), -1);
  EXPECT_EQ(gPartida.JuegaTexto("e2e4"), -1);
  EXPECT_EQ(nHistoria, 2);
  EXPECT_EQ(HistoriaHash[2], d.GetHash());
}

// A long game never writes past the key list; the latest positions are always kept, in
// order. The queen and the king each walk a triangle, so the game repeats every six plies.
TEST(JuegaTexto, LongGamesKeepTheLatestKeys) {
  const char* vuelta[6] = {"d1d2", "h8g8", "d2e1", "g8h7", "e1d1", "h7h8"};
  for (int jugadas : {1500, 5000}) {
    CDiagrama& d = Partida("7k/8/8/8/8/8/8/K2Q4 w - - 0 1");
    for (int i = 0; i < jugadas; ++i) ASSERT_EQ(gPartida.JuegaTexto(vuelta[i % 6]), 0) << i;
    ASSERT_GT(nHistoria, 6);
    ASSERT_LT(nHistoria, int(kMaxHistoria));
    if (jugadas < kMaxHistoria) {
      EXPECT_EQ(nHistoria, jugadas);
    }
    EXPECT_EQ(HistoriaHash[nHistoria], d.GetHash());
    for (int i = 6; i <= nHistoria; ++i) ASSERT_EQ(HistoriaHash[i], HistoriaHash[i - 6]) << jugadas << " entry " << i;
    for (int i = 1; i < 6; ++i) EXPECT_NE(HistoriaHash[nHistoria - i], d.GetHash());
  }
}

TEST(JuegaLista, PlaysEachTokenAndSkipsTheBadOnes) {
  CDiagrama& d = Partida("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  gPartida.JuegaLista("e2e4, e7e5\tg1f3#zz\n\nb8c6  ,");
  EXPECT_EQ(Fen(d), "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - ");
  EXPECT_EQ(nHistoria, 4);
  gPartida.JuegaLista("");
  gPartida.JuegaLista(nullptr);
  EXPECT_EQ(nHistoria, 4);
  // Text beyond the copied length is not read.
  std::string largo(3000, ' ');
  largo += "f1c4";
  gPartida.JuegaLista(largo.c_str());
  EXPECT_EQ(nHistoria, 4);
}

TEST(JuegaAlgebraica, FindsTheNamedMove) {
  struct Caso {
    const char* fen;
    const char* texto;
    const char* jugada;  // nullptr when nothing matches
  } casos[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf3", "g1f3"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf3+", "g1f3"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e4", "e2e4"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", "e2e4"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Ng1f3", "g1f3"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf4", nullptr},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Xf3", nullptr},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf3aaaaaaaaaaaa", nullptr},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "", nullptr},
      {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "Nbd2", "b1d2"},
      {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "Nb1d2", "b1d2"},
      {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "Nfd2", "f1d2"},
      {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "Nf1xd2", "f1d2"},  // 'x' is not checked
      {"3r1k2/4P3/8/8/8/8/8/4K3 w - - 0 1", "exd8", nullptr},
      {"3r1k2/4P3/8/8/8/8/8/4K3 w - - 0 1", "exd8=Q", "e7d8q"},
      {"3r1k2/4P3/8/8/8/8/8/4K3 w - - 0 1", "exd8=N", "e7d8n"},
      {"3r1k2/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8=R", "e7e8r"},
      {"3r1k2/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8b", "e7e8b"},
      {"3r1k2/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7xd8n", "e7d8n"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O", "e8g8"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O-O", "e1c1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O-O-O", nullptr},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "Rad1", "a1d1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "R1h2", "h1h2"},
  };
  static CDiagrama d;
  for (const Caso& c : casos) {
    mg::Pon(d, c.fen);
    d.GeneraLegales();
    const int r = d.JuegaAlgebraica(c.texto);
    if (!c.jugada) {
      EXPECT_EQ(r, 0) << c.fen << " " << c.texto;
      continue;
    }
    ASSERT_GT(r, 0) << c.fen << " " << c.texto;
    ASSERT_LE(r, d.nJugadas);
    EXPECT_STREQ(TextoJugada(d.jugadas[r - 1]), c.jugada) << c.fen << " " << c.texto;
  }
}

// With both knights able to reach d2, a rank that both share picks the first legal one.
TEST(JuegaAlgebraica, AmbiguousRankTakesTheFirstLegalInListOrder) {
  static CDiagrama d;
  mg::Pon(d, "4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1");
  d.GeneraLegales();
  const int r = d.JuegaAlgebraica("N1d2");
  ASSERT_GT(r, 0);
  int primera = 0;
  while (d.jugadas[primera].desglose.hasta != 11u || d.board(d.jugadas[primera].desglose.desde) != caballo) ++primera;
  EXPECT_EQ(r, primera + 1);
  // A pinned knight is passed over.
  mg::Pon(d, "4k3/8/8/8/8/8/8/1N1bKN1r w - - 0 1");
  d.GeneraLegales();
  const int p = d.JuegaAlgebraica("N1d2");
  ASSERT_GT(p, 0);
  EXPECT_STREQ(TextoJugada(d.jugadas[p - 1]), "b1d2");
}
