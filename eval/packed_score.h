// PackedScore: a middlegame and an endgame score in one 32-bit word worth
// middlegame * 65536 + endgame, added and subtracted as one integer. The arithmetic is 32-bit two's
// complement: a negative endgame half borrows one from the middlegame half.
#pragma once
#include "board/types.h"

typedef int32_t PackedScore;

// The 32-bit two's-complement value of a word, without relying on an out-of-range conversion.
inline int32_t AsInt32(u32 word) {
  return word < 0x80000000u ? int32_t(word) : -int32_t(~word) - 1;
}

inline PackedScore Pack(int mg, int eg) { return AsInt32(u32(mg) * 65536u + u32(eg)); }

// Sum and difference of packed words, wrapping as 32-bit words do.
inline PackedScore PackedAdd(PackedScore left, PackedScore right) {
  return AsInt32(u32(left) + u32(right));
}
inline PackedScore PackedSub(PackedScore left, PackedScore right) {
  return AsInt32(u32(left) - u32(right));
}

// Both halves come back exactly while each lies in -4096..4095.
inline int EgHalf(PackedScore score) {
  const int low = int(u32(score) & 0xFFFFu);
  return low >= 4097 ? low - 65536 : low;
}

inline int MgHalf(PackedScore score) {
  int64_t high = int64_t(score) - int64_t(u32(score) & 0xFFFFu);
  if (u32(score) & 0x1000u) high += 65536;
  if (high <= 0x10000000) return int(high / 65536);
  return int(high >> 16) - 4096;
}
