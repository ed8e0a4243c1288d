// Static exchange evaluation of a move on its destination square.
#pragma once
#include "board/position.h"
#include "eval/values.h"

// The material a move takes at once: its victim, and a promotion's gain over the pawn.
inline int MaterialGain(Move move) {
  const int promotion = move.fields.promotion;
  return kPieceValue[move.fields.captured] +
         (promotion != 0 ? kPieceValue[promotion] - kPieceValue[kPawn] : 0);
}

// Whether the exchange that move starts on its destination gains the side to move at least
// threshold centipawns, both sides recapturing with their least valuable piece first and
// each free to stop. Works for quiet moves too (what the moved piece risks there).
bool ExchangeAtLeast(const Position& pos, Move move, int threshold);
