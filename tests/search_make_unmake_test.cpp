// The search board's make and unmake: the running sums kept move by move (the learned
// evaluation's accumulators, or the hand-written evaluation's piece-square sum) give the
// evaluation computed from scratch, along random games with passes and back.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "eval/evaluate.h"
#include "eval/nnue.h"
#include "eval/pst.h"
#include "fixtures.h"
#include "search_helpers.h"

namespace {

class SearchMakeUnmake : public search::EngineTest {};

struct Start {
  const char* fen;
  bool chess960;
};
// Castlings of both kinds (Chess960 with the king and rook on each other's landing squares
// too), promotions with and without a capture, en passant.
const Start kStarts[] = {
    {fix::kKiwipete, false},
    {fix::kPos4, false},
    {fix::kPos5, false},
    {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", false},
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", false},
    {"1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1", true},
    {"rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w KQkq - 0 1", true},
    {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", true},
};

// What is wrong with the worker's running sum of its board, against a full recomputation, and
// with its static evaluation, against the evaluation in use worked out from scratch: "" when
// nothing is.
std::string SumsMismatch(SearchTestAccess& worker, bool useNnue) {
  Position& b = worker.searchPosition;
  const int eval = worker.StaticEval(-30000, 30000);
  if (useNnue) {
    if (worker.accumulatedMoves != worker.madeMoves) return "accumulators behind the board";
    if (!AccumulatorsMatch(*worker.network, b, worker.accumulators[worker.madeMoves]))
      return "accumulators differ from a refresh";
    if (eval != EvaluateNetwork(*worker.network, b)) return "net evaluation differs";
  } else {
    if (worker.pstSums[worker.madeMoves] != PieceSquareSum(b)) return "piece-square sum differs";
    if (eval != Evaluate(b, -30000, 30000)) return "hand-written evaluation differs";
  }
  return "";
}

TEST_F(SearchMakeUnmake, KeptSumsEqualTheFullEvaluationAlongRandomGames) {
  std::mt19937 rng(7);
  Position& b = worker.searchPosition;
  for (const bool useNnue : {true, false}) {
    engine.SetUseNnue(useNnue);
    int castlings = 0, promotions = 0, enPassants = 0, passes = 0;
    for (const Start& start : kStarts) {
      SCOPED_TRACE(start.fen);
      for (int game = 0; game < 10; ++game) {
        engine.game.position.chess960 = start.chess960;
        SetUpSearch(start.fen);
        ASSERT_EQ(worker.network, useNnue ? &engine.NetInUse() : nullptr);
        std::vector<UndoRecord> made;
        // The search makes at most kMaxPly moves at once: a game of 60 moves fits. The
        // accumulators follow only when an evaluation needs them: some plies evaluate, some
        // make the next move at once (several moves behind), and some pass first, as the null
        // move does (the side to move changes, the pieces do not).
        for (int ply = 0; ply < 60; ++ply) {
          if (rng() % 3 == 0) {
            ASSERT_EQ(SumsMismatch(worker, useNnue), "") << "ply " << ply;
          }
          if (rng() % 8 == 0 && !b.InCheck()) {
            b.SwitchSide();
            ++passes;
            ASSERT_EQ(SumsMismatch(worker, useNnue), "") << "pass at ply " << ply;
            b.SwitchSide();
          }
          Move list[kMaxMoves];
          const int n = GenerateLegalMoves(b, list);
          if (n == 0) break;
          // Half the time a move that changes more than one square, when there is one.
          Move special[kMaxMoves];
          int specials = 0;
          for (int i = 0; i < n; ++i)
            if (list[i].fields.promotion || list[i].fields.enPassant ||
                CastlingSideOf(list[i]) >= 0)
              special[specials++] = list[i];
          const Move m = specials && rng() % 2 ? special[rng() % unsigned(specials)]
                                               : list[rng() % unsigned(n)];
          const UndoRecord undo = worker.MakeMove(m);
          castlings += CastlingSideOf(m) >= 0;
          promotions += m.fields.promotion != 0;
          enPassants += m.fields.enPassant && m.fields.captured;
          made.push_back(undo);
          ASSERT_EQ(worker.madeMoves, ply + 1);
        }
        ASSERT_EQ(SumsMismatch(worker, useNnue), "") << "end of the walk";
        while (!made.empty()) {
          worker.UnmakeMove(made.back());
          made.pop_back();
          ASSERT_EQ(worker.madeMoves, int(made.size()));
          if (rng() % 2 == 0) {
            ASSERT_EQ(SumsMismatch(worker, useNnue), "") << made.size();
          }
        }
        ASSERT_EQ(SumsMismatch(worker, useNnue), "") << "back at the root";
      }
    }
    // The walks went through every kind of move that changes more than one square.
    EXPECT_GT(castlings, 10) << useNnue;
    EXPECT_GT(promotions, 10) << useNnue;
    EXPECT_GT(enPassants, 0) << useNnue;
    EXPECT_GT(passes, 10) << useNnue;
  }
}

// A search (null moves, illegal pseudo-legal moves, table cut-offs and all) leaves the board
// and the path as it found them, with the root's sums intact.
TEST_F(SearchMakeUnmake, SearchUnwindsEveryMove) {
  for (const bool useNnue : {true, false}) {
    engine.SetUseNnue(useNnue);
    SetUpGame(fix::kKiwipete);
    engine.SearchFixedDepth(6);
    EXPECT_EQ(worker.madeMoves, 0);
    EXPECT_EQ(worker.accumulatedMoves, 0);
    EXPECT_EQ(SumsMismatch(worker, useNnue), "") << useNnue;
    const std::string board = worker.searchPosition.GetFen();
    EXPECT_EQ(board, engine.game.position.GetFen()) << useNnue;
  }
}

}  // namespace
