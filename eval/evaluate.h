// Entry points of the static evaluation, for the side to move, with lazy exits outside
// alpha - margin .. beta + margin (a full window such as -30000, 30000 runs every group).
//
// The search hands in what it keeps beside its board: its pawn table (the pawn structures are
// read from it and written to it) and the piece-square sum of the position, which it follows
// move by move (eval/pst.h: PieceSquareSum, PieceSquareDelta). Without them (tools, tests,
// data generation) the structures are worked out each time and the sum is computed in full;
// both forms give the same value.
#pragma once
#include "board/position.h"
#include "eval/eval_scratch.h"
#include "eval/packed_score.h"

class PawnTable;

int Evaluate(const Position& pos, int alpha, int beta, PawnTable& pawnTable, PackedScore pstSum);
int Evaluate(const Position& pos, int alpha, int beta);

// The same, leaving the terms computed before the exit in a scratch area the caller owns, for
// the tools and tests that show or check them.
int EvaluateInto(const Position& pos, int alpha, int beta, PawnTable& pawnTable, PackedScore pstSum,
                 EvalScratch& scratch);
int EvaluateInto(const Position& pos, int alpha, int beta, EvalScratch& scratch);

// Material and piece-square values only, blended by phase, for the side to move.
int EvaluateMaterial(const Position& pos);
int EvaluateMaterialInto(const Position& pos, EvalScratch& scratch);
