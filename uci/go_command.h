// The go command: its values as read from the line.
#pragma once
#include <string>

#include "search/search_limits.h"
#include "uci/number_text.h"

class UciProtocol;

enum { kSearchMoveTextSize = 8 };  // a move text of searchmoves: at most 7 characters kept

// Values of one go line. A number beyond the int range is clamped to it, and said so.
struct GoCommand {
  int wtime = 0, btime = 0, winc = 0, binc = 0;
  int movestogo = 0, movetime = 0;
  int depth = 0, mate = 0, nodes = 0;
  bool hasWtime = false, hasBtime = false, hasMovetime = false;
  bool hasDepth = false, hasMate = false, hasNodes = false;
  bool infinite = false;  // an "infinite" or "ponder" token
  // The first thing wrong with the line, as the info string names it ("go depth abc: not an
  // integer"); empty when nothing is. A limit whose value could not be read (unreadable) is
  // not set, and the search answers at once, as for a limit that cannot be searched.
  std::string problem;
  bool unreadable = false;
  // The words of the searchmoves list, up to the next keyword; longer words are no moves
  // and are dropped, as are words beyond kMaxRootMoves.
  int searchMoveTextCount = 0;
  char searchMoveTexts[kMaxRootMoves][kSearchMoveTextSize] = {};
};

// Reads the rest of the current line of `uci` as the arguments of go.
void ReadGoCommand(UciProtocol& uci, GoCommand& goCommand);
// The first limit of a go line that no search can meet, as it was given ("depth 0"), or ""
// when there is none: a depth or mate below 1, nodes below 1, a movetime below 1, or (without
// a movetime) the clock of the side to move `color` at or below 0. Such a go, like one with an
// unreadable limit, answers at once from a search of depth 1.
std::string UnsearchableLimit(const GoCommand& goCommand, int color);
