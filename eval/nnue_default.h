// The net file built into the program: CMake turns nets/default.nnue into a generated source
// that defines these two.
#pragma once
#include <cstddef>
#include <cstdint>

extern const uint8_t kDefaultNetData[];
extern const size_t kDefaultNetSize;
