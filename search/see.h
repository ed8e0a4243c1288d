// Static exchange evaluation of a move on its destination square.
#pragma once
#include "board/position.h"

// Piece values of the exchanges and of the ordering, by piece type.
extern const int kPieceValue[8];

// Whether the exchange that move starts on its destination gains the side to move at least
// threshold centipawns, both sides recapturing with their least valuable piece first and
// each free to stop. Works for quiet moves too (what the moved piece risks there).
bool ExchangeAtLeast(const Position& pos, Move move, int threshold);
