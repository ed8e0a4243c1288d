// gentables, dumppst, dumpparam PATH: the developer dumps. The engine writes its files
// silently; these commands say which file got the text, or that it could not be opened.
#include <sys/stat.h>

#include <cstdio>

#include "board/output.h"
#include "tools/cli/commands.h"
#include "tools/dumps.h"
#include "tools/table_generator.h"

namespace {

const char* const kPstPath = "train/pst.h";

bool RequireNoArguments(const char* commandName, int argc) {
  if (argc == 0) return true;
  fprintf(stderr, "quorvin-tools %s: takes no arguments\n", commandName);
  return false;
}

long long FileSize(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 ? (long long)st.st_size : -1;
}

}  // namespace

int CmdGenTables(int argc, char**) {
  if (!RequireNoArguments("gentables", argc)) return 2;
  // The log writer drops text it cannot write without a word: look first, then compare.
  FILE* f = fopen(kLogPath, "a+");
  if (!f) {
    fprintf(
        stderr,
        "quorvin-tools gentables: cannot open the log file %s (does the folder c:/test exist?)\n",
        kLogPath);
    return 1;
  }
  fclose(f);
  long long before = FileSize(kLogPath);
  GenerateAttackTables();
  long long after = FileSize(kLogPath);
  if (after <= before) {
    fprintf(stderr, "quorvin-tools gentables: nothing could be written to %s\n", kLogPath);
    return 1;
  }
  printf("attack tables appended to %s (%lld bytes)\n", kLogPath, after - before);
  return 0;
}

int CmdDumpPst(int argc, char**) {
  if (!RequireNoArguments("dumppst", argc)) return 2;
  if (!DumpPst()) {
    fprintf(stderr,
            "quorvin-tools dumppst: cannot open %s for writing (does the folder train exist?)\n",
            kPstPath);
    return 1;
  }
  printf("piece-square tables written to %s\n", kPstPath);
  return 0;
}

int CmdDumpParam(int argc, char** argv) {
  if (argc != 1) {
    fprintf(stderr,
            "quorvin-tools dumpparam: needs exactly one argument, the output file (usage: "
            "dumpparam PATH)\n");
    return 2;
  }
  if (!DumpParam(argv[0])) {
    fprintf(stderr, "quorvin-tools dumpparam: cannot open %s for writing\n", argv[0]);
    return 1;
  }
  printf("evaluation parameters written to %s\n", argv[0]);
  return 0;
}
