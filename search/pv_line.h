// A principal variation as moves: the line of best play the search expects from one node on.
// The search keeps one per ply of its stack and hands copies out in its reports; text is made
// only where a line is printed.
#pragma once
#include "board/types.h"
#include "search/search_limits.h"

struct PvLine {
  int length = 0;
  // A line from ply p holds at most kMaxPly - p moves: no node at kMaxPly adds one.
  Move moves[kMaxPly];

  void Clear() { length = 0; }
  // This line becomes first followed by the moves of rest (a line of the ply below).
  void Assign(Move first, const PvLine& rest) {
    moves[0] = first;
    const int count = rest.length < kMaxPly - 1 ? rest.length : kMaxPly - 1;
    for (int i = 0; i < count; i++) moves[i + 1] = rest.moves[i];
    length = count + 1;
  }
  // The first and second moves: the move played and the expected reply (0 when missing).
  Move First() const { return length > 0 ? moves[0] : Move(); }
  Move Second() const { return length > 1 ? moves[1] : Move(); }
};
