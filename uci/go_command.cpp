// The go command: reading its arguments and handing the search over.
#include "uci/go_command.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "board/move_text.h"
#include "search/clock.h"
#include "search/engine.h"
#include "uci/go_perft.h"
#include "uci/time_manager.h"
#include "uci/uci.h"

int ParseInt(const char* text) {
  if (!text) return 0;
  const char* s = text;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  int64_t v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    v = v * 10 + (*s - '0');
    if (v > int64_t(INT_MAX) + 1) v = int64_t(INT_MAX) + 1;  // saturate: no overflow
  }
  if (negative) return int(-v);  // -(INT_MAX + 1) is INT_MIN
  return v > INT_MAX ? INT_MAX : int(v);
}

namespace {

bool IsGoKeyword(const char* t) {
  static const char* const keywords[] = {"wtime",     "btime",    "winc",   "binc",
                                         "movestogo", "movetime", "depth",  "mate",
                                         "nodes",     "infinite", "ponder", "searchmoves"};
  for (const char* c : keywords)
    if (strcmp(t, c) == 0) return true;
  return false;
}

}  // namespace

void ReadGoCommand(UciProtocol& uci, GoCommand& o) {
  o = GoCommand();
  struct Keyword {
    const char* keyword;
    int GoCommand::*value;
    bool GoCommand::*givenFlag;
  };
  static const Keyword keywords[] = {
      {"wtime", &GoCommand::wtime, &GoCommand::hasWtime},
      {"btime", &GoCommand::btime, &GoCommand::hasBtime},
      {"winc", &GoCommand::winc, nullptr},
      {"binc", &GoCommand::binc, nullptr},
      {"movestogo", &GoCommand::movestogo, nullptr},
      {"movetime", &GoCommand::movetime, &GoCommand::hasMovetime},
      {"depth", &GoCommand::depth, &GoCommand::hasDepth},
      {"mate", &GoCommand::mate, &GoCommand::hasMate},
      {"nodes", &GoCommand::nodes, nullptr},
  };
  const char* t = uci.NextToken();
  while (t != nullptr) {
    if (strcmp(t, "infinite") == 0 || strcmp(t, "ponder") == 0) {
      o.infinite = true;
    } else if (strcmp(t, "searchmoves") == 0) {
      // The list runs to the next keyword, which is then read as usual.
      while ((t = uci.NextToken()) != nullptr && !IsGoKeyword(t)) {
        const size_t n = strlen(t);
        if (n == 0 || n >= kSearchMoveTextSize || o.searchMoveTextCount >= kMaxRootMoves) continue;
        memcpy(o.searchMoveTexts[o.searchMoveTextCount++], t, n + 1);
      }
      continue;
    } else {
      for (const Keyword& c : keywords) {
        if (strcmp(t, c.keyword) != 0) continue;
        int v = ParseInt(uci.NextToken());
        if (c.value) o.*c.value = v;
        if (c.givenFlag) o.*c.givenFlag = true;
        break;
      }
    }
    t = uci.NextToken();
  }
}

void UciProtocol::Go() {
  if (GoPerft(*this)) return;  // "go perft N" counts move paths instead of searching
  // The controller's clock runs from now, whatever the search thread is doing.
  const int64_t arrivalMs = ClockMs();
  GoCommand goCommand;
  ReadGoCommand(*this, goCommand);
  // A running search ends first and prints its bestmove; every go gets its own.
  engine.Stop();  // from here on the game board is the main thread's alone
  if (unplayableReason) {
    printer.OnBestMove(BestMove());
    return;
  }
  Position& d = engine.game.position;
  SearchLimits l = ComputeLimits(goCommand, d.sideToMove, engine.moveOverhead);
  l.goTime = arrivalMs;
  // The legal moves of the list, in the order of the legal move list; none legal leaves the
  // whole root to the search.
  l.nSearchMoves = 0;
  if (goCommand.searchMoveTextCount > 0) {
    d.GenerateLegal();
    Move named[kMaxRootMoves];
    for (int k = 0; k < goCommand.searchMoveTextCount; k++)
      named[k] = ParseMoveText(d, goCommand.searchMoveTexts[k]);
    for (int i = 0; i < d.moveCount; i++) {
      for (int k = 0; k < goCommand.searchMoveTextCount; k++) {
        if (named[k] != d.moves[i]) continue;
        if (l.nSearchMoves < kMaxRootMoves) l.searchMoves[l.nSearchMoves++] = d.moves[i].word;
        break;
      }
    }
  }
  engine.Go(l, printer);
}
