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

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The next word of the line, skipping the empty tokens of repeated separators.
const char* NextWord(UciProtocol& uci) {
  const char* t;
  while ((t = uci.NextToken()) != nullptr && t[0] == 0) {
  }
  return t;
}

// One line of the count; context is the protocol's output sink.
void Line(Move m, u64 n, void* context) {
  static_cast<const OutputSink*>(context)->Print("%s: %" PRIu64 "\n", MoveText(m), n);
}

}  // namespace

bool GoPerft(UciProtocol& uci) {
  const char* rest = uci.RestOfLine();
  while (IsSeparator(*rest)) ++rest;
  if (strncmp(rest, "perft", 5) != 0 || (rest[5] != 0 && !IsSeparator(rest[5]))) return false;
  NextWord(uci);  // "perft"
  const int searchDepth = ParseInt(NextWord(uci));
  while (uci.NextToken()) {
  }
  uci.engine.Stop();  // from here on the game board is the main thread's alone
  if (searchDepth < 1 || searchDepth > kMaxPerftGo) {
    uci.output.Print("info string perft depth must be 1 to %d\n", int(kMaxPerftGo));
    return true;
  }
  u64 total = 0;
  if (!uci.unplayableReason) {
    // A copy: the count never disturbs the game board or its move list.
    Position d;
    d.sideToMove = kWhite;
    d.chess960 = uci.engine.game.position.chess960;
    d.SetFen(uci.engine.game.position.GetFen());
    total = Divide(d, searchDepth, false, Line, &uci.output);
  }
  uci.output.Print("\nNodes searched: %" PRIu64 "\n\n", total);
  return true;
}
