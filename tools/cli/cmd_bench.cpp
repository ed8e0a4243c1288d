// bench [DEPTH] [HASH_MB] [THREADS]: fixed-depth search of the built-in positions. The node total
// on the "Nodes searched" line is the engine's signature.
#include <cinttypes>
#include <cstdio>

#include "search/bench.h"
#include "search/engine.h"
#include "tools/cli/commands.h"
#include "tools/statistics.h"

int CmdBench(int argc, char** argv) {
  int searchDepth = kBenchDepth, hashMb = kBenchHashMb, threads = 1;
  if (!ParseBenchArguments(argc, argv, "quorvin-tools bench", searchDepth, hashMb, threads))
    return 2;

  uint64_t nodesPerPosition[kBenchPositionCount];
  Engine engine;
  BenchResult result = Bench(engine, searchDepth, hashMb, nodesPerPosition, threads);
  if (result.hashMb != hashMb)
    fprintf(stderr,
            "quorvin-tools bench: only %d MB could be allocated for the table, not %d; "
            "the node count is not comparable\n",
            result.hashMb, hashMb);

  if (threads > 1)
    printf("Depth %d, table %d MB, %d threads\n", searchDepth, result.hashMb, threads);
  else
    printf("Depth %d, table %d MB\n", searchDepth, result.hashMb);
  for (int i = 0; i < kBenchPositionCount; i++)
    printf("Position %2d/%d: %12" PRIu64 " nodes  %s\n", i + 1, kBenchPositionCount,
           nodesPerPosition[i], kBenchPositions[i]);
  PrintBranchingFactors(engine.stats, stdout);
  PrintBenchSummary(result);
  return 0;
}
