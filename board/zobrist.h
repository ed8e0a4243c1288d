// Keys of the position key: pieces by square, en-passant square, castling bits, side to move.
#pragma once
#include "board/types.h"

enum {
  kZobristEnPassant = 1024,  // + epSquare (0 = none)
  kZobristCastling = 1090,   // + castling
  kZobristSide = 1100,       // + colour to move
  kZobristSize = 1500
};

extern const u64 (&kZobristKeys)[kZobristSize];

inline int ZobristIndex(int sq, int pieceType, int color) {
  return (sq * 8 + pieceType) * 2 + color;
}
