// Moves as coordinate text, both ways, and the castling aliases.
#pragma once
#include "board/types.h"

class Position;

// Coordinate text of a move ("e2e4", "e7e8q"), in a buffer of the calling thread that its
// next call overwrites. A castling is written as the position's generator made it: the king
// taking its own rook in Chess960 mode (e1h1), the king's two-file step otherwise (e1g1).
const char* MoveText(Move move);
// The legal move of pos (its move list must be generated) that coordinate text names, or the
// null move when none does. Without a promotion letter a promotion reads as the first one of
// the list (the queen). A castling is read in both forms, the king's two-file step (e1g1) and
// the king taking its own rook (e1h1), in either mode.
Move ParseMoveText(const Position& pos, const char* text);
// The castling side that an alias names: kKingSide for O-O, 0-0, OO and 00, kQueenSide for
// O-O-O, 0-0-0, OOO and 000; -1 for any other text.
int CastlingAliasSide(const char* text);
