// Keys of the position key: pieces by square, en-passant square, castling bits, side to move.
#pragma once
#include "board/tipos.h"

enum {
  kZobristEnPasant = 1024,  // + en_pasant (0 = none)
  kZobristEnroque = 1090,   // + enroque
  kZobristTurno = 1100,     // + colour to move
  kZobristTamano = 1500
};

extern const u64 (&Zobrist)[kZobristTamano];

inline int IndiceZobrist(int sq, int tipo, int color) { return (sq * 8 + tipo) * 2 + color; }
