// go perft N: the bulk count of the legal generator on a copy of the game position.
#include "uci/go_perft.h"

#include <cinttypes>
#include <cstring>

#include "board/move_text.h"
#include "search/engine.h"
#include "search/perft.h"
#include "uci/go_command.h"
#include "uci/uci.h"

namespace {

// One line of the count; context is the protocol's output sink.
void Line(Move move, u64 paths, void* context) {
  static_cast<const OutputSink*>(context)->Print("%s: %" PRIu64 "\n", MoveText(move), paths);
}

}  // namespace

bool GoPerft(UciProtocol& uci) {
  const char* rest = uci.RestOfLine();
  while (IsCommandSeparator(*rest)) ++rest;
  if (strncmp(rest, "perft", 5) != 0 || (rest[5] != 0 && !IsCommandSeparator(rest[5])))
    return false;
  uci.NextWord();  // "perft"
  const int searchDepth = ParseInt(uci.NextWord());
  uci.SkipRestOfLine();
  uci.engine.Stop();  // from here on the game board is the main thread's alone
  if (searchDepth < 1 || searchDepth > kMaxPerftGo) {
    uci.output.Print("info string perft depth must be 1 to %d\n", int(kMaxPerftGo));
    return true;
  }
  u64 total = 0;
  if (!uci.unplayableReason) {
    // A copy: the count never disturbs the game board or its move list.
    Position pos;
    pos.sideToMove = kWhite;
    pos.chess960 = uci.engine.game.position.chess960;
    pos.SetFen(uci.engine.game.position.GetFen());
    total = Divide(pos, searchDepth, false, Line, &uci.output);
  }
  uci.output.Print("\nNodes searched: %" PRIu64 "\n\n", total);
  return true;
}
