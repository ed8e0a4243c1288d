// splitmix64: a small, well-mixed generator whose sequence depends only on its seed. It makes the
// Zobrist keys (at compile time, so every build has the same ones), the games of datagen and the
// batch order of the tuner.
#pragma once
#include <cstdint>

class SplitMix64 {
 public:
  explicit constexpr SplitMix64(uint64_t seed) : state(seed) {}

  // The next number of the sequence.
  constexpr uint64_t Next() {
    state += 0x9E3779B97F4A7C15ull;
    uint64_t mixed = state;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBull;
    return mixed ^ (mixed >> 31);
  }

 private:
  uint64_t state;
};
