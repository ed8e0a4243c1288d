// Searches cut short by the clock: whatever iteration the stop interrupts, the answer is a
// legal move and the ponder move, when there is one, a legal reply to it.
#include <gtest/gtest.h>

#include <string>

#include "fixtures.h"
#include "search_helpers.h"

namespace {

class SearchThink : public search::EngineTest {};

TEST_F(SearchThink, InterruptedSearchesAnswerALegalMoveAndReply) {
  const char* fens[] = {fix::kStart, fix::kKiwipete, fix::kPos3,
                        fix::kPos4,  fix::kPos5,     fix::kPos6};
  int withPonder = 0;
  for (const char* fen : fens) {
    for (int limit = 1; limit <= 12; limit++) {
      SetUpGame(fen);
      worker.softLimit = worker.hardLimit = limit;  // ms: the stop falls inside some iteration
      worker.depthLimit = 0;
      worker.silent = 1;
      worker.Think();
      worker.silent = 0;
      const std::string best = BestMove(), ponder = PonderMove();
      Position d;
      d.SetFen(fen);
      d.GenerateLegal();
      ASSERT_EQ(d.PlayCoordinateMove(best.c_str()), 0) << fen << " best " << best;
      if (!ponder.empty()) {
        withPonder++;
        EXPECT_EQ(d.PlayCoordinateMove(ponder.c_str()), 0) << fen << " " << best << " " << ponder;
      }
    }
  }
  EXPECT_GT(withPonder, 0);
  worker.softLimit = worker.hardLimit = 0;
}

}  // namespace
