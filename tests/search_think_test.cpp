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
      SearchLimits limits;
      limits.softLimit = limits.hardLimit = limit;  // ms: the stop falls inside some iteration
      const SearchResult result = engine.Search(limits);
      const std::string best = search::BestText(result.best);
      const std::string ponder = search::PonderText(result.ponder);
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
}

}  // namespace
