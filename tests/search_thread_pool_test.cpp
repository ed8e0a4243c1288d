// The answer of a search on several threads: the main worker's last completed iteration,
// unless a helper completed a deeper one with a line.
#include <gtest/gtest.h>

#include <vector>

#include "search/thread_pool.h"

namespace {

TEST(ThreadPoolAnswer, ADeeperHelperLineIsChosen) {
  const struct {
    const char* what;
    int mainDepth;
    std::vector<CompletedIteration> helpers;
    int chosen;  // helper index; -1 = the main worker's
  } cases[] = {
      {"no helper", 9, {}, -1},
      {"helpers behind", 9, {{8, true}, {7, true}, {9, true}}, -1},
      {"a helper as deep: the main worker's", 9, {{9, true}, {9, true}}, -1},
      {"one helper deeper", 9, {{8, true}, {10, true}, {9, true}}, 1},
      {"the deepest of several deeper", 9, {{10, true}, {12, true}, {11, true}}, 1},
      {"the first of equally deep", 9, {{8, true}, {11, true}, {11, true}}, 1},
      {"a deeper one without a line is passed over", 9, {{12, false}, {10, true}}, 1},
      {"none with a line", 9, {{12, false}, {11, false}}, -1},
      {"the main worker completed nothing", 0, {{0, false}, {1, true}}, 1},
      {"nothing completed anywhere", 0, {{0, false}, {0, false}}, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseDeeperHelper(c.mainDepth, c.helpers.data(), int(c.helpers.size())), c.chosen)
        << c.what;
}

}  // namespace
