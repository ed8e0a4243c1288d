// The term groups of the evaluation, in the order the driver runs them. Each reads the
// position and writes its middlegame and endgame terms (White's view) into the scratch area.
#pragma once
#include <cstdlib>

#include "board/position.h"
#include "eval/eval_scratch.h"

// The material summary of the driver (king squares, piece counts, phase, sparseMaterial): every
// group below reads it.
void FillMaterialSummary(const Position& pos, EvalScratch& scratch);

// Needs the material summary; builds the pawn bitboards that the later groups read.
void EvaluatePawns(const Position& pos, EvalScratch& scratch);
// Need the pawn bitboards; add their king-zone attacks to kingAttackWeight and kingAttackerCount.
void EvaluateKnights(const Position& pos, EvalScratch& scratch);
void EvaluateBishops(const Position& pos, EvalScratch& scratch);
void EvaluateQueens(const Position& pos, EvalScratch& scratch);
void EvaluateRooks(const Position& pos, EvalScratch& scratch);
// Last: shelter of both kings and the penalty of the attack record (middlegame only).
void EvaluateKingSafety(const Position& pos, EvalScratch& scratch);

// King and one pawn against a bare king, for the side to move.
int EvaluateKpk(const Position& pos);

// King distance: the larger of the file and rank differences.
inline int Distance(int from, int to) {
  const int fileDistance = std::abs((from & 7) - (to & 7));
  const int rankDistance = std::abs((from >> 3) - (to >> 3));
  return fileDistance > rankDistance ? fileDistance : rankDistance;
}
