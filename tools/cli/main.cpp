// quorvin-tools: developer commands around the engine's core library.
#include <cstdio>
#include <cstring>

#include "tools/cli/comandos.h"

namespace {

struct Comando {
  const char* nombre;
  int (*fn)(int, char**);
  const char* uso;
  const char* ayuda;
};

const Comando kComandos[] = {
    {"show", CmdShow, "show [FEN]", "print the board diagram of a position"},
    {"perft", CmdPerft, "perft [--full] DEPTH [FEN]", "count the legal move paths of DEPTH plies (--full: through the picker)"},
    {"divide", CmdDivide, "divide [--full] DEPTH [FEN]", "perft split by root move"},
    {"eval", CmdEval, "eval [FEN]", "show the static evaluation term by term"},
    {"bench", CmdBench, "bench [DEPTH] [HASH_MB] [THREADS]", "search the built-in positions; prints the node signature"},
    {"gentables", CmdGenTables, "gentables", "write the attack tables as source text to the log file"},
    {"dumppst", CmdDumpPst, "dumppst", "write the piece-square tables to train/pst.h"},
    {"dumpparam", CmdDumpParam, "dumpparam PATH", "write the evaluation parameters to PATH"},
};

void Ayuda(FILE* f) {
  fprintf(f, "usage: quorvin-tools COMMAND [ARGS]\n\ncommands:\n");
  for (const Comando& c : kComandos) fprintf(f, "  %-26s %s\n", c.uso, c.ayuda);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    Ayuda(stderr);
    return 2;
  }
  if (!strcmp(argv[1], "--help") || !strcmp(argv[1], "-h") || !strcmp(argv[1], "help")) {
    Ayuda(stdout);
    return 0;
  }
  for (const Comando& c : kComandos)
    if (!strcmp(argv[1], c.nombre)) return c.fn(argc - 2, argv + 2);
  fprintf(stderr, "quorvin-tools: unknown command '%s' (see quorvin-tools --help)\n", argv[1]);
  return 2;
}
