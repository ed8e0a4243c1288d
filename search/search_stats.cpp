// Search statistics by iteration depth.
#include "search/search_stats.h"

#include <cstring>

void SearchStats::Clear() {
  std::memset(nodes, 0, sizeof nodes);
  std::memset(iterations, 0, sizeof iterations);
}

void SearchStats::Record(int depth, uint64_t nodeCount) {
  if (depth < 0 || depth >= kMaxStatDepth) return;
  nodes[depth] += nodeCount;
  iterations[depth]++;
}
