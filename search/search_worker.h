// A search worker: one search thread's board, stack, histories, counters and limits.
// The engine's thread pool builds them: worker 0, the main worker, runs the search the protocol
// asks for and answers it; with Threads above 1, helper workers 1, 2, ... search the same root
// on threads of their own. Every worker of an engine shares that engine's transposition
// table, stop flag, game and output by reference, and nothing else.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "board/game.h"
#include "board/output.h"
#include "board/position.h"
#include "board/types.h"
#include "eval/pawn_table.h"
#include "search/history.h"
#include "search/move_picker.h"
#include "search/score.h"
#include "search/search_limits.h"
#include "search/stack.h"
#include "search/transposition_table.h"

class ThreadPool;

enum {
  kMaxStatDepth = kMaxPly + 1,  // search statistics, by iteration depth
  kMaxMultiPv = 256,            // lines of a MultiPV search
  // The main worker's time limits in ms until a go sets them: a search started without
  // limits still ends.
  kUnsetTimeLimitMs = 500000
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

// Search statistics of an engine, indexed by iteration depth: the node count summed over
// every completed iteration of that depth, and how many such iterations ended.
struct SearchStats {
  uint64_t nodes[kMaxStatDepth] = {};
  int32_t iterations[kMaxStatDepth] = {};

  // Zeroes both.
  void Clear();
  // Counts one iteration of depth that ended with nodes searched so far.
  void Record(int depth, uint64_t nodeCount);
};

// A line the root searched: the iteration depth it belongs to (0 = none), its selective depth,
// score and principal variation.
struct RootLine {
  int depth = 0;
  int selDepth = 0;
  int score = 0;
  PvLine pv;
};

// The lines of a MultiPV search: those of the iteration in progress, in the order searched,
// and those of the last completed iteration, best first. Only the main worker has them.
struct MultiPvLines {
  RootLine inProgress[kMaxMultiPv];
  RootLine completed[kMaxMultiPv];
  int completedCount = 0;
  int completedDepth = 0;  // iteration depth of completed
};

// Aligned to a cache line: the workers of two threads never share one.
class alignas(64) SearchWorker {
 public:
  RelaxedCounter nodes;    // nodes this thread visited in the current search
  uint64_t pollNodes;      // nodes at the last clock poll
  int depth;               // iteration in progress
  int selDepth;            // greatest ply reached in the iteration
  int64_t startTime;       // ClockMs() at the start of the search
  int64_t goTime;          // ClockMs() when the go arrived, the search's start; 0 = Think's own
  const int index;         // 0 = the main worker; 1, 2, ... the helpers (SkipsDepth)
  std::atomic<int>& stop;  // 1 = stop the search (relaxed); the engine's, for every worker
  int depthLimit;          // last iteration allowed; 0 = none
  int softLimit;           // planned time in ms (SearchLimits); 0 = none
  int hardLimit;           // time in ms at which the search stops; 0 = none
  uint64_t nodeLimit;      // the search stops once it has visited this many nodes; 0 = none
  int nSearchMoves;        // root moves allowed (searchmoves); 0 = every legal move
  u32 searchMoves[kMaxRootMoves];  // their move words, as the legal move list holds them
  int ply;                         // positions on the search path: the current node's ply
  SearchStack stack;               // this worker's own: one entry per ply
  int rootSide;                    // side to move at the root of the search
  Position searchPosition;
  TranspositionTable& hashTable;  // the engine's, for every worker
  Game& game;                     // the engine's game, read only: the root and the keys before it
  const GameKeys& gameKeys;       // game.keys
  ThreadPool& pool;               // the workers that search with this one
  const OutputSink& output;       // where reports go
  SearchStats& stats;             // the engine's statistics (the main worker records them)
  SearchHistory history;          // this worker's own (2 MB, built with the worker)
  PawnTable pawnTable;            // this worker's own: its search board's pawn structures
  Move bestRootMove;              // the move to play; 0 when there is no legal move
  Move ponderMove;                // the expected reply; 0 when there is none
  std::atomic<int> infinite;      // 1 = infinite or ponder search: no clock, result held
  int silent;                     // 1 = Think and PrintInfo print nothing (fixed-depth searches)
  RootLine completed;             // the last completed iteration (depth 0 = none yet)
  // The last report PrintInfo was handed (printed or not): the root's newest best move, or
  // the last completed iteration (depth 0 = none in this search).
  RootLine lastReport;
  // 1 = the last line this search printed is the report of the last completed iteration,
  // with the node count reportNodes.
  int reportIsLast;
  uint64_t reportNodes;
  int multiPV;        // lines to search and report (MultiPV option); helpers search one
  int excludedCount;  // root moves that the MultiPV line being searched leaves out
  u32 excludedMoves[kMaxMultiPv];
  std::unique_ptr<MultiPvLines> multiPvLines;  // the main worker's; null for a helper

