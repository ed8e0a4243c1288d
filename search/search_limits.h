// The limits of one search, as the protocol hands them to the engine.
#pragma once
#include <cstdint>

#include "board/types.h"

// Root moves of a searchmoves list; a position has at most 218 legal moves.
enum { kMaxRootMoves = 256 };

// The Move Overhead option: milliseconds of the side's clock that a budget leaves for the
// move to reach the controller.
enum { kOverheadDefault = 50, kOverheadMin = 0, kOverheadMax = 5000 };

struct SearchLimits {
  int depthLimit = 0;      // last iteration; 0 = none
  int timeLimit = 0;       // budget in ms of wall-clock time; 0 = none
  int infinite = 0;        // 1 = infinite or ponder search
  uint64_t nodeLimit = 0;  // 0 = none
  int64_t goTime = 0;      // ClockMs() when the go arrived; 0 = when the search starts
  int nSearchMoves = 0;    // root moves allowed; 0 = all
  u32 searchMoves[kMaxRootMoves] = {};
};
