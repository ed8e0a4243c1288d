// Entry point: the search object is already built. `quorvin bench [DEPTH] [HASH_MB]` runs the
// bench and exits; otherwise start the search thread and read commands.
#include <cstring>

#include "search/bench.h"
#include "uci/search_thread.h"
#include "uci/uci.h"

int main(int argc, char** argv) {
  if (argc >= 2 && strcmp(argv[1], "bench") == 0) return BenchMain(argc - 2, argv + 2);
  StartSearchThread();
  UciProtocol* uci = new UciProtocol;
  uci->Loop();
  delete uci;
  // The search thread may still be searching: end the process without running destructors.
  ExitProcess();
}
