// Branching factors printed from the per-depth search statistics.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "search/search_worker.h"
#include "tools/statistics.h"

namespace {

// Keeps the statistics of the rest of the test binary out of these tests.
class BranchingStats : public ::testing::Test {
 protected:
  void SetUp() override {
    memcpy(nodes_, statNodes, sizeof nodes_);
    memcpy(iter_, statIterations, sizeof iter_);
    ClearStats();
  }
  void TearDown() override {
    memcpy(statNodes, nodes_, sizeof nodes_);
    memcpy(statIterations, iter_, sizeof iter_);
  }
  static std::string Output() {
    ::testing::internal::CaptureStdout();
    PrintBranchingFactors();
    return ::testing::internal::GetCapturedStdout();
  }
  uint64_t nodes_[kMaxStatDepth];
  int32_t iter_[kMaxStatDepth];
};

TEST_F(BranchingStats, DepthsOneToFivePrintFourFactors) {
  // Depth 3 ran twice: its average is 150, so BF[2] = 150 / 50 and BF[3] = 600 / 150.
  const uint64_t nodes[6] = {0, 20, 50, 300, 600, 1500};
  const int32_t runs[6] = {0, 1, 1, 2, 1, 1};
  for (int i = 0; i < 6; i++) {
    statNodes[i] = nodes[i];
    statIterations[i] = runs[i];
  }
  EXPECT_EQ(Output(),
            "BF[1] = 2.500000\n"
            "BF[2] = 3.000000\n"
            "BF[3] = 4.000000\n"
            "BF[4] = 2.500000\n");
}

TEST_F(BranchingStats, GapsAndTheLastDepthPairs) {
  statNodes[2] = 10;
  statIterations[2] = 1;
  statNodes[4] = 10;  // depth 3 empty: neither BF[2] nor BF[3]
  statIterations[4] = 1;
  statNodes[5] = 35;
  statIterations[5] = 1;
  statNodes[kMaxStatDepth - 2] = 1;
  statIterations[kMaxStatDepth - 2] = 1;
  statNodes[kMaxStatDepth - 1] = 3;
  statIterations[kMaxStatDepth - 1] = 1;
  EXPECT_EQ(Output(), "BF[4] = 3.500000\nBF[58] = 3.000000\n");
}

TEST_F(BranchingStats, NothingSearchedPrintsNothing) { EXPECT_EQ(Output(), ""); }

TEST_F(BranchingStats, ClearZeroesBothArrays) {
  for (int i = 0; i < kMaxStatDepth; i++) {
    statNodes[i] = uint64_t(i) + 1;
    statIterations[i] = i + 1;
  }
  ClearStats();
  for (int i = 0; i < kMaxStatDepth; i++) {
    EXPECT_EQ(statNodes[i], 0u) << i;
    EXPECT_EQ(statIterations[i], 0) << i;
  }
  EXPECT_EQ(Output(), "");
}

}  // namespace
