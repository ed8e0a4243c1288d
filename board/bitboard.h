// Bit tables, lowest-bit extraction and the kindergarten slider attacks. Every query works on
// 32-bit halves so that it stays cheap on 32-bit processors.
#pragma once
#include <cstdint>

#include "board/types.h"

// The constant bit tables, built at compile time and visible to every caller so that an
// access is a single load from a known address.
struct BitTables {
  u64 bit[64];
  u64 noBit[64];
  u64 file[8];
  u8 firstRank[64][8];
  u64 diagonal[64];
  u64 antidiagonal[64];
  u32 deBruijn[32];
  u64 aFileAttacks[64][8];  // [inner occupancy of file a][rank] -> attacked squares of file a
};

// Rook attacks along one rank: occupancy bit k stands for file k + 1; the edge files are
// always reached when nothing stands between.
constexpr u8 FirstRankAttack(int occ, int f) {
  int blockers = (occ << 1) | 0x81;
  int r = 0;
  for (int g = f + 1; g < 8; ++g) {
    r |= 1 << g;
    if (blockers & (1 << g)) break;
  }
  for (int g = f - 1; g >= 0; --g) {
    r |= 1 << g;
    if (blockers & (1 << g)) break;
  }
  return u8(r);
}

constexpr BitTables BuildBitTables() {
  BitTables t{};
  for (int s = 0; s < 64; ++s) {
    t.bit[s] = u64(1) << s;
    t.noBit[s] = ~t.bit[s];
  }
  for (int f = 0; f < 8; ++f) t.file[f] = 0x0101010101010101ull << f;
  for (int o = 0; o < 64; ++o)
    for (int f = 0; f < 8; ++f) t.firstRank[o][f] = FirstRankAttack(o, f);
  for (int s = 0; s < 64; ++s) {
    for (int q = 0; q < 64; ++q) {
      if ((q & 7) - (q >> 3) == (s & 7) - (s >> 3)) t.diagonal[s] |= u64(1) << q;
      if ((q & 7) + (q >> 3) == (s & 7) + (s >> 3)) t.antidiagonal[s] |= u64(1) << q;
    }
  }
  for (int i = 0; i < 32; ++i) t.deBruijn[((u32(1) << i) * 0x0E89B2BEu) >> 27] = u32(i);
  for (int o = 0; o < 64; ++o)
    for (int r = 0; r < 8; ++r) {
      const int ranks = FirstRankAttack(o, r);  // the same walk along the file: bit g = rank g
      for (int g = 0; g < 8; ++g)
        if (ranks & (1 << g)) t.aFileAttacks[o][r] |= u64(1) << (8 * g);
    }
  return t;
}

alignas(64) inline constexpr BitTables kBitTables = BuildBitTables();

inline constexpr const u64 (&kSquareBit)[64] = kBitTables.bit;       // 1 << s
inline constexpr const u64 (&kNotSquareBit)[64] = kBitTables.noBit;  // ~(1 << s)
inline constexpr const u64 (&kFileMask)[8] = kBitTables.file;        // the eight squares of file f
constexpr u64 kFileA = kBitTables.file[0];
constexpr u64 kFileH = kBitTables.file[7];

// The squares the pawns `pawns` of colour `color` attack.
inline u64 PawnAttackSet(int color, u64 pawns) {
  if (color == kWhite) return ((pawns & ~kFileA) << 7) | ((pawns & ~kFileH) << 9);
  return ((pawns & ~kFileA) >> 9) | ((pawns & ~kFileH) >> 7);
}
inline constexpr const u8 (&firstRankAttacks)[64][8] =
    kBitTables.firstRank;  // [inner occupancy][file] -> attacked files
inline constexpr const u64 (&diagonalMask)[64] =
    kBitTables.diagonal;  // a1-h8 diagonal through s, s included
inline constexpr const u64 (&antidiagMask)[64] =
    kBitTables.antidiagonal;  // h1-a8 diagonal through s, s included
inline constexpr const u32 (&kDeBruijnTable)[32] = kBitTables.deBruijn;

// Step and empty-board ray attacks by row and square: the rows of the piece types knight to
// king, and the squares a pawn attacks in row kBlackPawnAttackRow (1) for a black pawn and
// kWhitePawnAttackRow (7) for a white one; row 0 is zero. PawnAttacks (board/attacks.h) reads
// the pawn rows. Zero-initialized storage, filled once by InitAttackTables, which the start-up
// routine calls.
enum { kBlackPawnAttackRow = kPawn, kWhitePawnAttackRow = 7 };
extern u64 pseudoAttacks[8][64];

// Builds pseudoAttacks; every call rebuilds it from scratch.
void InitAttackTables();

