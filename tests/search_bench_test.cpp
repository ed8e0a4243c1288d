// The bench: its positions and the reproducibility of its node count.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "board/position.h"
#include "search/bench.h"
#include "search/engine.h"

namespace {

TEST(Bench, EveryPositionIsPlayableAndDistinct) {
  std::set<std::string> visited;
  Position d;
  for (int i = 0; i < kBenchPositionCount; i++) {
    const char* fen = kBenchPositions[i];
    ASSERT_NE(fen, nullptr) << i;
    d.sideToMove = kWhite;
    d.SetFen(fen);
    EXPECT_EQ(d.UnplayableReason(), nullptr) << fen;
    d.GenerateLegal();
    EXPECT_GT(d.moveCount, 0) << fen;
    visited.insert(d.GetFen());
  }
  EXPECT_EQ(visited.size(), size_t(kBenchPositionCount));
}

// Each test benches on an engine of its own.
class BenchSearch : public ::testing::Test {
 protected:
  Engine engine;
};

TEST_F(BenchSearch, SameCountWhateverTheTableHeldBefore) {
  uint64_t firstMove[kBenchPositionCount], secondRank[kBenchPositionCount];
  BenchResult a = Bench(engine, 3, 4, firstMove);
  EXPECT_GT(a.nodes, 0u);
  EXPECT_EQ(a.hashMb, 4);
  // Leave other entries in the table, then bench again.
  engine.game.SetUp(kBenchPositions[10]);
  engine.SearchFixedDepth(4);
  BenchResult b = Bench(engine, 3, 4, secondRank);
  EXPECT_EQ(a.nodes, b.nodes);
  uint64_t sum = 0;
  for (int i = 0; i < kBenchPositionCount; i++) {
    EXPECT_EQ(firstMove[i], secondRank[i]) << kBenchPositions[i];
    EXPECT_GT(firstMove[i], 0u) << kBenchPositions[i];
    sum += firstMove[i];
  }
  EXPECT_EQ(sum, a.nodes);
}

TEST_F(BenchSearch, StatisticsDescribeTheBenchAlone) {
  engine.stats.nodes[7] = 12345;
  engine.stats.iterations[7] = 3;
  BenchResult r = Bench(engine, 3, 4, nullptr);
  for (int d = 1; d <= 3; d++) EXPECT_EQ(engine.stats.iterations[d], kBenchPositionCount) << d;
  EXPECT_EQ(engine.stats.iterations[4], 0);
  EXPECT_EQ(engine.stats.nodes[7], 0u);
  // Each search ends with its depth-3 iteration, so that depth holds every node.
  EXPECT_EQ(engine.stats.nodes[3], r.nodes);
  EXPECT_LT(engine.stats.nodes[2], engine.stats.nodes[3]);
}

// With Use NNUE false the engine searches with the hand-written evaluation: its bench of depth
// 7 is 264833 nodes, a figure the net does not move (the depth 10 one, 1798225, takes too long
// for a unit test under the emulators).
TEST_F(BenchSearch, HandWrittenEvaluationKeepsItsBench) {
  engine.SetUseNnue(false);
  EXPECT_EQ(Bench(engine, 7, kBenchHashMb, nullptr).nodes, 264833u);
}

}  // namespace
