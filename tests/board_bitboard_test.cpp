#include <gtest/gtest.h>

#include <random>

#include "board/attacks.h"
#include "board/bitboard.h"

namespace {

// Square-by-square walk from s in direction (df, dr), stopping at and including the first
// occupied square.
u64 Ray(u64 occ, int s, int df, int dr) {
  u64 r = 0;
  // File and rank are stepped separately so that a ray ends at the board edge instead of wrapping
  // from h1 (7) to a2 (8). The walk starts one step away, so s itself is not in the result.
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

int LowestBit(u64 x) {
  for (int i = 0; i < 64; ++i)
    if (x & (u64(1) << i)) return i;
  return 63;
}

u64 Squares(std::initializer_list<int> l) {
  u64 r = 0;
  for (int s : l) r |= u64(1) << s;
  return r;
}

TEST(Bitboard, SlidersEqualRayWalk) {
  std::mt19937_64 rng(20261220);
  for (int n = 0; n < 3000; ++n) {
    // Dense, sparse and uniform occupancies.
    u64 occ = rng();
    if (n % 3 == 1) occ &= rng();
    if (n % 3 == 2) occ &= rng() & rng();
    for (int s = 0; s < 64; ++s) {
      // The slider's own square must not affect its attacks, so both variants are held to the same
      // four expected sets.
      const u64 without = occ & ~(u64(1) << s), with = occ | (u64(1) << s);
      const u64 rank = Ray(occ, s, 1, 0) | Ray(occ, s, -1, 0);
      const u64 col = Ray(occ, s, 0, 1) | Ray(occ, s, 0, -1);
      const u64 diag = Ray(occ, s, 1, 1) | Ray(occ, s, -1, -1);
      const u64 anti = Ray(occ, s, -1, 1) | Ray(occ, s, 1, -1);
      for (u64 o : {without, with}) {
        ASSERT_EQ(RankAttacks(o, s), rank) << "square " << s << " occ " << o;
        ASSERT_EQ(FileAttacks(o, s), col) << "square " << s << " occ " << o;
        ASSERT_EQ(DiagonalAttacks(o, s), diag) << "square " << s << " occ " << o;
        ASSERT_EQ(AntiDiagonalAttacks(o, s), anti) << "square " << s << " occ " << o;
      }
    }
  }
}

TEST(Bitboard, FixedExamples) {
  EXPECT_EQ(RankAttacks(0, 0), 0xFEull);
  EXPECT_EQ(FileAttacks(0, 0), 0x0101010101010100ull);
  EXPECT_EQ(DiagonalAttacks(0, 0), 0x8040201008040200ull);
  EXPECT_EQ(AntiDiagonalAttacks(0, 7), Squares({14, 21, 28, 35, 42, 49, 56}));
  EXPECT_EQ(firstRankAttacks[0][0], 0xFE);
  EXPECT_EQ(firstRankAttacks[0][7], 0x7F);
  // With index 63 both neighbours of file 3 are occupied, which leaves only bits 2 and 4: 0x04 +
  // 0x10 = 0x14.
  EXPECT_EQ(firstRankAttacks[63][3], 0x14);
  // Unlike the attack sets, the masks contain their own square: the lowest byte is 0x01 here but
  // 0x00 for DiagonalAttacks(0, 0).
  EXPECT_EQ(diagonalMask[0], 0x8040201008040201ull);
  EXPECT_EQ(diagonalMask[1], 0x80402010080402ull);
  EXPECT_EQ(antidiagMask[0], 1u);
  EXPECT_EQ(antidiagMask[1], 0x102u);
  const u32 start[8] = {31, 0, 9, 1, 10, 20, 13, 2};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(kDeBruijnTable[i], start[i]);
  for (int s = 0; s < 64; ++s) {
    EXPECT_EQ(kSquareBit[s], u64(1) << s);
    EXPECT_EQ(kNotSquareBit[s], ~(u64(1) << s));
  }
  for (int f = 0; f < 8; ++f) EXPECT_EQ(kFileMask[f], 0x0101010101010101ull << f);
}

TEST(Bitboard, PopBitAndCountBits) {
  u64 x = Squares({5, 40});
  EXPECT_EQ(PopLsb(x), 5);
  EXPECT_EQ(PopLsb(x), 40);
  EXPECT_EQ(x, 0u);
  x = Squares({63});
  EXPECT_EQ(PopLsb(x), 63);
  EXPECT_EQ(x, 0u);
  x = 0;
  // An empty word gives 63, just like a lone bit 63, so a caller has to test for zero before
  // popping, as the loop below does.
  EXPECT_EQ(PopLsb(x), 63);
  EXPECT_EQ(x, 0u);
  EXPECT_EQ(PopCount(0), 0);
  EXPECT_EQ(PopCount(~u64(0)), 64);

  std::mt19937_64 rng(7);
  for (int n = 0; n < 20000; ++n) {
    u64 y = rng();
    if (n & 1) y &= rng();
    if (n < 64) y = u64(1) << n;  // every single bit first
    int bits = 0;
    for (int i = 0; i < 64; ++i) bits += int((y >> i) & 1);
    ASSERT_EQ(PopCount(y), bits);
    while (y) {
      const u64 before = y;
      const int expected = LowestBit(y);
      ASSERT_EQ(PopLsb(y), expected);
      // Clears just the lowest set bit, for example 12 & 11 = 8.
      ASSERT_EQ(y, before & (before - 1));
    }
  }
}

// As the test binary's start-up filled them.
TEST(Bitboard, AttackTableRows) {
  for (int s = 0; s < 8; ++s) EXPECT_EQ(PawnAttacks(kBlack, s), 0u) << s;
  for (int s = 56; s < 64; ++s) EXPECT_EQ(PawnAttacks(kWhite, s), 0u) << s;
  EXPECT_EQ(pseudoAttacks[kKnight][0], Squares({17, 10}));
  EXPECT_EQ(pseudoAttacks[kKing][0], Squares({8, 1, 9}));
  EXPECT_EQ(PawnAttacks(kBlack, 28), Squares({19, 21}));  // black pawn on e4 attacks d3, f3
  EXPECT_EQ(PawnAttacks(kWhite, 28), Squares({35, 37}));  // white pawn on e4 attacks d5, f5
  EXPECT_EQ(PawnAttacks(kBlack, 32), Squares({25}));      // a-file: one side only
  EXPECT_EQ(PawnAttacks(kWhite, 39), Squares({46}));      // h-file: one side only
  for (int s = 0; s < 64; ++s) {
    EXPECT_EQ(pseudoAttacks[0][s], 0u);
    EXPECT_EQ(pseudoAttacks[kBishop][s], DiagonalAttacks(0, s) | AntiDiagonalAttacks(0, s));
    EXPECT_EQ(pseudoAttacks[kRook][s], RankAttacks(0, s) | FileAttacks(0, s));
    EXPECT_EQ(pseudoAttacks[kQueen][s], pseudoAttacks[kBishop][s] | pseudoAttacks[kRook][s]);
    u64 knightTargets = 0, kingTargets = 0;
    for (int q = 0; q < 64; ++q) {
      const int df = (q & 7) - (s & 7), dr = (q >> 3) - (s >> 3);
      const int a = df * df + dr * dr;
      if (a == 5) knightTargets |= u64(1) << q;
      if (a == 1 || a == 2) kingTargets |= u64(1) << q;
    }
    EXPECT_EQ(pseudoAttacks[kKnight][s], knightTargets) << s;
    EXPECT_EQ(pseudoAttacks[kKing][s], kingTargets) << s;
  }
}

TEST(Bitboard, RebuildingTablesGivesTheSameContents) {
  u64 copy[8][64];
  for (int t = 0; t < 8; ++t)
    for (int s = 0; s < 64; ++s) copy[t][s] = pseudoAttacks[t][s];
  InitAttackTables();
  for (int t = 0; t < 8; ++t)
    for (int s = 0; s < 64; ++s) ASSERT_EQ(pseudoAttacks[t][s], copy[t][s]);
}

}  // namespace
