// Entry point. The start-up tables first; then `quorvin bench [DEPTH] [HASH_MB] [THREADS]` runs
// the bench on an engine of its own and exits; otherwise build the engine, start its search
// thread and read commands.
#include <cstring>

#include "eval/start_up.h"
#include "search/bench.h"
#include "search/engine.h"
#include "uci/uci.h"

int main(int argc, char** argv) {
  InitTables();
  if (argc >= 2 && strcmp(argv[1], "bench") == 0) return BenchMain(argc - 2, argv + 2);
  // Never destroyed: the search thread may still be searching when the process ends, and
  // the process leaves through _exit, so no destructor runs under it.
  Engine* engine = new Engine;
  engine->threads.StartSearchThread();
  UciProtocol* uci = new UciProtocol(*engine);
  uci->Loop();
  delete uci;
  // End of input: a search under way answers first; the process ends without destructors.
  ExitProcess(*engine);
}
