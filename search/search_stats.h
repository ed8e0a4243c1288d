// Search statistics of an engine, indexed by iteration depth: the node count summed over every
// completed iteration of that depth, and how many such iterations ended (the bench prints the
// branching factors from them).
#pragma once
#include <cstdint>

#include "search/search_limits.h"

enum { kMaxStatDepth = kMaxPly + 1 };  // iteration depths 0 to kMaxPly

struct SearchStats {
  uint64_t nodes[kMaxStatDepth] = {};
  int32_t iterations[kMaxStatDepth] = {};

  // Zeroes both.
  void Clear();
  // Counts one iteration of depth that ended with nodes searched so far.
  void Record(int depth, uint64_t nodeCount);
};
