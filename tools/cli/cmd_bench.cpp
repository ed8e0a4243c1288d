// bench [DEPTH] [HASH_MB]: fixed-depth search of the built-in positions. The node total on the
// "Nodes searched" line is the engine's signature.
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "search/hash.h"
#include "tools/bench.h"
#include "tools/cli/comandos.h"
#include "tools/estadisticas.h"

namespace {

// A whole decimal argument within [minimo, maximo]; false for anything else.
bool LeeEntero(const char* texto, int minimo, int maximo, int& valor) {
  char* fin = nullptr;
  long v = strtol(texto, &fin, 10);
  if (fin == texto || *fin != 0 || v < minimo || v > maximo) return false;
  valor = int(v);
  return true;
}

enum { kMaxProfundidad = 64 };

}  // namespace

int CmdBench(int argc, char** argv) {
  if (argc > 2) {
    fprintf(stderr, "quorvin-tools bench: too many arguments (usage: bench [DEPTH] [HASH_MB])\n");
    return 2;
  }
  int profundidad = kBenchProfundidad, megas = kBenchMegas;
  if (argc >= 1 && !LeeEntero(argv[0], 1, kMaxProfundidad, profundidad)) {
    fprintf(stderr, "quorvin-tools bench: DEPTH must be a whole number from 1 to %d, not '%s'\n",
            kMaxProfundidad, argv[0]);
    return 2;
  }
  if (argc >= 2 && !LeeEntero(argv[1], HASH_MIN_MB, HASH_MAX_MB, megas)) {
    fprintf(stderr, "quorvin-tools bench: HASH_MB must be a whole number from %d to %d, not '%s'\n",
            HASH_MIN_MB, HASH_MAX_MB, argv[1]);
    return 2;
  }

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
  int64_t ms = r.ms > 0 ? r.ms : 1;
  printf("Total time (ms) : %" PRId64 "\n", r.ms);
  printf("Nodes searched  : %" PRIu64 "\n", r.nodos);
  printf("Nodes/second    : %" PRIu64 "\n", r.nodos * 1000 / uint64_t(ms));
  return 0;
}
