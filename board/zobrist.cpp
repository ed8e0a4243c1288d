#include "board/zobrist.h"

namespace {

struct CTablaZobrist {
  u64 v[kZobristTamano];
};

// splitmix64: fixed, well mixed and computed at compile time, so every build has the same keys.
constexpr CTablaZobrist GeneraZobrist() {
  CTablaZobrist t{};
  u64 estado = 0x5155524F56494E31ull;
  for (int i = 0; i < kZobristTamano; ++i) {
    estado += 0x9E3779B97F4A7C15ull;
    u64 z = estado;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    t.v[i] = z ^ (z >> 31);
  }
  return t;
}

constexpr CTablaZobrist kZobrist = GeneraZobrist();

}  // namespace

const u64 (&Zobrist)[kZobristTamano] = kZobrist.v;
