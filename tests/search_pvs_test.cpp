// Principal variation search at single nodes: mate-distance bounds, the check extension at
// the leaves, the king-capture answer, stores of nodes without moves.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "search_helpers.h"

namespace {

using search::SetUpSearch;

const char* const kMateInOne = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
const char* const kCheckmated = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";
const char* const kStalemate = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
const char* const kKingExposed = "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1";  // White can take the king

// Puts the search at path length L with filler keys below it.
void PlaceAtPly(int L) {
  for (int i = 0; i < L; i++) gSearch.pathKeys[i] = 1000 + u64(i);
  gSearch.ply = L;
}

TEST(SearchPVS, MateDistanceBoundsAnswerWithoutSearching) {
  const struct {
    int L, alpha, beta, expected;
  } cases[] = {
      {5, 29995, 29999, 29994},     // no mate can be shorter than from here: hi = 29999 - L
      {5, -29999, -29995, -29994},  // nor mated sooner than at once: lo = L + 1 - 30000
  };
  for (const auto& c : cases) {
    SetUpSearch(kMateInOne);
    PlaceAtPly(c.L);
    char pv[kMaxPvText] = "";
    EXPECT_EQ(gSearch.PVS(4, c.alpha, c.beta, pv, 1), c.expected) << c.alpha;
    EXPECT_EQ(gSearch.nodes, 1u);
    EXPECT_EQ(gSearch.ply, c.L);
  }
}

// A node that is checkmated scores L + 1 - 30000 (mated after its own push), so a window just
// above that must not be answered from the bound: the node has to be searched.
TEST(SearchPVS, MateDistanceBoundLetsTheNodeBeMatedAtOnce) {
  const int L = 5;
  SetUpSearch(kCheckmated);
  PlaceAtPly(L);
  char pv[kMaxPvText] = "";
  EXPECT_EQ(gSearch.PVS(4, -29999, L + 2 - 30000, pv, 1), L + 1 - 30000);
  EXPECT_EQ(gSearch.ply, L);
}

TEST(SearchPVS, InCheckAtDepthZeroIsSearchedOnePly) {
  SetUpSearch(kCheckmated);
  PlaceAtPly(1);
  char pv[kMaxPvText] = "";
  // Quiescence would stand pat; the check extension finds the mate (path length 2).
  EXPECT_EQ(gSearch.PVS(0, -30000, 30000, pv, 1), 2 - 30000);
  EXPECT_EQ(gSearch.ply, 1);
}

TEST(SearchPVS, NodesWithoutMovesAreStoredExactWithoutMove) {
  const struct {
    const char* fen;
    int score;
    int depth;  // after the check extension
  } cases[] = {{kStalemate, 0, 3}, {kCheckmated, 1 - 30000, 4}};
  for (const auto& c : cases) {
    SetUpSearch(c.fen);
    char pv[kMaxPvText] = "";
    EXPECT_EQ(gSearch.PVS(3, -30000, 30000, pv, 0), c.score) << c.fen;
    EXPECT_STREQ(pv, "");
    u32 data = 0, move = 0;
    gSearch.hashTable.Probe(gSearch.searchPosition.GetHash(), data, move);
    EXPECT_EQ(data, u32(c.depth) << 20 | kBoundExact | (u32(c.score) & 0xFFFF)) << c.fen;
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
  } cases[] = {
      {500, 600, kBoundUpper},    // fail low
      {-600, -500, kBoundLower},  // fail high
      {-400, 400, kBoundExact},
  };
  for (const auto& c : cases) {
    SetUpSearch(fix::kStart);
    gSearch.silent = 1;
    char pv[kMaxPvText] = "";
    const int v = gSearch.PVS(4, c.alpha, c.beta, pv, 0);
    gSearch.silent = 0;
    u32 data = 0, move = 0;
    gSearch.hashTable.Probe(gSearch.searchPosition.GetHash(), data, move);
    EXPECT_EQ(data & kBoundExact, c.flags) << c.alpha << " " << c.beta;
    EXPECT_EQ(int(data >> 20), 4) << c.alpha;
    int s = int(data & 0xFFFF);
    if (s > 30000) s -= 65536;
    if (c.flags == kBoundUpper) {
      EXPECT_LE(v, c.alpha);
    } else if (c.flags == kBoundLower) {
      EXPECT_GE(v, c.beta);
    } else {
      EXPECT_EQ(s, v);
    }
  }
}

TEST(SearchPVS, KingThatCanBeTakenGivesTheCaptureValue) {
  SetUpSearch(kKingExposed);
  char pv[kMaxPvText] = "";
  EXPECT_EQ(gSearch.PVS(2, -30000, 30000, pv, 0), 29999);
  EXPECT_EQ(gSearch.ply, 0);
  EXPECT_EQ(gSearch.Quiesce(-30000, 30000), 29999);
  EXPECT_EQ(gSearch.ply, 0);
}

TEST(SearchPVS, RootPublishesItsBestMoveAndBuildsThePV) {
  SetUpSearch(kMateInOne);
  gSearch.depth = 2;
  gSearch.silent = 1;
  gSearch.bestMoveText[0] = 0;
  char pv[kMaxPvText] = "";
  EXPECT_EQ(gSearch.PVS(2, -999999, 999999, pv, 0), 29998);
  EXPECT_STREQ(pv, "a1a8 ");
  EXPECT_STREQ(gSearch.bestMoveText, "a1a8");
  gSearch.silent = 0;
}

}  // namespace
