// Make and unmake on a search worker's board with the evaluation's running sums: the learned
// evaluation's accumulators or the hand-written evaluation's piece-square sum of each position
// on the path, from the one before and the move's undo record. Perft and the legality tests use
// the board's own DoMove and UndoMove, without them.
#pragma once
#include "board/invariants.h"
#include "eval/evaluate.h"
#include "eval/nnue.h"
#include "eval/pst.h"
#include "search/search_worker.h"

inline void SearchWorker::StartPathSums() {
  madeMoves = 0;
  accumulatedMoves = 0;
  if (network)
    RefreshAccumulators(*network, searchPosition, accumulators[0]);
  else
    pstSums[0] = PieceSquareSum(searchPosition);
}

inline UndoRecord SearchWorker::MakeMove(Move move) {
  CHECK_INVARIANT(madeMoves >= 0 && madeMoves < kMaxPly, "MakeMove");
  const UndoRecord undo = searchPosition.DoMove(move);
  if (network)
    pathRecords[madeMoves] = undo;  // the accumulators follow in StaticEval
  else
    pstSums[madeMoves + 1] = PackedAdd(pstSums[madeMoves], PieceSquareDelta(undo));
  madeMoves++;
  CHECK_INVARIANT(network || pstSums[madeMoves] == PieceSquareSum(searchPosition), "MakeMove");
  return undo;
}

inline void SearchWorker::UnmakeMove(const UndoRecord& undo) {
  CHECK_INVARIANT(madeMoves > 0, "UnmakeMove");
  searchPosition.UndoMove(undo);
  madeMoves--;
  if (accumulatedMoves > madeMoves) accumulatedMoves = madeMoves;
}

inline int SearchWorker::StaticEval(int alpha, int beta) {
  if (network) {
    for (; accumulatedMoves < madeMoves; accumulatedMoves++)
      UpdateAccumulators(*network, accumulators[accumulatedMoves], pathRecords[accumulatedMoves],
                         accumulators[accumulatedMoves + 1]);
    CHECK_INVARIANT(AccumulatorsMatch(*network, searchPosition, accumulators[madeMoves]),
                    "StaticEval");
    return EvaluateNetwork(*network, accumulators[madeMoves], searchPosition.sideToMove);
  }
  CHECK_INVARIANT(pstSums[madeMoves] == PieceSquareSum(searchPosition), "StaticEval");
  return Evaluate(searchPosition, alpha, beta, pawnTable, pstSums[madeMoves]);
}
