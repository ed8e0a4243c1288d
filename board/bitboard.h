// Bit tables, lowest-bit extraction and the kindergarten slider attacks. Every query works on
// 32-bit halves so that it stays cheap on 32-bit processors.
#pragma once
#include "board/tipos.h"

extern const u64 (&BitCasilla)[64];       // 1 << s
extern const u64 (&NoBitCasilla)[64];     // ~(1 << s)
extern const u64 (&MascaraColumna)[8];    // the eight squares of file f
extern const u8 (&firstRankAttacks)[64][8];  // [inner occupancy][file] -> attacked files
extern const u64 (&diagonalMask)[64];     // a1-h8 diagonal through s, s included
extern const u64 (&antidiagMask)[64];     // h1-a8 diagonal through s, s included
extern const u32 (&TablaDeBruijn)[32];

// Step and empty-board ray attacks by row and square: 1 black pawn (the squares a black pawn
// attacks), 2 knight, 3 bishop, 4 rook, 5 queen, 6 king, 7 white pawn; row 0 is zero.
// Filled by InicializaTablas.
extern u64 Ataques[8][64];

// Fills TablaPST and builds Ataques; every call rebuilds both from scratch.
void InicializaTablas();

inline u32 Lo32(u64 x) { return u32(x); }
inline u32 Hi32(u64 x) { return u32(x >> 32); }

// Removes the lowest set bit and answers its square; an empty bitboard answers 63.
inline int SacaBit(u64& x) {
  u32 lo = Lo32(x);
  if (lo != 0) {
    u32 b = lo & (0u - lo);
    x ^= b;
    return int(TablaDeBruijn[(b * 0x0E89B2BEu) >> 27]);
  }
  u32 hi = Hi32(x);
  u32 b = hi & (0u - hi);
  x ^= u64(b) << 32;
  return int(TablaDeBruijn[(b * 0x0E89B2BEu) >> 27]) + 32;
}

inline u64 AtaquesFila(u64 occ, int s) {
  int shift = s & 0x18;
  u32 h = s < 32 ? Lo32(occ) : Hi32(occ);
  u32 index = (h >> (shift + 1)) & 63;
  u64 p = u64(firstRankAttacks[index][s & 7]) << shift;
  return s < 32 ? p : p << 32;
}

inline u64 AtaquesColumna(u64 occ, int s) {
  int f = s & 7;
  u32 a = (Lo32(occ) >> f) & 0x01010101u;
  u32 b = (Hi32(occ) >> f) & 0x01010101u;
  u32 index = (((a << 4) + b) * 0x10080402u) >> 26;
  u32 r = firstRankAttacks[index][7 - (s >> 3)];
  u32 d = r * 0x08040201u;
  u32 hi = ((d << 4) & 0x80808080u) >> (7 - f);
  u32 lo = (d & 0x80808080u) >> (7 - f);
  return u64(hi) << 32 | lo;
}

inline u64 AtaquesLinea(u64 occ, int s, u64 m) {
  u64 x = occ & m;
  u32 index = ((Hi32(x) + Lo32(x)) * 0x02020202u) >> 26;
  u64 r = firstRankAttacks[index][s & 7];
  return (r * 0x0101010101010101ull) & m;
}

inline u64 AtaquesDiagonal(u64 occ, int s) { return AtaquesLinea(occ, s, diagonalMask[s]); }
inline u64 AtaquesAntidiagonal(u64 occ, int s) { return AtaquesLinea(occ, s, antidiagMask[s]); }

inline int CuentaBits(u64 x) {
  int n = 0;
  while (x != 0) {
    x &= x - 1;
    ++n;
  }
  return n;
}
