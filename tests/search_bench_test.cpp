// The bench: its positions and the reproducibility of its node count.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "board/position.h"
#include "search/search_worker.h"
#include "search/bench.h"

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

class BenchSearch : public ::testing::Test {
 protected:
  void TearDown() override { gSearch.hashTable.Resize(kDefaultHashMb); }
};

TEST_F(BenchSearch, SameCountWhateverTheTableHeldBefore) {
  uint64_t firstMove[kBenchPositionCount], secondRank[kBenchPositionCount];
  BenchResult a = Bench(3, 4, firstMove);
  EXPECT_GT(a.nodes, 0u);
  EXPECT_EQ(a.hashMb, 4);
  // Leave other entries in the table, then bench again.
  gSearch.gamePosition.sideToMove = kWhite;
  gSearch.gamePosition.SetFen(kBenchPositions[10]);
  gSearch.gamePosition.GenerateLegal();
  gSearch.SearchFixedDepth(4);
  BenchResult b = Bench(3, 4, secondRank);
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
  statNodes[7] = 12345;
  statIterations[7] = 3;
  BenchResult r = Bench(3, 4, nullptr);
  for (int d = 1; d <= 3; d++) EXPECT_EQ(statIterations[d], kBenchPositionCount) << d;
  EXPECT_EQ(statIterations[4], 0);
  EXPECT_EQ(statNodes[7], 0u);
  // Each search ends with its depth-3 iteration, so that depth holds every node.
  EXPECT_EQ(statNodes[3], r.nodes);
  EXPECT_LT(statNodes[2], statNodes[3]);
}

}  // namespace
