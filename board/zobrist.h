// Keys of the position key: pieces by square, en-passant square, castling bits, side to move,
// and the rook files of Chess960 rights.
#pragma once
#include "board/types.h"

enum {
  kZobristEnPassant = 1024,     // + epSquare (0 = none)
  kZobristCastling = 1090,      // + castling
  kZobristSide = 1100,          // + colour to move
  kZobristCastlingFile = 1200,  // + right * 8 + file of a right's rook off its corner
  kZobristSize = 1500
};

extern const u64 (&kZobristKeys)[kZobristSize];

inline int ZobristIndex(int sq, int pieceType, int color) {
  return (sq * 8 + pieceType) * 2 + color;
}
