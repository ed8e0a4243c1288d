#include "board/zobrist.h"

namespace {

struct ZobristTable {
  u64 v[kZobristSize];
};

// splitmix64: fixed, well mixed and computed at compile time, so every build has the same keys.
constexpr ZobristTable BuildZobristTable() {
  ZobristTable t{};
  u64 state = 0x5155524F56494E31ull;
  for (int i = 0; i < kZobristSize; ++i) {
    state += 0x9E3779B97F4A7C15ull;
    u64 z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    t.v[i] = z ^ (z >> 31);
  }
  return t;
}

constexpr ZobristTable kZobristTable = BuildZobristTable();

}  // namespace

const u64 (&kZobristKeys)[kZobristSize] = kZobristTable.v;
