// The term groups of the evaluation, in the order the driver runs them. Each writes its
// opening and endgame terms (White's view) into the work area of the position.
#pragma once
#include <cstdlib>

#include "board/position.h"

// The material summary of the driver (king squares, piece counts, phase, sparseMaterial): every
// group below reads it.
void FillMaterialSummary(Position& d);

// Needs the material summary; builds the pawn bitboards that the later groups read.
void EvaluatePawns(Position& d);
// Need the pawn bitboards; add their king-zone attacks to kingAttackWeight and kingAttackerCount.
void EvaluateKnights(Position& d);
void EvaluateBishops(Position& d);
void EvaluateQueens(Position& d);
void EvaluateRooks(Position& d);
// Last: shelter of both kings and the penalty of the attack record (opening only).
void EvaluateKingSafety(Position& d);

// King and one pawn against a bare king, for the side to move.
int EvaluateKpk(const Position& d);

// King distance: the larger of the file and rank differences.
inline int Distance(int a, int b) {
  int df = std::abs((a & 7) - (b & 7));
  int dr = std::abs((a >> 3) - (b >> 3));
  return df > dr ? df : dr;
}
