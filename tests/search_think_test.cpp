// Searches cut short by the clock: whatever iteration the stop interrupts, the answer is a
// legal move and the ponder move, when there is one, a legal reply to it.
#include <gtest/gtest.h>

#include <string>

#include "fixtures.h"
#include "search_apoyo.h"

namespace {

TEST(SearchThink, InterruptedSearchesAnswerALegalMoveAndReply) {
  const char* fens[] = {fix::kStart, fix::kKiwipete, fix::kPos3, fix::kPos4, fix::kPos5,
                        fix::kPos6};
  int conPonder = 0;
  for (const char* fen : fens) {
    for (int limite = 1; limite <= 12; limite++) {
      busqueda::PonPartida(fen);
      gPartida.timeLimit = limite;  // ms: the stop falls inside some iteration
      gPartida.depthLimit = 0;
      gPartida.mudo = 1;
      gPartida.Think();
      gPartida.mudo = 0;
      const std::string best = gPartida.bestMoveText, ponder = gPartida.ponderText;
      CDiagrama d;
      d.LeeFen(fen);
      d.GeneraLegales();
      ASSERT_EQ(d.JuegaCoordenadas(best.c_str()), 0) << fen << " best " << best;
      if (!ponder.empty()) {
        conPonder++;
        EXPECT_EQ(d.JuegaCoordenadas(ponder.c_str()), 0) << fen << " " << best << " " << ponder;
      }
    }
  }
  EXPECT_GT(conPonder, 0);
  gPartida.timeLimit = 0;
}

}  // namespace
