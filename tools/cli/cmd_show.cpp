// show [FEN]: the board diagram of a position (the start position without an argument).
#include <cstdio>

#include "board/position.h"
#include "tools/cli/commands.h"
#include "tools/cli/fen_argument.h"

int CmdShow(int argc, char** argv) {
  Position pos;
  if (!SetFenFromArguments("show", argc, argv, pos, false)) return 2;
  pos.Display(stdout);
  printf("%s\n", pos.GetFen());
  return 0;
}
