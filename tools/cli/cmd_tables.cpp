// Placeholder until the command is written.
#include <cstdio>

#include "tools/cli/comandos.h"

int CmdGenTables(int, char**) {
  fprintf(stderr, "quorvin-tools: not available yet\n");
  return 2;
}

int CmdDumpPst(int, char**) {
  fprintf(stderr, "quorvin-tools: not available yet\n");
  return 2;
}

int CmdDumpParam(int, char**) {
  fprintf(stderr, "quorvin-tools: not available yet\n");
  return 2;
}

