// bench [DEPTH] [HASH_MB] [THREADS]: fixed-depth search of the built-in positions. The node total on the
// "Nodes searched" line is the engine's signature.
#include <cinttypes>
#include <cstdio>

#include "search/partida.h"
#include "tools/bench.h"
#include "tools/cli/comandos.h"
#include "tools/estadisticas.h"

int CmdBench(int argc, char** argv) {
  int profundidad = kBenchProfundidad, megas = kBenchMegas, hilos = 1;
  if (!LeeArgumentosBench(argc, argv, "quorvin-tools bench", profundidad, megas, hilos)) return 2;

  uint64_t porPosicion[kNumBench];
  ResultadoBench r = Bench(profundidad, megas, porPosicion, hilos);
  if (r.megas != megas)
    fprintf(stderr,
            "quorvin-tools bench: only %d MB could be allocated for the table, not %d; "
            "the node count is not comparable\n",
            r.megas, megas);

  if (hilos > 1)
    printf("Depth %d, table %d MB, %d threads\n", profundidad, r.megas, hilos);
  else
    printf("Depth %d, table %d MB\n", profundidad, r.megas);
  for (int i = 0; i < kNumBench; i++)
    printf("Position %2d/%d: %12" PRIu64 " nodes  %s\n", i + 1, kNumBench, porPosicion[i],
           PosicionesBench[i]);
  fflush(stdout);
  MuestraEstadisticas();
  ImprimeResumenBench(r);
  return 0;
}
