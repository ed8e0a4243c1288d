// Make and unmake on a search worker's board with the evaluation's running sum: the
// piece-square sum of each position on the path, from the one before and the move's undo
// record. Perft and the legality tests use the board's own DoMove and UndoMove, without it.
#pragma once
#include "board/invariants.h"
#include "eval/evaluate.h"
#include "eval/pst.h"
#include "search/search_worker.h"

inline void SearchWorker::StartPathSums() {
  madeMoves = 0;
  pstSums[0] = PieceSquareSum(searchPosition);
}

inline UndoRecord SearchWorker::MakeMove(Move move) {
  CHECK_INVARIANT(madeMoves >= 0 && madeMoves < kMaxPly, "MakeMove");
  const UndoRecord undo = searchPosition.DoMove(move);
  pstSums[madeMoves + 1] = PackedAdd(pstSums[madeMoves], PieceSquareDelta(undo));
  madeMoves++;
  CHECK_INVARIANT(pstSums[madeMoves] == PieceSquareSum(searchPosition), "MakeMove");
  return undo;
}

inline void SearchWorker::UnmakeMove(const UndoRecord& undo) {
  CHECK_INVARIANT(madeMoves > 0, "UnmakeMove");
  searchPosition.UndoMove(undo);
  madeMoves--;
}

inline int SearchWorker::StaticEval(int alpha, int beta) {
  CHECK_INVARIANT(pstSums[madeMoves] == PieceSquareSum(searchPosition), "StaticEval");
  return Evaluate(searchPosition, alpha, beta, pawnTable, pstSums[madeMoves]);
}
