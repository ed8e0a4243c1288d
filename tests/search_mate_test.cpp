// Fixed-depth searches: exact mate scores, stalemate, repetition, no legal move, determinism.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixtures.h"
#include "search_apoyo.h"

namespace {

using busqueda::PonBusqueda;
using busqueda::PonPartida;

// Scores checked with stockfish ("score mate N" / "mate -N" / "bestmove (none)").
struct CasoMate {
  const char* fen;
  int depth;
  int score;
  const char* best;  // "" when any move will do
};

TEST(SearchMate, ExactScoresAtTheRoot) {
  const CasoMate casos[] = {
      // Mate in one: Ra8#, a mate on the move after the root scores 30000 - 2.
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3, 29998, "a1a8"},
      // Mate in two (Win at Chess 1: Qg6).
      {fix::kMateEnDos, 7, 29996, "g3g6"},
      // Mate in three (Win at Chess 33: Rxb6+).
      {"k4r2/1R4pb/1pQp1n1p/3P4/5p1P/3P2P1/r1q1R2K/8 w - - 0 1", 7, 29994, "b7b6"},
      // Mated in one: Kb8 is forced and Rh8# follows.
      {"k7/8/1K6/8/8/8/8/7R b - - 0 1", 4, -29997, "a8b8"},
      // Stalemate at the root.
      {fix::kAhogado, 3, 0, "0000"},
      // Checkmated at the root.
      {fix::kMateado, 3, -29999, "0000"},
  };
  for (const CasoMate& c : casos) {
    PonPartida(c.fen);
    const int score = gPartida.BuscaFija(c.depth);
    EXPECT_EQ(score, c.score) << c.fen;
    EXPECT_STREQ(gPartida.bestMoveText, c.best) << c.fen;
  }
}

