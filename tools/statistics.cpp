// Branching factors of the iterative deepening, read from the search statistics.
#include "tools/statistics.h"

void PrintBranchingFactors(const SearchStats& stats, FILE* out) {
  for (int i = 0; i + 1 < kMaxStatDepth; i++) {
    if (stats.nodes[i] == 0 || stats.nodes[i + 1] == 0) continue;
    // A non-zero node total implies at least one iteration, but a count of 0 must not divide.
    if (stats.iterations[i] <= 0 || stats.iterations[i + 1] <= 0) continue;
    double before = double(stats.nodes[i]) / stats.iterations[i];
    double after = double(stats.nodes[i + 1]) / stats.iterations[i + 1];
    fprintf(out, "BF[%d] = %lf\n", i, after / before);
  }
}
