// The go command: reading its arguments and handing the search over.
#include "uci/go_command.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "board/move_text.h"
#include "search/clock.h"
#include "search/engine.h"
#include "uci/go_perft.h"
#include "uci/time_manager.h"
#include "uci/uci.h"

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
    int64_t min;  // a smaller value is clamped to it
  };
  // The limits that can be too small to search keep their value: UnsearchableLimit names them.
  static const Keyword keywords[] = {
      {"wtime", &GoCommand::wtime, &GoCommand::hasWtime, INT_MIN},
      {"btime", &GoCommand::btime, &GoCommand::hasBtime, INT_MIN},
      {"winc", &GoCommand::winc, nullptr, 0},
      {"binc", &GoCommand::binc, nullptr, 0},
      {"movestogo", &GoCommand::movestogo, nullptr, 0},
      {"movetime", &GoCommand::movetime, &GoCommand::hasMovetime, INT_MIN},
      {"depth", &GoCommand::depth, &GoCommand::hasDepth, INT_MIN},
      {"mate", &GoCommand::mate, &GoCommand::hasMate, INT_MIN},
      {"nodes", &GoCommand::nodes, &GoCommand::hasNodes, INT_MIN},
  };
  // Only the first thing wrong is named.
  auto note = [&o](const std::string& problem) {
    if (o.problem.empty()) o.problem = problem;
  };
  const char* t = uci.NextWord();
  while (t != nullptr) {
    if (strcmp(t, "infinite") == 0 || strcmp(t, "ponder") == 0) {
      o.infinite = true;
      t = uci.NextWord();
      continue;
    }
    if (strcmp(t, "searchmoves") == 0) {
      // The list runs to the next keyword, which is then read as usual.
      while ((t = uci.NextWord()) != nullptr && !IsGoKeyword(t)) {
        const size_t n = strlen(t);
        if (n >= kSearchMoveTextSize)
          note(std::string("go searchmoves ") + t + ": not a legal move");
        if (n >= kSearchMoveTextSize || o.searchMoveTextCount >= kMaxRootMoves) continue;
        memcpy(o.searchMoveTexts[o.searchMoveTextCount++], t, n + 1);
      }
      continue;
    }
    const Keyword* keyword = nullptr;
    for (const Keyword& c : keywords)
      if (strcmp(t, c.keyword) == 0) keyword = &c;
    if (!keyword) {
      note(std::string("go ") + t + ": unknown token");
      t = uci.NextWord();
      continue;
    }
    const std::string name = std::string("go ") + keyword->keyword;
    const char* text = uci.NextWord();
    int64_t value = 0;
    if (!text || IsGoKeyword(text)) {
      note(name + ": no value");
      o.unreadable = true;
      t = text;
      continue;
    }
    if (!ParseInteger(text, value)) {
      note(name + " " + text + ": not an integer");
      o.unreadable = true;
      t = uci.NextWord();
      continue;
    }
    const int kept = value < keyword->min ? int(keyword->min)
                     : value > INT_MAX    ? INT_MAX
                                          : int(value);
    if (kept != value) note(name + " " + text + ": clamped to " + std::to_string(kept));
    o.*keyword->value = kept;
    if (keyword->givenFlag) o.*keyword->givenFlag = true;
    t = uci.NextWord();
  }
}

std::string UnsearchableLimit(const GoCommand& o, int color) {
  if (o.hasDepth && o.depth < 1) return "depth " + std::to_string(o.depth);
  if (o.hasMate && o.mate < 1) return "mate " + std::to_string(o.mate);
  if (o.hasNodes && o.nodes < 1) return "nodes " + std::to_string(o.nodes);
  if (o.hasMovetime) return o.movetime < 1 ? "movetime " + std::to_string(o.movetime) : "";
  const bool forWhite = color == kWhite;
  if ((forWhite ? o.hasWtime : o.hasBtime) && (forWhite ? o.wtime : o.btime) <= 0)
    return (forWhite ? "wtime " : "btime ") + std::to_string(forWhite ? o.wtime : o.btime);
  return "";
}

void UciProtocol::Go() {
  if (GoPerft(*this)) return;  // "go perft N" counts move paths instead of searching
  // The controller's clock runs from now, whatever the search thread is doing.
  const int64_t arrivalMs = ClockMs();
  GoCommand goCommand;
  ReadGoCommand(*this, goCommand);
  // A running search ends first and prints its bestmove; every go gets its own.
  engine.Stop();  // from here on the game board is the main thread's alone
  std::string problem = goCommand.problem;
  if (unplayableReason) {
    if (!problem.empty()) output.Print("info string %s\n", problem.c_str());
    printer.OnBestMove(BestMove());
    return;
  }
  Position& d = engine.game.position;
  const std::string unsearchable = UnsearchableLimit(goCommand, d.sideToMove);
  if (problem.empty() && !unsearchable.empty())
    problem = "go " + unsearchable + ": cannot be searched";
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
    for (int k = 0; k < goCommand.searchMoveTextCount && problem.empty(); k++)
      if (named[k] == 0)
        problem =
            std::string("go searchmoves ") + goCommand.searchMoveTexts[k] + ": not a legal move";
  }
  if (!problem.empty()) {
    const bool atOnce = goCommand.unreadable || !unsearchable.empty();
    output.Print("info string %s%s\n", problem.c_str(), atOnce ? "; searching depth 1" : "");
  }
  engine.Go(l, printer);
}
