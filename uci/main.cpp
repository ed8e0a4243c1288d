// Entry point. `quorvin bench [DEPTH] [HASH_MB] [THREADS]` runs the bench on an engine of its
// own and exits; otherwise build the engine, start its search thread and read commands.
#include <cstring>

#include "search/bench.h"
#include "search/engine.h"
#include "uci/uci.h"

int main(int argc, char** argv) {
  if (argc >= 2 && strcmp(argv[1], "bench") == 0) return BenchMain(argc - 2, argv + 2);
  // Neither is ever destroyed: the search thread may still be searching, and reporting to the
  // protocol's printer, when the process ends, and the process leaves through _exit, so no
  // destructor runs under it.
  Engine* engine = new Engine;
  engine->StartSearchThread();
  UciProtocol* uci = new UciProtocol(*engine);
  uci->Loop();
  // End of input: a search under way answers first; the process ends without destructors.
  ExitProcess(*engine);
}
