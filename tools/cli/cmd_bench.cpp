// bench [DEPTH] [HASH_MB]: fixed-depth search of the built-in positions. The node total on the
// "Nodes searched" line is the engine's signature.
#include <cinttypes>
#include <cstdio>

#include "search/partida.h"
#include "tools/bench.h"
#include "tools/cli/comandos.h"
#include "tools/estadisticas.h"

int CmdBench(int argc, char** argv) {
  int profundidad = kBenchProfundidad, megas = kBenchMegas;
  if (!LeeArgumentosBench(argc, argv, "quorvin-tools bench", profundidad, megas)) return 2;

  uint64_t porPosicion[kNumBench];
  ResultadoBench r = Bench(profundidad, megas, porPosicion);
  if (r.megas != megas)
    fprintf(stderr,
            "quorvin-tools bench: only %d MB could be allocated for the table, not %d; "
            "the node count is not comparable\n",
            r.megas, megas);

  printf("Depth %d, table %d MB\n", profundidad, r.megas);
  for (int i = 0; i < kNumBench; i++)
    printf("Position %2d/%d: %12" PRIu64 " nodes  %s\n", i + 1, kNumBench, porPosicion[i],
           PosicionesBench[i]);
  fflush(stdout);
  MuestraEstadisticas();
  ImprimeResumenBench(r);
  return 0;
}
