// What a search hands out, as plain values: the reports of its progress to a reporter while it
// runs, and its result. The search prints nothing; whoever drives it decides what becomes of
// the reports (the protocol prints them as its info and bestmove lines, see uci/).
#pragma once
#include <cstdint>

#include "board/types.h"
#include "search/pv_line.h"

// One report of the root: a completed iteration, a new best move the root found in an
// iteration, or the closing report of a search (the last completed iteration with the nodes and
// time of the whole search). Reported from iteration depth 5 on; in a MultiPV search, every
// completed iteration reports its lines, best first.
struct IterationReport {
  int depth = 0;     // of the iteration
  int selDepth = 0;  // the deepest ply it reached
  int multiPv = 0;   // the line's number in a MultiPV search (1 = the best); 0 = a single line
  int score = 0;  // from the side to move: centipawns, or kMate - plies to a mate (search/score.h)
  int material = 0;     // of the root by the win-draw-loss model's weights (search/wdl_model.h)
  uint64_t nodes = 0;   // of every search thread, since the search started
  int64_t timeMs = 1;   // wall-clock time since the search started, at least 1 ms
  uint64_t nps = 0;     // nodes * 1000 / timeMs
  int hashFull = 0;     // permille of the table that holds results of this search
  uint64_t tbHits = 0;  // endgame table probes of every search thread that hit
  PvLine pv;            // empty when the root has no legal move
};

// The answer of a search: the move to play (0 when there is none: no legal move, or a position
// the search cannot play) and the reply it expects (0 when there is none).
struct BestMove {
  Move best;
  Move ponder;
};

// Where a search sends its reports, from the thread that searches. A reporter outlives every
// search it is handed to.
class SearchReporter {
 public:
  virtual ~SearchReporter() = default;
  // Iteration depth starts (announced from depth 6 on).
  virtual void OnDepthStart(int depth) = 0;
  virtual void OnIteration(const IterationReport& report) = 0;
  // The search's answer, last: once an infinite or ponder search has been let go.
  virtual void OnBestMove(const BestMove& answer) = 0;
};

// What a search run on the caller's thread answers: the best move and the expected reply, the
// last completed iteration (depth 0 when none completed), and the nodes and table hits of every
// thread.
struct SearchResult {
  Move best;
  Move ponder;
  int depth = 0;
  int selDepth = 0;
  int score = 0;
  PvLine pv;
  uint64_t nodes = 0;
  uint64_t tbHits = 0;  // endgame table probes that hit, on every thread
};
