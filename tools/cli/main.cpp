// quorvin-tools: developer commands around the engine's core library.
#include <cstdio>
#include <cstring>

#include "eval/start_up.h"
#include "tools/cli/commands.h"

namespace {

// One row of the dispatch table. fn receives only what follows the command name, and its return
// value becomes the exit status of the process.
struct Subcommand {
  const char* name;
  int (*fn)(int, char**);
  const char* usage;
  const char* help;
};

const Subcommand kSubcommands[] = {
    {"show", CmdShow, "show [FEN]", "print the board diagram of a position"},
    {"perft", CmdPerft, "perft [--full] [--chess960] DEPTH [FEN]",
     "count the legal move paths of DEPTH plies (--full: through the picker)"},
    {"divide", CmdDivide, "divide [--full] [--chess960] DEPTH [FEN]", "perft split by root move"},
    {"eval", CmdEval, "eval [FEN]", "show the static evaluation term by term"},
    {"bench", CmdBench, "bench [DEPTH] [HASH_MB] [THREADS]",
     "search the built-in positions; prints the node signature"},
    {"gentables", CmdGenTables, "gentables [PATH]",
     "write the attack tables as source text to PATH (default: standard output)"},
    {"dumppst", CmdDumpPst, "dumppst", "write the piece-square tables to train/pst.h"},
    {"dumpparam", CmdDumpParam, "dumpparam PATH", "write the evaluation parameters to PATH"},
    {"datagen", CmdDatagen, "datagen OUT [--games N ...]",
     "self-play games at a fixed node count; binary shards in the folder OUT (OUT.txt: text)"},
    {"convert", CmdConvert, "convert IN.txt OUT.bin",
     "datagen text lines into a binary shard, repeated positions dropped"},
    {"tune", CmdTune, "tune DATA [--epochs N ...]",
     "fit the evaluation's weights to a datagen file; writes DIR/param_list.h and "
     "DIR/pst_tables.cpp"},
    {"train", CmdTrain, "train DATA... [--out NET ...]",
     "train the learned evaluation on binary shards; writes the quantized net"},
    {"wdlfit", CmdWdlFit, "wdlfit DATA... [--limit N]",
     "fit the win-draw-loss model to binary shards; prints its constants and fit"},
};

void PrintHelp(FILE* out) {
  fprintf(out, "usage: quorvin-tools COMMAND [ARGS]\n\ncommands:\n");
  for (const Subcommand& c : kSubcommands) fprintf(out, "  %-26s %s\n", c.usage, c.help);
}

}  // namespace

int main(int argc, char** argv) {
  InitTables();
  if (argc < 2) {
    PrintHelp(stderr);
    return 2;
  }
  if (!strcmp(argv[1], "--help") || !strcmp(argv[1], "-h") || !strcmp(argv[1], "help")) {
    PrintHelp(stdout);
    return 0;
  }
  for (const Subcommand& c : kSubcommands)
    if (!strcmp(argv[1], c.name)) return c.fn(argc - 2, argv + 2);
  fprintf(stderr, "quorvin-tools: unknown command '%s' (see quorvin-tools --help)\n", argv[1]);
  return 2;
}
