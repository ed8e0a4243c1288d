// The search board's make and unmake: the piece-square sum kept move by move gives the
// evaluation computed from scratch, along random games and back.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "board/movegen.h"
#include "eval/evaluate.h"
#include "eval/pst.h"
#include "fixtures.h"
#include "search_helpers.h"

namespace {

class SearchMakeUnmake : public search::EngineTest {};

TEST_F(SearchMakeUnmake, KeptSumEqualsTheFullEvaluationAlongRandomGames) {
  const struct {
    const char* fen;
    bool chess960;
  } starts[] = {
      {fix::kKiwipete, false},
      {fix::kPos4, false},
      {fix::kPos5, false},
      {"1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1", true},
  };
  std::mt19937 rng(7);
  Position& b = worker.searchPosition;
  for (const auto& start : starts) {
    SCOPED_TRACE(start.fen);
    for (int game = 0; game < 10; ++game) {
      engine.game.position.chess960 = start.chess960;
      b.chess960 = start.chess960;
      SetUpSearch(start.fen);
      std::vector<UndoRecord> made;
      // The search makes at most kMaxPly moves at once: a game of 60 moves fits.
      for (int ply = 0; ply < 60; ++ply) {
        ASSERT_EQ(worker.pstSums[worker.madeMoves], PieceSquareSum(b)) << ply;
        ASSERT_EQ(worker.StaticEval(-30000, 30000), Evaluate(b, -30000, 30000)) << ply;
        Move list[kMaxMoves];
        const int n = GenerateLegalMoves(b, list);
        if (n == 0) break;
        made.push_back(worker.MakeMove(list[rng() % unsigned(n)]));
        ASSERT_EQ(worker.madeMoves, ply + 1);
      }
      while (!made.empty()) {
        worker.UnmakeMove(made.back());
        made.pop_back();
        ASSERT_EQ(worker.madeMoves, int(made.size()));
        ASSERT_EQ(worker.pstSums[worker.madeMoves], PieceSquareSum(b));
      }
    }
  }
}

// A search leaves the board and the path as it found them.
TEST_F(SearchMakeUnmake, SearchUnwindsEveryMove) {
  SetUpGame(fix::kKiwipete);
  engine.SearchFixedDepth(6);
  EXPECT_EQ(worker.madeMoves, 0);
  EXPECT_EQ(worker.pstSums[0], PieceSquareSum(engine.game.position));
}

}  // namespace
