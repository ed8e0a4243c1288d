// Regression tests, through the binary, for faults found by the stress test and the fuzzers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_process.h"

namespace {

// A position that the move list turns into one the search refuses (more pieces of a kind than
// the move lists hold): the engine may refuse it, but then it says so, as for any refused
// position, before answering "bestmove 0000". It must never answer 0000 silently while the
// position has legal moves (5 and 121 here, counted by stockfish's perft 1).
TEST(ProtocolRobustness, MovesIntoARefusedPositionAreReportedLikeARefusedFen) {
  const char* const kCases[] = {
      "position fen 4k3/P7/8/8/8/NNNNNNNN/NN6/4K3 w - - 0 1 moves a7a8n",
      "position fen 6nk/PPPPP1pp/8/8/8/8/QQQQQQQ1/QQ2K3 w - - 0 1 moves a7a8q h7h6",
  };
  for (const char* testCase : kCases) {
    SCOPED_TRACE(testCase);
    EngineProcess e;
    ASSERT_TRUE(e.started());
    std::vector<std::string> seen;
    ASSERT_TRUE(e.Send(testCase));
    ASSERT_TRUE(e.Send("isready"));
    ASSERT_TRUE(e.WaitFor("readyok", EngineProcess::Scale(5000), &seen));
    ASSERT_TRUE(e.Send("go depth 2"));
    ASSERT_TRUE(e.WaitFor("bestmove", EngineProcess::Scale(20000), &seen));
    if (seen.back() == "bestmove 0000") {
      EXPECT_EQ(CountPrefix(seen, "info string position not playable: "), 1);
    }
    ASSERT_TRUE(e.Send("quit"));
    EXPECT_EQ(e.WaitExit(EngineProcess::Scale(5000)), 0);
  }
}

}  // namespace