TEST(SearchMate, NoLegalMoveAnswersTheNullMoveWithoutPonder) {
  PonPartida("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
  gPartida.BuscaFija(4);
  EXPECT_STREQ(gPartida.bestMoveText, "0000");
  EXPECT_STREQ(gPartida.ponderText, "");
  EXPECT_STREQ(gPartida.pvCompleta, "");
}

TEST(SearchMate, UnplayablePositionIsNotSearched) {
  PonPartida("8/8/8/8/8/8/8/K7 w - - 0 1");  // no black king
  gPartida.BuscaFija(3);
  EXPECT_STREQ(gPartida.bestMoveText, "0000");
  EXPECT_EQ(gPartida.nodes, 0u);
}

// Sets up fen, plays the game moves juego as the position command does, puts the game
// position on the search board as Think does, makes the moves camino on the search path and
// searches the node reached (the root itself when camino is empty).
int BuscaTras(const char* fen, const char* juego, const char* camino, char* pv) {
  PonPartida(fen);
  gPartida.JuegaLista(juego);
  busqueda::PonBusquedaDesdePartida();
  CDiagrama& b = gPartida.DiagramaBusqueda;
  std::string resto = camino;
  while (!resto.empty()) {
    const size_t sp = resto.find(' ');
    const std::string texto = resto.substr(0, sp);
    resto = sp == std::string::npos ? "" : resto.substr(sp + 1);
    b.GeneraLegales();
    CJugada m;
    for (int i = 0; i < b.nJugadas; i++)
      if (texto == TextoJugada(b.jugadas[i])) m = b.jugadas[i];
    EXPECT_NE(m.ms, 0u) << texto;
    gPartida.pathKeys[gPartida.pathLen++] = b.GetHash();
    b.Mueve(m);
  }
  pv[0] = 0;
  return gPartida.PVS(3, -30000, 30000, pv, gPartida.pathLen > 0);
}

// A queen up, so that only a draw scores 0.
const char* const kDamaDeMas = "4k3/8/8/8/8/8/8/Q3K3 w - - 0 1";

TEST(SearchRepetition, EarlierPositionOfThePathOrTheGameScoresZero) {
  const struct {
    const char* juego;
    const char* camino;
    bool tablas;
  } casos[] = {
      {"a1b1 e8d8 b1a1", "d8e8", true},       // back to the game's first position
      {"a1b1 e8d8", "b1a1 d8e8", true},       // across the root
      {"", "a1b1 e8d8 b1a1 d8e8", true},      // on the path
      {"", "a1b1 e8d8 b1a1 d8d7", false},     // a new position
      {"a1b1 e8d8 b1a1", "d8d7", false},      //
      {"a1a2 e8d8 a2a1", "d8e8", true},       // the clock counts from the FEN's field
  };
  for (const auto& c : casos) {
    char pv[MAXPV];
    const int v = BuscaTras(kDamaDeMas, c.juego, c.camino, pv);
    if (c.tablas)
      EXPECT_EQ(v, 0) << c.juego << " | " << c.camino;
    else
      EXPECT_GT(v > 0 ? v : -v, 500) << c.juego << " | " << c.camino;
  }
}

TEST(SearchRepetition, RepeatedRootIsStillSearched) {
  // The game has been at the root's position before; the root finds its move all the same.
  char pv[MAXPV];
  const int v = BuscaTras(kDamaDeMas, "a1b1 e8d8 b1a1 d8e8", "", pv);
  EXPECT_GT(v, 500);
  EXPECT_NE(pv[0], 0);
}

TEST(SearchRepetition, MoveBackToAnEarlierGamePositionIsADraw) {
  // After Nf3 Nf6 Ng1 the reply Ng8 repeats the start position, entry 0 of the game's key
  // list: the search of that child scores exactly 0.
  char pv[MAXPV];
  EXPECT_EQ(BuscaTras(fix::kStart, "g1f3 g8f6 f3g1", "f6g8", pv), 0);
}

// Checked with stockfish: with the clock at 99 only a capture or pawn move keeps a won game
// (it plays e2e3 here, a king move with the clock at 0), a quiet move draws, and a mate on
// the hundredth half-move still counts.
TEST(SearchFiftyMoves, HundredHalfMovesWithoutCaptureOrPawnMoveDraw) {
  const struct {
    const char* fen;
    int depth;
    int score;      // exact, or 1 for "more than a rook up"
    const char* best;  // "" for any move; "pawn" for any pawn move
  } casos[] = {
      {"8/8/8/4k3/8/8/8/3QK3 w - - 99 120", 6, 0, ""},
      {"8/8/8/4k3/8/8/8/3QK3 w - - 100 120", 6, 0, ""},
      {"8/8/8/4k3/8/8/8/3QK3 w - - 98 120", 6, 0, ""},  // the reply reaches the hundredth
      {"8/8/8/4k3/8/8/4P3/3QK3 w - - 99 120", 8, 1, "pawn"},
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 99 80", 4, 29998, "a1a8"},
  };
  for (const auto& c : casos) {
    PonPartida(c.fen);
    const int score = gPartida.BuscaFija(c.depth);
    if (c.score == 1) {
      EXPECT_GT(score, 500) << c.fen;
    } else {
      EXPECT_EQ(score, c.score) << c.fen;
    }
    const std::string best = gPartida.bestMoveText;
    if (std::string(c.best) == "pawn") {
      EXPECT_TRUE(best == "e2e3" || best == "e2e4") << c.fen << ": " << best;
    } else if (c.best[0]) {
      EXPECT_EQ(best, c.best) << c.fen;
    }
  }
}

TEST(SearchDeterminism, FixedDepthFromAFreshTableRepeatsExactly) {
  const char* fens[] = {fix::kStart, fix::kKiwipete, fix::kPos6};
  for (const char* fen : fens) {
    PonPartida(fen);
    gPartida.BuscaFija(6);
    const uint64_t nodos = gPartida.nodes;
    const std::string best = gPartida.bestMoveText, pv = gPartida.pvCompleta;
    PonPartida(fen);
    gPartida.BuscaFija(6);
    EXPECT_EQ(gPartida.nodes, nodos) << fen;
    EXPECT_EQ(gPartida.bestMoveText, best) << fen;
    EXPECT_EQ(gPartida.pvCompleta, pv) << fen;
    EXPECT_GT(nodos, 0u);
    EXPECT_EQ(pv.substr(0, best.size() + 1), best + " ") << fen;
  }
}

TEST(SearchDeterminism, PonderMoveIsTheSecondMoveOfTheLastPV) {
  PonPartida(fix::kStart);
  gPartida.BuscaFija(5);
  const std::string pv = gPartida.pvCompleta;
  const size_t sp = pv.find(' ');
  ASSERT_NE(sp, std::string::npos);
  EXPECT_EQ(pv.substr(0, sp), gPartida.bestMoveText);
  EXPECT_EQ(pv.substr(sp + 1, pv.find(' ', sp + 1) - sp - 1), gPartida.ponderText);
}

}  // namespace
