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

bool IsGoKeyword(const char* word) {
  static const char* const keywords[] = {"wtime",     "btime",    "winc",   "binc",
                                         "movestogo", "movetime", "depth",  "mate",
                                         "nodes",     "infinite", "ponder", "searchmoves"};
  for (const char* keyword : keywords)
    if (strcmp(word, keyword) == 0) return true;
  return false;
}

}  // namespace

void ReadGoCommand(UciProtocol& uci, GoCommand& goCommand) {
  goCommand = GoCommand();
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
  auto note = [&goCommand](const std::string& problem) {
    if (goCommand.problem.empty()) goCommand.problem = problem;
  };
  const char* word = uci.NextWord();
  while (word != nullptr) {
    if (strcmp(word, "infinite") == 0 || strcmp(word, "ponder") == 0) {
      goCommand.infinite = true;
      word = uci.NextWord();
      continue;
    }
    if (strcmp(word, "searchmoves") == 0) {
      // The list runs to the next keyword, which is then read as usual.
      while ((word = uci.NextWord()) != nullptr && !IsGoKeyword(word)) {
        const size_t length = strlen(word);
        if (length >= kSearchMoveTextSize)
          note(std::string("go searchmoves ") + word + ": not a legal move");
        if (length >= kSearchMoveTextSize || goCommand.searchMoveTextCount >= kMaxRootMoves)
          continue;
        memcpy(goCommand.searchMoveTexts[goCommand.searchMoveTextCount++], word, length + 1);
      }
      continue;
    }
    const Keyword* keyword = nullptr;
    for (const Keyword& candidate : keywords)
      if (strcmp(word, candidate.keyword) == 0) keyword = &candidate;
    if (!keyword) {
      note(std::string("go ") + word + ": unknown token");
      word = uci.NextWord();
      continue;
    }
    const std::string name = std::string("go ") + keyword->keyword;
    const char* text = uci.NextWord();
    int64_t value = 0;
    if (!text || IsGoKeyword(text)) {
      note(name + ": no value");
      goCommand.unreadable = true;
      word = text;
      continue;
    }
    if (!ParseInteger(text, value)) {
      note(name + " " + text + ": not an integer");
      goCommand.unreadable = true;
      word = uci.NextWord();
      continue;
    }
    const int kept = value < keyword->min ? int(keyword->min)
                     : value > INT_MAX    ? INT_MAX
                                          : int(value);
    if (kept != value) note(name + " " + text + ": clamped to " + std::to_string(kept));
    goCommand.*keyword->value = kept;
    if (keyword->givenFlag) goCommand.*keyword->givenFlag = true;
    word = uci.NextWord();
  }
}

std::string UnsearchableLimit(const GoCommand& goCommand, int color) {
  if (goCommand.hasDepth && goCommand.depth < 1) return "depth " + std::to_string(goCommand.depth);
  if (goCommand.hasMate && goCommand.mate < 1) return "mate " + std::to_string(goCommand.mate);
  if (goCommand.hasNodes && goCommand.nodes < 1) return "nodes " + std::to_string(goCommand.nodes);
  if (goCommand.hasMovetime)
    return goCommand.movetime < 1 ? "movetime " + std::to_string(goCommand.movetime) : "";
  const bool forWhite = color == kWhite;
  if ((forWhite ? goCommand.hasWtime : goCommand.hasBtime) &&
      (forWhite ? goCommand.wtime : goCommand.btime) <= 0)
    return (forWhite ? "wtime " : "btime ") +
           std::to_string(forWhite ? goCommand.wtime : goCommand.btime);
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
  Position& pos = engine.game.position;
  const std::string unsearchable = UnsearchableLimit(goCommand, pos.sideToMove);
  if (problem.empty() && !unsearchable.empty())
    problem = "go " + unsearchable + ": cannot be searched";
  SearchLimits limits = ComputeLimits(goCommand, pos.sideToMove, engine.moveOverhead);
  limits.goTime = arrivalMs;
  // The legal moves of the list, in the order of the legal move list; none legal leaves the
  // whole root to the search.
  limits.nSearchMoves = 0;
  if (goCommand.searchMoveTextCount > 0) {
    pos.GenerateLegal();
    Move named[kMaxRootMoves];
    for (int k = 0; k < goCommand.searchMoveTextCount; k++)
      named[k] = ParseMoveText(pos, goCommand.searchMoveTexts[k]);
    for (int i = 0; i < pos.moveCount; i++) {
      for (int k = 0; k < goCommand.searchMoveTextCount; k++) {
        if (named[k] != pos.moves[i]) continue;
        if (limits.nSearchMoves < kMaxRootMoves)
          limits.searchMoves[limits.nSearchMoves++] = pos.moves[i].word;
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
  engine.Go(limits, printer);
}