  // Worker index of the pool, sharing the table, stop flag, game, output and statistics of
  // one engine. Worker 0 reports and answers; a helper prints nothing.
  SearchWorker(int index, TranspositionTable& table, std::atomic<int>& stop, Game& game,
               ThreadPool& pool, const OutputSink& output, SearchStats& stats);
  SearchWorker(const SearchWorker&) = delete;
  SearchWorker& operator=(const SearchWorker&) = delete;

  // One search of the game's position under the limits set by the go command.
  // Leaves the answer in bestRootMove and ponderMove; it prints the info lines, ending with
  // a report of the whole search, but NOT the bestmove line: the search thread that called
  // it holds an infinite or ponder result until stop or ponderhit and then prints it. With
  // helper threads it returns with stop set and the helpers winding down: the caller runs
  // the pool's WaitForHelpers before the table or the game board may change.
  void Think();

  // Fixed-depth search for tests and the bench, on the calling thread, with no clock
  // (helpers join in when the pool has them): searches the game's position with iterations
  // 1..searchDepth (no time, node or root-move limit, infinite 0, depthLimit searchDepth),
  // printing nothing. Keeps the table's contents (call hashTable.Clear() first for a
  // reproducible count). Returns the score of
  // the last completed iteration; nodes, bestRootMove, ponderMove and completed hold the
  // node count, best move, expected reply and the iteration's principal variation.
  int SearchFixedDepth(int searchDepth);

  // A helper's share of a search: iterative deepening over the depths that this helper
  // takes (SkipsDepth) until stop or the depth limit, printing nothing, on a copy of root.
  // Leaves its last completed iteration in completed; this and its node count were zeroed by
  // the thread that started it.
  void SearchAsHelper(const Position& root);
  // Puts a copy of root on the search board, with this worker's pawn table, at ply 0.
  void SetUpRoot(const Position& root);
  // The iterative deepening of every worker: iterations 1, 2, ... of the root on the search
  // board until the stop, a limit or (for the main worker) the clock ends them. The main
  // worker searches multiPV lines when that is above 1, reports and keeps the answer; a
  // helper searches one line, over the depths its index takes, and prints nothing. Each
  // completed iteration lands in completed (under the pool's resultsMutex).
  void IterativeDeepening();
  // Stores the iteration just completed.
  void SetCompleted(const RootLine& line);
  // Nodes of this search on every thread.
  uint64_t TotalNodes() const;

  // The node at ply `ply` (pvs.cpp): its score, and its principal variation in stack[ply].pv.
  int PVS(int depth, int alpha, int beta, bool nullAllowed);
  // The quiescence search of the node at ply `ply` (quiesce.cpp).
  int Quiesce(int alpha, int beta);

  // The steps of PVS (pvs.cpp), on what the node has found out so far.
  struct Node;
  bool IsRepetition(u64 key, int nodePly) const;
  bool TableCutoff(Node& node, int& score) const;
  void EvaluateNode(Node& node);
  bool PrunesBeforeMoves(Node& node, bool nullAllowed, int& score);
  bool SingularTest(Node& node, int& score);
  int SearchMoves(Node& node);
  int SearchMove(bool first, int newDepth, int reduction, int bestScore, int beta);
  void RewardCutoff(const Node& node, Move move, const Move* quietsTried, int quietsTriedCount,
                    PieceToHistory* oneBackRow, PieceToHistory* twoBackRow);
  void Pop() {
    if (ply > 0) ply--;
  }

  // Run at every node after counting it: sets stop once the node limit is reached, and
  // polls the clock at most once per 301 nodes, setting stop past the hard limit.
  void CheckTime();
  // A report of the root's score and principal variation: kept as the last report, and
  // printed from iteration depth 5 on.
  void PrintInfo(int score, const PvLine& pv);
  // Prints one report line: "info depth D seldepth S score cp X|mate M nodes N nps P hashfull
  // H time T pv m1 m2 ..." with nodes and time of the search so far; no pv field for an
  // empty pv.
  // multiPvIndex > 0 (MultiPV): " multipv I" follows the seldepth field.
  void PrintReport(const RootLine& line, int multiPvIndex = 0);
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

  // The root (root.cpp). Whether a root move may be searched under the searchmoves list and
  // is not one that an earlier MultiPV line of the iteration took; whether the root's moves
  // are restricted so (its score is then no value of the position).
  bool RootMoveAllowed(Move m) const;
  bool RootIsRestricted() const;
  // A root move that beat the best one so far in a full-depth search of the root, its line in
  // stack[0].pv.
  void OnNewRootBest(Move move, int score);
};
