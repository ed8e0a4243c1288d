// Placeholder until the command is written.
#include <cstdio>

#include "tools/cli/comandos.h"

int CmdPerft(int, char**) {
  fprintf(stderr, "quorvin-tools: not available yet\n");
  return 2;
}

int CmdDivide(int, char**) {
  fprintf(stderr, "quorvin-tools: not available yet\n");
  return 2;
}

