// show [FEN]: the board diagram of a position (the start position without an argument).
#include <cstdio>

#include "board/position.h"
#include "tools/cli/commands.h"
#include "tools/cli/fen_argument.h"

int CmdShow(int argc, char** argv) {
  Position d;
  if (!SetFenFromArguments("show", argc, argv, d, false)) return 2;
  d.Display(stdout);
  printf("%s\n", d.GetFen());
  return 0;
}
