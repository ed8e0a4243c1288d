#include "board/zobrist.h"

#include "board/random.h"

namespace {

struct ZobristTable {
  u64 keys[kZobristSize];
};

// Fixed, well mixed and computed at compile time, so every build has the same keys.
constexpr ZobristTable BuildZobristTable() {
  ZobristTable table{};
  SplitMix64 random(0x5155524F56494E31ull);
  for (int i = 0; i < kZobristSize; ++i) table.keys[i] = random.Next();
  return table;
}

constexpr ZobristTable kZobristTable = BuildZobristTable();

}  // namespace

const u64 (&kZobristKeys)[kZobristSize] = kZobristTable.keys;
