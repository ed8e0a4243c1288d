// The go command: its values as read from the line.
#pragma once
#include "search/search_limits.h"

class UciProtocol;

enum { kSearchMoveTextSize = 8 };  // a move text of searchmoves: at most 7 characters kept

// Values of one go line. A number too large for an int is clamped to the int range.
struct GoCommand {
  int wtime = 0, btime = 0, winc = 0, binc = 0;
  int movestogo = 0, movetime = 0;
  int depth = 0, mate = 0, nodes = 0;
  bool hasWtime = false, hasBtime = false, hasMovetime = false;
  bool hasDepth = false, hasMate = false;
  bool infinite = false;  // an "infinite" or "ponder" token
  // The words of the searchmoves list, up to the next keyword; longer words are no moves
  // and are dropped, as are words beyond kMaxRootMoves.
  int searchMoveTextCount = 0;
  char searchMoveTexts[kMaxRootMoves][kSearchMoveTextSize] = {};
};

// Base-10 integer with optional sign, leading digits only, clamped to the int range; 0 for
// a null or non-numeric text.
int ParseInt(const char* text);
// Reads the rest of the current line of `uci` as the arguments of go.
void ReadGoCommand(UciProtocol& uci, GoCommand& goCommand);
