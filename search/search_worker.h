// The search object: the game and search boards, the transposition table, the search path,
// the limits and flags of the current search. gSearch is the one the protocol drives; with
// Threads above 1 each helper thread searches on a SearchWorker of its own that shares
// gSearch's table and stop flag (search/threads.h).
#pragma once
#include <atomic>
#include <cstdint>

#include "board/position.h"
#include "board/types.h"
#include "search/history.h"
#include "search/score.h"
#include "search/transposition_table.h"

enum {
  kMaxPath = 70,   // path arrays; the path never grows beyond 66 entries
  kMaxPvText = 1024,   // principal-variation text of one search frame
  kMaxStatDepth = 60,  // search statistics, by iteration depth
  kMaxRootMoves = 256,  // root moves of a searchmoves list; a position has at most 218 legal moves
  kMaxMultiPv = 256  // lines of a MultiPV search
};

// A count that its own thread advances while others read it (reports sum the node counts of
// every search thread): relaxed loads and stores, so an increment costs what a plain one does.
class RelaxedCounter {
 public:
  std::atomic<uint64_t> value;
  RelaxedCounter(uint64_t v = 0) : value(v) {}
  operator uint64_t() const { return value.load(std::memory_order_relaxed); }
  RelaxedCounter& operator=(uint64_t v) {
    value.store(v, std::memory_order_relaxed);
    return *this;
  }
  void operator++(int) {
    value.store(value.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
  void operator--(int) {
    value.store(value.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
  }
};

// Search statistics since start-up, indexed by iteration depth: the node count summed over
// every completed iteration of that depth, and how many such iterations ended.
extern uint64_t statNodes[kMaxStatDepth];
extern int32_t statIterations[kMaxStatDepth];
// Zeroes both.
void ClearStats();

// Aligned to a cache line: the search objects of two threads never share one.
class alignas(64) SearchWorker {
 public:
  RelaxedCounter nodes;        // nodes this thread visited in the current search
  uint64_t pollNodes;     // nodes at the last clock poll
  int depth;              // iteration in progress
  int selDepth;           // greatest ply reached in the iteration
  int64_t startTime;      // ClockMs() at the start of the search
  int64_t goTime;         // ClockMs() when the go arrived, the search's start; 0 = Think's own
  std::atomic<int> ownStop;  // gSearch's stop flag; a helper's own is unused
  std::atomic<int>& stop;  // 1 = stop the search (relaxed); every thread shares gSearch's
  int depthLimit;         // last iteration allowed; 0 = none
  int timeLimit;          // budget in ms of wall-clock time; 0 = none
  uint64_t nodeLimit;     // the search stops once it has visited this many nodes; 0 = none
  int nSearchMoves;       // root moves allowed (searchmoves); 0 = every legal move
  u32 searchMoves[kMaxRootMoves];  // their move words, as the legal move list holds them
  int ply;            // positions on the search path
  u64 pathKeys[kMaxPath];
  Move pathMoves[kMaxPath];
  UndoState pathState[kMaxPath];  // castling, en passant and clock before each level's move
  int rootSide;                 // side to move at the root of the search
  Position searchPosition;
  TranspositionTable& hashTable;  // one table for every search thread
  KillerTable killers;       // this thread's own
  SearchHistory history;     // this thread's own (2 MB, built with the worker)
  Position gamePosition;
  char bestMoveText[10];      // move of the bestmove line; "0000" when there is no legal move
  char ponderText[8];         // expected reply; empty when there is none
  std::atomic<int> infinite;  // 1 = infinite or ponder search: no clock, result held
  int silent;                   // 1 = Think and PrintInfo print nothing (fixed-depth searches)
  int completedScore;          // score of the last completed iteration
  char completedPv[kMaxPvText];     // PV text of the last completed iteration
  int completedDepth;          // its depth (0 = none completed yet) and its selective depth
  int completedSelDepth;
  // The last report PrintInfo was handed (printed or not): the root's newest best move, or
  // the last completed iteration. reportDepth 0 = none in this search.
  int reportDepth, reportSelDepth, reportScore;
  char reportPv[kMaxPvText];
  // 1 = the last line this search printed is the report of the last completed iteration,
  // with the node count reportNodes.
  int reportIsLast;
  uint64_t reportNodes;
  int multiPV;            // lines to search and report (MultiPV option); helpers search one
  int excludedCount;         // root moves that the MultiPV line being searched leaves out
  u32 excludedMoves[kMaxMultiPv];

  // gSearch: the start-up table and boards.
  SearchWorker();
  // A helper's search object: shares principal's table and stop flag, prints nothing.
  explicit SearchWorker(SearchWorker& mainWorker);

 private:
  // Both of the above: gSearch's own (principal null) or a helper's of principal.
  explicit SearchWorker(SearchWorker* mainWorker);

 public:
  // One search of gamePosition's position under the limits set by the go command.
  // Leaves the answer in bestMoveText and ponderText; it prints the info lines, ending with
  // a report of the whole search, but NOT the bestmove line: the search thread that called
  // it holds an infinite or ponder result until stop or ponderhit and then prints it. With
  // helper threads it returns with stop set and the helpers winding down: the caller runs
  // WaitForHelpers (search/threads.h) before the table or the game board may change.
  void Think();

  // Fixed-depth search for tests and the bench tool, on the calling thread, with no clock
  // and no thread: searches gamePosition's position with iterations 1..searchDepth
  // (no time, node or root-move limit, infinite 0, depthLimit searchDepth), printing nothing. Keeps the table's
  // contents (call hashTable.Clear() first for a reproducible count). Returns the score of
  // the last completed iteration; nodes, bestMoveText, ponderText and completedPv hold the
  // node count, best move, expected reply and principal variation ("e2e4 e7e5 ").
  int SearchFixedDepth(int searchDepth);

  // A helper thread's share of a search: iterative deepening over the depths that helper
  // index takes (search/threads.h) until stop or the depth limit, printing nothing, on the
  // root position text fen. Leaves its last
  // completed iteration in completedDepth, completedScore, completedPv and completedSelDepth; these and
  // its node count were zeroed by the thread that started it.
  void SearchAsHelper(const char* fen, int rule50, int index);
  // Nodes of this search on every thread.
  uint64_t TotalNodes() const;

  int PVS(int depth, int alpha, int beta, char* pv, int nullOK);
  int Quiesce(int alpha, int beta);
  void Pop() {
    if (ply > 0) ply--;
  }

  // Run at every node after counting it: sets stop once the node limit is reached, and
  // polls the clock at most once per 301 nodes, setting stop when the budget is spent.
  void CheckTime();
  // A report of the root's score and principal variation ("e2e4 e7e5 "): kept as the last
  // report, and printed from iteration depth 5 on.
  void PrintInfo(int score, const char* pv);
  // Prints one report line: "info depth D seldepth S score cp X|mate M nodes N nps P hashfull
  // H time T pv m1 m2 ..." with nodes and time of the search so far; no pv field for an
  // empty pv.
  // line > 0 (MultiPV): " multipv line" follows the seldepth field.
  void PrintReport(int searchDepth, int sel, int score, const char* pv, int line = 0);
  // The closing report of a search, printed just before its bestmove: the last completed
  // iteration (or the root's later best move when that is the move played) with the nodes
  // and time of the whole search, unless the line just printed is already that report.
  void PrintFinalReport();
  // One MultiPV iteration at depth: searches lines lines over the root moves, each
  // without the first moves of the earlier ones, into the lines in progress. False when the
  // search stopped before the iteration was complete.
  bool IterateMultiPv(int lines);
  bool SearchLines(int lines);  // IterateMultiPv's searches, with the root's reports off
  // Prints the lines of the last completed MultiPV iteration with the nodes and time so far.
  void PrintMultiPvReport();

  // Whether a root move may be searched under the searchmoves list and is not one that an
  // earlier MultiPV line of the iteration took.
  bool RootMoveAllowed(Move m) const;

  // Game moves as text (see the move-text code).
  int PlayMoveText(const char* text);
  void PlayMoveList(const char* text);
};

extern SearchWorker gSearch;
