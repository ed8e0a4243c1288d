// Entry point. The start-up tables first. Without arguments: build the engine, start its
// search thread and read commands. `quorvin bench [DEPTH] [HASH_MB] [THREADS]` runs the bench
// on an engine of its own and exits; `quorvin --help` prints the usage; any other argument is
// refused with exit status 2.
#include <cstdio>
#include <cstring>

#include "eval/start_up.h"
#include "search/bench.h"
#include "search/engine.h"
#include "uci/uci.h"

namespace {

const char kUsage[] =
    "usage: quorvin [bench [DEPTH] [HASH_MB] [THREADS]]\n"
    "  quorvin                 speak UCI on standard input and output (for a chess GUI)\n"
    "  quorvin bench ...       search the built-in positions (defaults 10, 16, 1) and print\n"
    "                          the node count that identifies the build\n"
    "  quorvin --help          print this text\n";

}  // namespace

int main(int argc, char** argv) {
  InitTables();
  if (argc >= 2) {
    if (strcmp(argv[1], "bench") == 0) return BenchMain(argc - 2, argv + 2);
    if (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0) {
      fputs(kUsage, stdout);
      return 0;
    }
    fprintf(stderr, "quorvin: unknown argument '%s' (see quorvin --help)\n", argv[1]);
    return 2;
  }
  // Never destroyed: the search thread may still be searching when the process ends, and
  // the process leaves through _exit, so no destructor runs under it.
  Engine* engine = new Engine;
  engine->StartSearchThread();
  UciProtocol* uci = new UciProtocol(*engine);
  uci->Loop();
  // End of input: a search under way answers first; the process ends without destructors.
  ExitProcess(*engine);
}
