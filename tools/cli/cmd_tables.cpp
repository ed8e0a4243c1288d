// gentables [PATH], dumppst, dumpparam PATH: the developer dumps. The engine writes its files
// silently; these commands say which file got the text, or that it could not be opened.
#include <sys/stat.h>

#include <cstdio>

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

int CmdGenTables(int argc, char** argv) {
  if (argc > 1) {
    fprintf(stderr, "quorvin-tools gentables: takes at most one argument, the output file\n");
    return 2;
  }
  if (argc == 0) {
    GenerateAttackTables(stdout);
    return fflush(stdout) == 0 ? 0 : 1;
  }
  FILE* file = fopen(argv[0], "w");
  if (!file) {
    fprintf(stderr, "quorvin-tools gentables: cannot open %s for writing\n", argv[0]);
    return 1;
  }
  GenerateAttackTables(file);
  const bool written = !ferror(file);
  if (fclose(file) != 0 || !written) {
    fprintf(stderr, "quorvin-tools gentables: cannot write %s\n", argv[0]);
    return 1;
  }
  printf("attack tables written to %s (%lld bytes)\n", argv[0], FileSize(argv[0]));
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
