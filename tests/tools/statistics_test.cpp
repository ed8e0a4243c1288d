// Branching factors printed from the per-depth search statistics.
#include <gtest/gtest.h>

#include <string>

#include "search/search_stats.h"
#include "tools/statistics.h"

namespace {

// Statistics of the test's own, printed to standard output.
class BranchingStats : public ::testing::Test {
 protected:
  std::string Output() {
    ::testing::internal::CaptureStdout();
    PrintBranchingFactors(stats, stdout);
    return ::testing::internal::GetCapturedStdout();
  }
  SearchStats stats;
};

TEST_F(BranchingStats, DepthsOneToFivePrintFourFactors) {
  // Depth 3 ran twice: its average is 150, so BF[2] = 150 / 50 and BF[3] = 600 / 150.
  const uint64_t nodes[6] = {0, 20, 50, 300, 600, 1500};
  const int32_t runs[6] = {0, 1, 1, 2, 1, 1};
  for (int i = 0; i < 6; i++) {
    stats.nodes[i] = nodes[i];
    stats.iterations[i] = runs[i];
  }
  EXPECT_EQ(Output(),
            "BF[1] = 2.500000\n"
            "BF[2] = 3.000000\n"
            "BF[3] = 4.000000\n"
            "BF[4] = 2.500000\n");
}

TEST_F(BranchingStats, GapsAndTheLastDepthPairs) {
  stats.nodes[2] = 10;
  stats.iterations[2] = 1;
  stats.nodes[4] = 10;  // depth 3 empty: neither BF[2] nor BF[3]
  stats.iterations[4] = 1;
  stats.nodes[5] = 35;
  stats.iterations[5] = 1;
  stats.nodes[kMaxStatDepth - 2] = 1;
  stats.iterations[kMaxStatDepth - 2] = 1;
  stats.nodes[kMaxStatDepth - 1] = 3;
  stats.iterations[kMaxStatDepth - 1] = 1;
  EXPECT_EQ(Output(),
            "BF[4] = 3.500000\nBF[" + std::to_string(kMaxStatDepth - 2) + "] = 3.000000\n");
}

TEST_F(BranchingStats, NothingSearchedPrintsNothing) { EXPECT_EQ(Output(), ""); }

TEST_F(BranchingStats, ClearZeroesBothArrays) {
  for (int i = 0; i < kMaxStatDepth; i++) {
    stats.nodes[i] = uint64_t(i) + 1;
    stats.iterations[i] = i + 1;
  }
  stats.Clear();
  for (int i = 0; i < kMaxStatDepth; i++) {
    EXPECT_EQ(stats.nodes[i], 0u) << i;
    EXPECT_EQ(stats.iterations[i], 0) << i;
  }
  EXPECT_EQ(Output(), "");
}

}  // namespace
