// show [FEN]: the board diagram of a position (the start position without an argument).
#include <cstdio>

#include "board/diagrama.h"
#include "tools/cli/argfen.h"
#include "tools/cli/comandos.h"

int CmdShow(int argc, char** argv) {
  CDiagrama d;
  if (!LeeFenArgumentos("show", argc, argv, d, false)) return 2;
  d.Muestra(stdout);
  printf("%s\n", d.EscribeFen());
  return 0;
}
