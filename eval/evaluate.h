// Entry points of the static evaluation that leave the terms in a scratch area the caller owns,
// for the tools and tests that show or check them. The search calls Position::Evaluate and
// Position::EvaluateMaterial, which keep their scratch on the stack.
#pragma once
#include "board/position.h"
#include "eval/eval_scratch.h"

// The evaluation for the side to move, with lazy exits outside alpha - margin .. beta + margin
// (a full window such as -30000, 30000 runs every group). The terms computed before the exit
// are left in scratch.
int EvaluateInto(const Position& pos, int alpha, int beta, EvalScratch& scratch);

// Material and piece-square values only, blended by phase, for the side to move.
int EvaluateMaterialInto(const Position& pos, EvalScratch& scratch);
