#include <gtest/gtest.h>

#include <random>

#include "board/bitboard.h"

namespace {

// Square-by-square walk from s in direction (df, dr), stopping at and including the first
// occupied square.
u64 Rayo(u64 occ, int s, int df, int dr) {
  u64 r = 0;
  int f = (s & 7) + df, k = (s >> 3) + dr;
  while (f >= 0 && f < 8 && k >= 0 && k < 8) {
    const int q = k * 8 + f;
    r |= u64(1) << q;
    if (occ & (u64(1) << q)) break;
    f += df;
    k += dr;
  }
  return r;
}

int BitMasBajo(u64 x) {
  for (int i = 0; i < 64; ++i)
    if (x & (u64(1) << i)) return i;
  return 63;
}

u64 Casillas(std::initializer_list<int> l) {
  u64 r = 0;
  for (int s : l) r |= u64(1) << s;
  return r;
}

TEST(Bitboard, SlidersEqualRayWalk) {
  std::mt19937_64 azar(20261220);
  for (int n = 0; n < 3000; ++n) {
    // Dense, sparse and uniform occupancies.
    u64 occ = azar();
    if (n % 3 == 1) occ &= azar();
    if (n % 3 == 2) occ &= azar() & azar();
    for (int s = 0; s < 64; ++s) {
      const u64 sin = occ & ~(u64(1) << s), con = occ | (u64(1) << s);
      const u64 fila = Rayo(occ, s, 1, 0) | Rayo(occ, s, -1, 0);
      const u64 col = Rayo(occ, s, 0, 1) | Rayo(occ, s, 0, -1);
      const u64 diag = Rayo(occ, s, 1, 1) | Rayo(occ, s, -1, -1);
      const u64 anti = Rayo(occ, s, -1, 1) | Rayo(occ, s, 1, -1);
      for (u64 o : {sin, con}) {
        ASSERT_EQ(AtaquesFila(o, s), fila) << "square " << s << " occ " << o;
        ASSERT_EQ(AtaquesColumna(o, s), col) << "square " << s << " occ " << o;
        ASSERT_EQ(AtaquesDiagonal(o, s), diag) << "square " << s << " occ " << o;
        ASSERT_EQ(AtaquesAntidiagonal(o, s), anti) << "square " << s << " occ " << o;
      }
    }
  }
}

TEST(Bitboard, FixedExamples) {
  EXPECT_EQ(AtaquesFila(0, 0), 0xFEull);
  EXPECT_EQ(AtaquesColumna(0, 0), 0x0101010101010100ull);
  EXPECT_EQ(AtaquesDiagonal(0, 0), 0x8040201008040200ull);
  EXPECT_EQ(AtaquesAntidiagonal(0, 7), Casillas({14, 21, 28, 35, 42, 49, 56}));
  EXPECT_EQ(firstRankAttacks[0][0], 0xFE);
  EXPECT_EQ(firstRankAttacks[0][7], 0x7F);
  EXPECT_EQ(firstRankAttacks[63][3], 0x14);
  EXPECT_EQ(diagonalMask[0], 0x8040201008040201ull);
  EXPECT_EQ(diagonalMask[1], 0x80402010080402ull);
  EXPECT_EQ(antidiagMask[0], 1u);
  EXPECT_EQ(antidiagMask[1], 0x102u);
  const u32 inicio[8] = {31, 0, 9, 1, 10, 20, 13, 2};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(TablaDeBruijn[i], inicio[i]);
  for (int s = 0; s < 64; ++s) {
    EXPECT_EQ(BitCasilla[s], u64(1) << s);
    EXPECT_EQ(NoBitCasilla[s], ~(u64(1) << s));
  }
  for (int f = 0; f < 8; ++f) EXPECT_EQ(MascaraColumna[f], 0x0101010101010101ull << f);
}

TEST(Bitboard, SacaBitAndCuentaBits) {
  u64 x = Casillas({5, 40});
  EXPECT_EQ(SacaBit(x), 5);
  EXPECT_EQ(SacaBit(x), 40);
  EXPECT_EQ(x, 0u);
  x = Casillas({63});
  EXPECT_EQ(SacaBit(x), 63);
  EXPECT_EQ(x, 0u);
  x = 0;
  EXPECT_EQ(SacaBit(x), 63);
  EXPECT_EQ(x, 0u);
  EXPECT_EQ(CuentaBits(0), 0);
  EXPECT_EQ(CuentaBits(~u64(0)), 64);

  std::mt19937_64 azar(7);
  for (int n = 0; n < 20000; ++n) {
    u64 y = azar();
    if (n & 1) y &= azar();
    if (n < 64) y = u64(1) << n;  // every single bit first
    int bits = 0;
    for (int i = 0; i < 64; ++i) bits += int((y >> i) & 1);
    ASSERT_EQ(CuentaBits(y), bits);
    while (y) {
      const u64 antes = y;
      const int esperado = BitMasBajo(y);
      ASSERT_EQ(SacaBit(y), esperado);
      ASSERT_EQ(y, antes & (antes - 1));
    }
  }
}

TEST(Bitboard, AttackTableRows) {
  InicializaTablas();
  for (int s = 0; s < 8; ++s) EXPECT_EQ(Ataques[peon][s], 0u) << s;
  for (int s = 56; s < 64; ++s) EXPECT_EQ(Ataques[7][s], 0u) << s;
  EXPECT_EQ(Ataques[caballo][0], Casillas({17, 10}));
  EXPECT_EQ(Ataques[rey][0], Casillas({8, 1, 9}));
  EXPECT_EQ(Ataques[peon][28], Casillas({19, 21}));  // black pawn on e4 attacks d3, f3
  EXPECT_EQ(Ataques[7][28], Casillas({35, 37}));     // white pawn on e4 attacks d5, f5
  EXPECT_EQ(Ataques[peon][32], Casillas({25}));      // a-file: one side only
  EXPECT_EQ(Ataques[7][39], Casillas({46}));         // h-file: one side only
  for (int s = 0; s < 64; ++s) {
    EXPECT_EQ(Ataques[0][s], 0u);
    EXPECT_EQ(Ataques[alfil][s], AtaquesDiagonal(0, s) | AtaquesAntidiagonal(0, s));
    EXPECT_EQ(Ataques[torre][s], AtaquesFila(0, s) | AtaquesColumna(0, s));
    EXPECT_EQ(Ataques[dama][s], Ataques[alfil][s] | Ataques[torre][s]);
    u64 caballo_ = 0, rey_ = 0;
    for (int q = 0; q < 64; ++q) {
      const int df = (q & 7) - (s & 7), dr = (q >> 3) - (s >> 3);
      const int a = df * df + dr * dr;
      if (a == 5) caballo_ |= u64(1) << q;
      if (a == 1 || a == 2) rey_ |= u64(1) << q;
    }
    EXPECT_EQ(Ataques[caballo][s], caballo_) << s;
    EXPECT_EQ(Ataques[rey][s], rey_) << s;
  }
}

TEST(Bitboard, RebuildingTablesGivesTheSameContents) {
  InicializaTablas();
  u64 copia[8][64];
  for (int t = 0; t < 8; ++t)
    for (int s = 0; s < 64; ++s) copia[t][s] = Ataques[t][s];
  InicializaTablas();
  for (int t = 0; t < 8; ++t)
    for (int s = 0; s < 64; ++s) ASSERT_EQ(Ataques[t][s], copia[t][s]);
}

}  // namespace
