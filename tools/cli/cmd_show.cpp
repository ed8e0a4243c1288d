// Placeholder until the command is written.
#include <cstdio>

#include "tools/cli/comandos.h"

int CmdShow(int, char**) {
  fprintf(stderr, "quorvin-tools: not available yet\n");
  return 2;
}

