// Principal variation search at single nodes: mate-distance bounds, the check extension at
// the leaves, the king-capture answer, stores of nodes without moves.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "search_helpers.h"

namespace {

class SearchPVS : public search::EngineTest {};

const char* const kMateInOne = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
const char* const kCheckmated = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";
const char* const kStalemate = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
const char* const kKingExposed = "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1";  // White can take the king

// Puts the search at ply L with filler keys above it.
void PlaceAtPly(SearchTestAccess& worker, int L) {
  for (int i = 0; i < L; i++) worker.stack[i].key = 1000 + u64(i);
  worker.ply = L;
}

TEST_F(SearchPVS, MateDistanceBoundsAnswerWithoutSearching) {
  const struct {
    int L, alpha, beta, expected;
  } cases[] = {
      {5, 29995, 29999, 29994},     // no mate can be shorter than from here: hi = 29999 - L
      {5, -29999, -29995, -29994},  // nor mated sooner than at once: lo = L + 1 - 30000
  };
  for (const auto& c : cases) {
    SetUpSearch(kMateInOne);
    PlaceAtPly(worker, c.L);
    EXPECT_EQ(worker.PVS(4, c.alpha, c.beta, true), c.expected) << c.alpha;
    EXPECT_EQ(worker.nodes, 1u);
    EXPECT_EQ(worker.ply, c.L);
  }
}

// A node that is checkmated scores L + 1 - 30000 (mated after its own push), so a window just
// above that must not be answered from the bound: the node has to be searched.
TEST_F(SearchPVS, MateDistanceBoundLetsTheNodeBeMatedAtOnce) {
  const int L = 5;
  SetUpSearch(kCheckmated);
  PlaceAtPly(worker, L);
  EXPECT_EQ(worker.PVS(4, -29999, L + 2 - 30000, true), L + 1 - 30000);
  EXPECT_EQ(worker.ply, L);
}

TEST_F(SearchPVS, InCheckAtDepthZeroIsSearchedOnePly) {
  SetUpSearch(kCheckmated);
  PlaceAtPly(worker, 1);
  // Quiescence would stand pat; the check extension finds the mate (path length 2).
  EXPECT_EQ(worker.PVS(0, -30000, 30000, true), 2 - 30000);
  EXPECT_EQ(worker.ply, 1);
}

TEST_F(SearchPVS, NodesWithoutMovesAreStoredExactWithoutMove) {
  const struct {
    const char* fen;
    int score;
    int depth;  // after the check extension
  } cases[] = {{kStalemate, 0, 3}, {kCheckmated, 1 - 30000, 4}};
  for (const auto& c : cases) {
    SetUpSearch(c.fen);
    EXPECT_EQ(worker.PVS(3, -30000, 30000, false), c.score) << c.fen;
    EXPECT_EQ(worker.stack[0].pv.length, 0);
    const TTProbe tt = worker.hashTable.Probe(worker.searchPosition.GetHash(), 0);
    EXPECT_TRUE(tt.hit) << c.fen;
    EXPECT_EQ(tt.depth, c.depth) << c.fen;
    EXPECT_EQ(tt.bound, kBoundExact) << c.fen;
    EXPECT_EQ(tt.score, c.score) << c.fen;
    EXPECT_EQ(tt.move.word, 0u);
  }
}

// A full-window node stores what it proved: an upper bound when no move beat alpha, a lower
// bound at a cut-off, an exact score only from inside the window. The windows lie far from
// the start position's score (a few centipawns), and the searches leave the root's own
// entry as the last store of its key. The search fails soft: a bound is the score found, near
// the position's own, not the window's edge, and the table keeps that score.
TEST_F(SearchPVS, FullWindowNodeStoresTheBoundItProved) {
  const struct {
    int alpha, beta;
    Bound bound;
  } cases[] = {
      {500, 600, kBoundUpper},    // fail low
      {-600, -500, kBoundLower},  // fail high
      {-400, 400, kBoundExact},
  };
  for (const auto& c : cases) {
    SetUpSearch(fix::kStart);
    const int v = worker.PVS(4, c.alpha, c.beta, false);
    const TTProbe tt = worker.hashTable.Probe(worker.searchPosition.GetHash(), 0);
    EXPECT_EQ(tt.bound, c.bound) << c.alpha << " " << c.beta;
    EXPECT_EQ(tt.depth, 4) << c.alpha;
    EXPECT_EQ(tt.score, v) << c.alpha;
    if (c.bound == kBoundUpper) {
      EXPECT_LT(v, c.alpha - 100);
    } else if (c.bound == kBoundLower) {
      EXPECT_GT(v, c.beta + 100);
    }
  }
}

TEST_F(SearchPVS, KingThatCanBeTakenGivesTheCaptureValue) {
  SetUpSearch(kKingExposed);
  EXPECT_EQ(worker.PVS(2, -30000, 30000, false), 29999);
  EXPECT_EQ(worker.ply, 0);
  EXPECT_EQ(worker.Quiesce(-30000, 30000), 29999);
  EXPECT_EQ(worker.ply, 0);
}

TEST_F(SearchPVS, RootPublishesItsBestMoveAndBuildsThePV) {
  SetUpSearch(kMateInOne);
  worker.rootDepth = 2;
  worker.bestRootMove = Move();
  EXPECT_EQ(worker.PVS(2, -999999, 999999, false), 29998);
  EXPECT_EQ(search::LineText(worker.stack[0].pv), "a1a8");
  EXPECT_EQ(search::BestText(worker.bestRootMove), "a1a8");
}

}  // namespace
