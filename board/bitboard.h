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
constexpr u8 FirstRankAttack(int occ, int file) {
  int blockers = (occ << 1) | 0x81;
  int attacks = 0;
  for (int g = file + 1; g < 8; ++g) {
    attacks |= 1 << g;
    if (blockers & (1 << g)) break;
  }
  for (int g = file - 1; g >= 0; --g) {
    attacks |= 1 << g;
    if (blockers & (1 << g)) break;
  }
  return u8(attacks);
}

constexpr BitTables BuildBitTables() {
  BitTables table{};
  for (int s = 0; s < 64; ++s) {
    table.bit[s] = u64(1) << s;
    table.noBit[s] = ~table.bit[s];
  }
  for (int f = 0; f < 8; ++f) table.file[f] = 0x0101010101010101ull << f;
  for (int o = 0; o < 64; ++o)
    for (int f = 0; f < 8; ++f) table.firstRank[o][f] = FirstRankAttack(o, f);
  for (int s = 0; s < 64; ++s) {
    for (int q = 0; q < 64; ++q) {
      if ((q & 7) - (q >> 3) == (s & 7) - (s >> 3)) table.diagonal[s] |= u64(1) << q;
      if ((q & 7) + (q >> 3) == (s & 7) + (s >> 3)) table.antidiagonal[s] |= u64(1) << q;
    }
  }
  for (int i = 0; i < 32; ++i) table.deBruijn[((u32(1) << i) * 0x0E89B2BEu) >> 27] = u32(i);
  for (int o = 0; o < 64; ++o)
    for (int r = 0; r < 8; ++r) {
      const int ranks = FirstRankAttack(o, r);  // the same walk along the file: bit g = rank g
      for (int g = 0; g < 8; ++g)
        if (ranks & (1 << g)) table.aFileAttacks[o][r] |= u64(1) << (8 * g);
    }
  return table;
}

alignas(64) inline constexpr BitTables kBitTables = BuildBitTables();

inline constexpr const u64 (&kSquareBit)[64] = kBitTables.bit;       // 1 << sq
inline constexpr const u64 (&kNotSquareBit)[64] = kBitTables.noBit;  // ~(1 << sq)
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
    kBitTables.diagonal;  // a1-h8 diagonal through sq, sq included
inline constexpr const u64 (&antidiagMask)[64] =
    kBitTables.antidiagonal;  // h1-a8 diagonal through sq, sq included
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

inline u32 Lo32(u64 bits) { return u32(bits); }
inline u32 Hi32(u64 bits) { return u32(bits >> 32); }

// Removes the lowest set bit and answers its square; an empty bitboard answers 63. The
// compilers' bit scan gives the same squares as the De Bruijn lookup of the portable form.
inline int PopLsb(u64& bits) {
#if defined(__GNUC__)
  if (bits == 0) return 63;
  const int sq = __builtin_ctzll(bits);
  bits &= bits - 1;
  return sq;
#else
  u32 lo = Lo32(bits);
  if (lo != 0) {
    u32 lowest = lo & (0u - lo);
    bits ^= lowest;
    return int(kDeBruijnTable[(lowest * 0x0E89B2BEu) >> 27]);
  }
  u32 hi = Hi32(bits);
  u32 lowest = hi & (0u - hi);
  bits ^= u64(lowest) << 32;
  return int(kDeBruijnTable[(lowest * 0x0E89B2BEu) >> 27]) + 32;
#endif
}

inline u64 RankAttacks(u64 occ, int sq) {
  int shift = sq & 0x18;
  u32 half = sq < 32 ? Lo32(occ) : Hi32(occ);
  u32 index = (half >> (shift + 1)) & 63;
  u64 attacks = u64(firstRankAttacks[index][sq & 7]) << shift;
  return sq < 32 ? attacks : attacks << 32;
}

inline u64 FileAttacks(u64 occ, int sq) {
#if UINTPTR_MAX > 0xFFFFFFFFu
  // With 64-bit words: the file moved to file a, its ranks 2..7 gathered by one product into
  // the six top bits (every other partial product lands on a distinct bit, so none carries).
  const int file = sq & 7;
  const u64 fileBits = (occ >> file) & 0x0101010101010101ull;
  const u32 index = u32((fileBits * 0x0004081020408000ull) >> 58);
  return kBitTables.aFileAttacks[index][sq >> 3] << file;
#else
  int file = sq & 7;
  u32 lowBits = (Lo32(occ) >> file) & 0x01010101u;
  u32 highBits = (Hi32(occ) >> file) & 0x01010101u;
  u32 index = (((lowBits << 4) + highBits) * 0x10080402u) >> 26;
  u32 rankAttacks = firstRankAttacks[index][7 - (sq >> 3)];
  u32 spread = rankAttacks * 0x08040201u;
  u32 hi = ((spread << 4) & 0x80808080u) >> (7 - file);
  u32 lo = (spread & 0x80808080u) >> (7 - file);
  return u64(hi) << 32 | lo;
#endif
}

inline u64 LineAttacks(u64 occ, int sq, u64 mask) {
  u64 bits = occ & mask;
#if UINTPTR_MAX > 0xFFFFFFFFu
  // The line holds one square per file: one product gathers files b..g into the top bits.
  u32 index = u32((bits * 0x0202020202020202ull) >> 58);
#else
  u32 index = ((Hi32(bits) + Lo32(bits)) * 0x02020202u) >> 26;
#endif
  u64 rankAttacks = firstRankAttacks[index][sq & 7];
  return (rankAttacks * 0x0101010101010101ull) & mask;
}

inline u64 DiagonalAttacks(u64 occ, int sq) { return LineAttacks(occ, sq, diagonalMask[sq]); }
inline u64 AntiDiagonalAttacks(u64 occ, int sq) { return LineAttacks(occ, sq, antidiagMask[sq]); }

// Set bits. The loop costs one step per set bit, which beats any fixed-cost count on the
// sparse sets the engine counts; a processor with a population-count instruction uses it.
inline int PopCount(u64 bits) {
#if defined(__POPCNT__)
  return __builtin_popcountll(bits);
#else
  int count = 0;
  while (bits != 0) {
    bits &= bits - 1;
    ++count;
  }
  return count;
#endif
}

// Set bits of a set that often holds many, such as a piece's attacks: a fixed number of
// steps by halving sums, in 64-bit words where the processor has them.
inline int PopCountDense(u64 bits) {
#if defined(__POPCNT__)
  return __builtin_popcountll(bits);
#elif UINTPTR_MAX > 0xFFFFFFFFu
  bits = bits - ((bits >> 1) & 0x5555555555555555ull);
  bits = (bits & 0x3333333333333333ull) + ((bits >> 2) & 0x3333333333333333ull);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return int((bits * 0x0101010101010101ull) >> 56);
#else
  u32 lo = Lo32(bits), hi = Hi32(bits);
  lo = lo - ((lo >> 1) & 0x55555555u);
  hi = hi - ((hi >> 1) & 0x55555555u);
  lo = (lo & 0x33333333u) + ((lo >> 2) & 0x33333333u);
  hi = (hi & 0x33333333u) + ((hi >> 2) & 0x33333333u);
  lo = ((lo + (lo >> 4)) & 0x0F0F0F0Fu) + ((hi + (hi >> 4)) & 0x0F0F0F0Fu);
  return int((lo * 0x01010101u) >> 24);
#endif
}
