// Branching factors of the iterative deepening, read from the search statistics.
#include "tools/statistics.h"

#include "search/search_worker.h"
#include "board/output.h"

void PrintBranchingFactors() {
  for (int i = 0; i + 1 < kMaxStatDepth; i++) {
    if (statNodes[i] == 0 || statNodes[i + 1] == 0) continue;
    // A non-zero node total implies at least one iteration, but a count of 0 must not divide.
    if (statIterations[i] <= 0 || statIterations[i + 1] <= 0) continue;
    double before = double(statNodes[i]) / statIterations[i];
    double after = double(statNodes[i + 1]) / statIterations[i + 1];
    Print("BF[%d] = %lf\n", i, after / before);
  }
}