inline u32 Lo32(u64 x) { return u32(x); }
inline u32 Hi32(u64 x) { return u32(x >> 32); }

// Removes the lowest set bit and answers its square; an empty bitboard answers 63. The
// compilers' bit scan gives the same squares as the De Bruijn lookup of the portable form.
inline int PopLsb(u64& x) {
#if defined(__GNUC__)
  if (x == 0) return 63;
  const int s = __builtin_ctzll(x);
  x &= x - 1;
  return s;
#else
  u32 lo = Lo32(x);
  if (lo != 0) {
    u32 b = lo & (0u - lo);
    x ^= b;
    return int(kDeBruijnTable[(b * 0x0E89B2BEu) >> 27]);
  }
  u32 hi = Hi32(x);
  u32 b = hi & (0u - hi);
  x ^= u64(b) << 32;
  return int(kDeBruijnTable[(b * 0x0E89B2BEu) >> 27]) + 32;
#endif
}

inline u64 RankAttacks(u64 occ, int s) {
  int shift = s & 0x18;
  u32 h = s < 32 ? Lo32(occ) : Hi32(occ);
  u32 index = (h >> (shift + 1)) & 63;
  u64 p = u64(firstRankAttacks[index][s & 7]) << shift;
  return s < 32 ? p : p << 32;
}

inline u64 FileAttacks(u64 occ, int s) {
#if UINTPTR_MAX > 0xFFFFFFFFu
  // With 64-bit words: the file moved to file a, its ranks 2..7 gathered by one product into
  // the six top bits (every other partial product lands on a distinct bit, so none carries).
  const int f = s & 7;
  const u64 a = (occ >> f) & 0x0101010101010101ull;
  const u32 index = u32((a * 0x0004081020408000ull) >> 58);
  return kBitTables.aFileAttacks[index][s >> 3] << f;
#else
  int f = s & 7;
  u32 a = (Lo32(occ) >> f) & 0x01010101u;
  u32 b = (Hi32(occ) >> f) & 0x01010101u;
  u32 index = (((a << 4) + b) * 0x10080402u) >> 26;
  u32 r = firstRankAttacks[index][7 - (s >> 3)];
  u32 d = r * 0x08040201u;
  u32 hi = ((d << 4) & 0x80808080u) >> (7 - f);
  u32 lo = (d & 0x80808080u) >> (7 - f);
  return u64(hi) << 32 | lo;
#endif
}

inline u64 LineAttacks(u64 occ, int s, u64 m) {
  u64 x = occ & m;
#if UINTPTR_MAX > 0xFFFFFFFFu
  // The line holds one square per file: one product gathers files b..g into the top bits.
  u32 index = u32((x * 0x0202020202020202ull) >> 58);
#else
  u32 index = ((Hi32(x) + Lo32(x)) * 0x02020202u) >> 26;
#endif
  u64 r = firstRankAttacks[index][s & 7];
  return (r * 0x0101010101010101ull) & m;
}

inline u64 DiagonalAttacks(u64 occ, int s) { return LineAttacks(occ, s, diagonalMask[s]); }
inline u64 AntiDiagonalAttacks(u64 occ, int s) { return LineAttacks(occ, s, antidiagMask[s]); }

// Set bits. The loop costs one step per set bit, which beats any fixed-cost count on the
// sparse sets the engine counts; a processor with a population-count instruction uses it.
inline int PopCount(u64 x) {
#if defined(__POPCNT__)
  return __builtin_popcountll(x);
#else
  int n = 0;
  while (x != 0) {
    x &= x - 1;
    ++n;
  }
  return n;
#endif
}

// Set bits of a set that often holds many, such as a piece's attacks: a fixed number of
// steps by halving sums, in 64-bit words where the processor has them.
inline int PopCountDense(u64 x) {
#if defined(__POPCNT__)
  return __builtin_popcountll(x);
#elif UINTPTR_MAX > 0xFFFFFFFFu
  x = x - ((x >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return int((x * 0x0101010101010101ull) >> 56);
#else
  u32 lo = Lo32(x), hi = Hi32(x);
  lo = lo - ((lo >> 1) & 0x55555555u);
  hi = hi - ((hi >> 1) & 0x55555555u);
  lo = (lo & 0x33333333u) + ((lo >> 2) & 0x33333333u);
  hi = (hi & 0x33333333u) + ((hi >> 2) & 0x33333333u);
  lo = ((lo + (lo >> 4)) & 0x0F0F0F0Fu) + ((hi + (hi >> 4)) & 0x0F0F0F0Fu);
  return int((lo * 0x01010101u) >> 24);
#endif
}
