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

TEST(SearchRepetition, PositionOnThePathOrInTheGameScoresZero) {
  const char* fen = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";  // mate in one for White
  // On the path.
  PonBusqueda(fen);
  char pv[MAXPV] = "";
  const u64 key = gPartida.DiagramaBusqueda.GetHash();
  gPartida.pathKeys[0] = key;
  gPartida.pathLen = 1;
  EXPECT_EQ(gPartida.PVS(3, -30000, 30000, pv, 1), 0);
  EXPECT_EQ(gPartida.pathLen, 1);
  // Earlier in the game.
  PonBusqueda(fen);
  gPartida.pathKeys[0] = 12345;
  gPartida.pathLen = 1;
  AnadeHistoria(key);  // entries 0 and 1 now hold the key; entry 0 is an earlier position
  EXPECT_EQ(gPartida.PVS(3, -30000, 30000, pv, 1), 0);
  // The root itself is never tested: the mate is still found.
  gPartida.pathLen = 0;
  EXPECT_EQ(gPartida.PVS(3, -30000, 30000, pv, 0), 29998);
  EXPECT_EQ(std::string(pv).substr(0, 5), "a1a8 ");
}

TEST(SearchRepetition, MoveBackToAnEarlierGamePositionIsADraw) {
  // After Nf3 Nf6 Ng1 the reply Ng8 repeats the start position, entry 0 of the game's key
  // list: the search of that child scores exactly 0.
  PonPartida(fix::kStart);
  gPartida.JuegaTexto("g1f3");
  gPartida.JuegaTexto("g8f6");
  gPartida.JuegaTexto("f3g1");
  gPartida.DiagramaBusqueda.LeeFen(gPartida.DiagramaPartida.EscribeFen());
  CDiagrama& b = gPartida.DiagramaBusqueda;
  b.GeneraLegales();
  CJugada vuelta;
  for (int i = 0; i < b.nJugadas; i++)
    if (std::strcmp(TextoJugada(b.jugadas[i]), "f6g8") == 0) vuelta = b.jugadas[i];
  ASSERT_NE(vuelta.ms, 0u);
  const int enr = b.enroque, ep = b.en_pasant;
  b.GetHash();  // the key is computed lazily: before the first move
  b.Mueve(vuelta);
  gPartida.pathKeys[0] = 999;
  gPartida.pathLen = 1;
  char pv[MAXPV] = "";
  EXPECT_EQ(gPartida.PVS(4, -30000, 30000, pv, 1), 0);
  b.DesMueve(vuelta);
  b.enroque = enr;
  b.en_pasant = ep;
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
