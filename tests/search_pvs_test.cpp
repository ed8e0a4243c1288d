// Principal variation search at single nodes: mate-distance bounds, the check extension at
// the leaves, the king-capture answer, stores of nodes without moves.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "search_apoyo.h"

namespace {

using busqueda::PonBusqueda;

const char* const kMateEnUno = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
const char* const kMateado = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";
const char* const kAhogado = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
const char* const kReyExpuesto = "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1";  // White can take the king

// Puts the search at path length L with filler keys below it.
void EnNivel(int L) {
  for (int i = 0; i < L; i++) gPartida.pathKeys[i] = 1000 + u64(i);
  gPartida.pathLen = L;
}

TEST(SearchPVS, MateDistanceBoundsAnswerWithoutSearching) {
  const struct {
    int L, alpha, beta, expected;
  } casos[] = {
      {5, 29995, 29999, 29994},     // no mate can be shorter than from here: hi = 29999 - L
      {5, -29999, -29995, -29994},  // nor mated sooner than at once: lo = L + 1 - 30000
  };
  for (const auto& c : casos) {
    PonBusqueda(kMateEnUno);
    EnNivel(c.L);
    char pv[MAXPV] = "";
    EXPECT_EQ(gPartida.PVS(4, c.alpha, c.beta, pv, 1), c.expected) << c.alpha;
    EXPECT_EQ(gPartida.nodes, 1u);
    EXPECT_EQ(gPartida.pathLen, c.L);
  }
}

// A node that is checkmated scores L + 1 - 30000 (mated after its own push), so a window just
// above that must not be answered from the bound: the node has to be searched.
TEST(SearchPVS, MateDistanceBoundLetsTheNodeBeMatedAtOnce) {
  const int L = 5;
  PonBusqueda(kMateado);
  EnNivel(L);
  char pv[MAXPV] = "";
  EXPECT_EQ(gPartida.PVS(4, -29999, L + 2 - 30000, pv, 1), L + 1 - 30000);
  EXPECT_EQ(gPartida.pathLen, L);
}

TEST(SearchPVS, InCheckAtDepthZeroIsSearchedOnePly) {
  PonBusqueda(kMateado);
  EnNivel(1);
  char pv[MAXPV] = "";
  // Quiescence would stand pat; the check extension finds the mate (path length 2).
  EXPECT_EQ(gPartida.PVS(0, -30000, 30000, pv, 1), 2 - 30000);
  EXPECT_EQ(gPartida.pathLen, 1);
}

TEST(SearchPVS, NodesWithoutMovesAreStoredExactWithoutMove) {
  const struct {
    const char* fen;
    int score;
    int depth;  // after the check extension
  } casos[] = {{kAhogado, 0, 3}, {kMateado, 1 - 30000, 4}};
  for (const auto& c : casos) {
    PonBusqueda(c.fen);
    char pv[MAXPV] = "";
    EXPECT_EQ(gPartida.PVS(3, -30000, 30000, pv, 0), c.score) << c.fen;
    EXPECT_STREQ(pv, "");
    u32 data = 0, move = 0;
    gPartida.hashTable.Probe(gPartida.DiagramaBusqueda.GetHash(), data, move);
    EXPECT_EQ(data, u32(c.depth) << 20 | HASH_EXACT | (u32(c.score) & 0xFFFF)) << c.fen;
    EXPECT_EQ(move, 0u);
  }
}

// A full-window node stores what it proved: an upper bound when no move beat alpha, a lower
// bound at a cut-off, an exact score only from inside the window. The windows lie far from
// the start position's score (a few centipawns), and the searches leave the root's own
// entry as the last store of its key.
TEST(SearchPVS, FullWindowNodeStoresTheBoundItProved) {
  const struct {
    int alpha, beta;
    u32 flags;
  } casos[] = {
      {500, 600, HASH_UPPER},    // fail low
      {-600, -500, HASH_LOWER},  // fail high
      {-400, 400, HASH_EXACT},
  };
  for (const auto& c : casos) {
    PonBusqueda(fix::kStart);
    gPartida.mudo = 1;
    char pv[MAXPV] = "";
    const int v = gPartida.PVS(4, c.alpha, c.beta, pv, 0);
    gPartida.mudo = 0;
    u32 data = 0, move = 0;
    gPartida.hashTable.Probe(gPartida.DiagramaBusqueda.GetHash(), data, move);
    EXPECT_EQ(data & HASH_EXACT, c.flags) << c.alpha << " " << c.beta;
    EXPECT_EQ(int(data >> 20), 4) << c.alpha;
    int s = int(data & 0xFFFF);
    if (s > 30000) s -= 65536;
    if (c.flags == HASH_UPPER) {
      EXPECT_LE(v, c.alpha);
    } else if (c.flags == HASH_LOWER) {
      EXPECT_GE(v, c.beta);
    } else {
      EXPECT_EQ(s, v);
    }
  }
}

TEST(SearchPVS, KingThatCanBeTakenGivesTheCaptureValue) {
  PonBusqueda(kReyExpuesto);
  char pv[MAXPV] = "";
  EXPECT_EQ(gPartida.PVS(2, -30000, 30000, pv, 0), 29999);
  EXPECT_EQ(gPartida.pathLen, 0);
  EXPECT_EQ(gPartida.Quiesce(-30000, 30000), 29999);
  EXPECT_EQ(gPartida.pathLen, 0);
}

TEST(SearchPVS, RootPublishesItsBestMoveAndBuildsThePV) {
  PonBusqueda(kMateEnUno);
  gPartida.depth = 2;
  gPartida.mudo = 1;
  gPartida.bestMoveText[0] = 0;
  char pv[MAXPV] = "";
  EXPECT_EQ(gPartida.PVS(2, -999999, 999999, pv, 0), 29998);
  EXPECT_STREQ(pv, "a1a8 ");
  EXPECT_STREQ(gPartida.bestMoveText, "a1a8");
  gPartida.mudo = 0;
}

}  // namespace
