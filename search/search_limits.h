// The limits of one search, as the protocol hands them to the engine.
#pragma once
#include <cstdint>

#include "board/types.h"

// Root moves of a searchmoves list; a position has at most 218 legal moves.
enum { kMaxRootMoves = 256 };

// The deepest ply of the search: a node this far from the root is evaluated, not searched, and
// no iteration is deeper.
constexpr int kMaxPly = 64;

// The Move Overhead option: milliseconds of the side's clock that a budget leaves for the
// move to reach the controller.
enum { kOverheadDefault = 50, kOverheadMin = 0, kOverheadMax = 5000 };

struct SearchLimits {
  int depthLimit = 0;  // last iteration; 0 = none
  // A search for a mate (go mate): no pruning that the quiescence search's blindness to quiet
  // mates would mislead (razoring).
  bool mateSearch = false;
  // Time in ms of wall-clock time from the go. The soft limit is the planned time: the
  // search scales it by how settled the iterations are and starts no iteration past (a part
  // of) it. The hard limit stops the search inside an iteration. Both 0 = no time limit;
  // equal (movetime) = the search runs to that limit.
  int softLimit = 0;
  int hardLimit = 0;
  bool infinite = false;   // an infinite or ponder search
  uint64_t nodeLimit = 0;  // 0 = none
  int64_t goTime = 0;      // ClockMs() when the go arrived; 0 = when the search starts
  int nSearchMoves = 0;    // root moves allowed; 0 = all
  u32 searchMoves[kMaxRootMoves] = {};
};
