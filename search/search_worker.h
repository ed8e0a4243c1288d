// A search worker: one search thread's board, stack, histories, counters and limits.
// The engine's thread pool builds them: worker 0, the main worker, runs the searches the engine
// is asked for, reports them and answers them; with Threads above 1, helper workers 1, 2, ...
// search the same root on threads of their own. Every worker of an engine shares that engine's
// transposition table, search flags and game by reference, and nothing else. Its state is its
// own: the pool reaches it only through the few calls below.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "board/game.h"
#include "board/position.h"
#include "board/types.h"
#include "board/undo_record.h"
#include "eval/nnue.h"
#include "eval/nnue_network.h"
#include "eval/packed_score.h"
#include "eval/pawn_table.h"
#include "search/history.h"
#include "search/pv_line.h"
#include "search/report.h"
#include "search/score.h"
#include "search/search_limits.h"
#include "search/search_stats.h"
#include "search/stack.h"
#include "search/strength_limit.h"
#include "search/tablebases.h"
#include "search/transposition_table.h"

class ThreadPool;

enum { kMaxMultiPv = 256 };  // lines of a MultiPV search

// The flags every worker of an engine reads at its nodes (relaxed loads and stores): stop ends
// the search; infinite marks an infinite or ponder search, which has no clock and holds its
// answer until stop or ponderhit clears it.
struct SearchFlags {
  std::atomic<bool> stop{false};
  std::atomic<bool> infinite{false};
  std::atomic<bool> firstIterationDone{false};  // the main worker completed its first iteration
  // The helpers' completed lines may answer the search: one line, no strength limit.
  std::atomic<bool> helpersAnswer{false};
};

// A count that its own thread advances while others read it (reports sum the node counts of
// every search thread): relaxed loads and stores, so an increment costs what a plain one does.
class RelaxedCounter {
 public:
  std::atomic<uint64_t> value;
  RelaxedCounter(uint64_t count = 0) : value(count) {}
  operator uint64_t() const { return value.load(std::memory_order_relaxed); }
  RelaxedCounter& operator=(uint64_t count) {
    value.store(count, std::memory_order_relaxed);
    return *this;
  }
  void operator++(int) {
    value.store(value.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
  void operator--(int) {
    value.store(value.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
  }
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
};

// Aligned to a cache line: the workers of two threads never share one.
class alignas(64) SearchWorker {
 public:
  // Worker index of the pool (0 = the main worker), sharing the table, flags, game and
  // statistics of one engine.
  SearchWorker(int index, TranspositionTable& table, SearchFlags& flags, const Game& game,
               ThreadPool& pool, SearchStats& stats);
  SearchWorker(const SearchWorker&) = delete;
  SearchWorker& operator=(const SearchWorker&) = delete;

  // The main worker's search of the game's position under limits, with the pool's helpers when
  // it has some. Hands its reports to reporter (none when null) but not its answer: the caller
  // holds an infinite or ponder result until it is let go, then hands the answer on. With
  // helpers it returns with stop set and the helpers winding down: the caller waits for them
  // (ThreadPool::WaitForHelpers) before the table or the game may change. The result's node
  // count is this thread's view at the end.
  SearchResult Think(const SearchLimits& limits, SearchReporter* reporter);
  // A helper's share of a search: iterative deepening of a copy of root over the depths this
  // helper takes (SkipsDepth), under the depth, node and root-move limits, until the stop.
  void SearchAsHelper(const Position& root, const SearchLimits& limits);
  // Called for a helper before it is woken for a search: no count or result of an earlier
  // search may be taken for one of this one.
  void ClearForSearch();

  // Nodes this worker visited in the current search, and its table probes that hit (read by
  // any thread).
  uint64_t Nodes() const { return nodes; }
  uint64_t TbHits() const { return tbHits; }
  // The last iteration this worker completed in the current search (depth 0 = none).
  RootLine CompletedLine() const;
  // Lines to search and report (the MultiPV option; the main worker's only). Only while no
  // search runs.
  void SetMultiPv(int lines) { multiPvCount = lines; }
  // The strength limit of the main worker's searches, and the seed of its choices. Only while
  // no search runs.
  void SetStrengthLimit(const StrengthLimit& limit) { strengthLimit = limit; }
  void SeedChoices(u64 seed) { choiceState = seed; }

 private:
  friend class SearchTestAccess;  // tests/search_helpers.h: the tree search at single nodes

  // Iterative deepening and its driver (iterative_deepening.cpp).
  // Puts a copy of root on the search board, with this worker's pawn table, at ply 0.
  void SetUpRoot(const Position& root);
  // Iterations 1, 2, ... of the root until the stop, a limit or (for the main worker) the
  // clock ends them. The main worker searches its MultiPV lines when it has more than one,
  // reports and keeps the answer; a helper searches one line, over the depths its index
  // takes. Each completed iteration lands in completed.
  void IterativeDeepening();
  void SetCompleted(const RootLine& line);
  // Nodes of this search on every thread.
  uint64_t TotalNodes() const;
  // Run at every node after counting it: sets stop once the node limit is reached, and
  // polls the clock at most once per 301 nodes, setting stop past the hard limit.
  void CheckTime();

  // Make, unmake and the static evaluation on the search board, with the running sums of the
  // evaluation in use: the learned evaluation's accumulators, or the hand-written evaluation's
  // piece-square sums (search/make_unmake.h). StartPathSums computes the root's in full once
  // the board is set up for a search.
  void StartPathSums();
  UndoRecord MakeMove(Move move);
  void UnmakeMove(const UndoRecord& undo);
  int StaticEval(int alpha, int beta);
  // A static evaluation of the search board corrected by the correction history, kept short of
  // the table results.
  int CorrectedEval(int eval) const {
    const int corrected =
        eval + history.Correction(searchPosition.sideToMove, searchPosition.pawnKey);
    return corrected >= kTbWinThreshold    ? kTbWinThreshold - 1
           : corrected <= -kTbWinThreshold ? 1 - kTbWinThreshold
                                           : corrected;
  }

  // The node at ply `ply` (pvs.cpp): its score, and its principal variation in stack[ply].pv.
  int PVS(int depth, int alpha, int beta, bool nullAllowed);
  // The quiescence search of the node at ply `ply` (quiesce.cpp).
  int Quiesce(int alpha, int beta);
  void Pop() {
    if (ply > 0) ply--;
  }

  // The steps of PVS (pvs.cpp), on what the node has found out so far.
  struct Node;
  bool IsRepetition(u64 key, int nodePly) const;
  bool TableCutoff(Node& node, int& score) const;
  void EvaluateNode(Node& node);
  bool PrunesBeforeMoves(Node& node, bool nullAllowed, int& score);
  bool ProbeTablebases(Node& node, int& score);
  bool ProbCut(Node& node, int& score);
  bool SingularTest(Node& node, int& score);
  int SearchMoves(Node& node);
  int SearchMove(bool first, int newDepth, int reduction, int alpha, int beta);
  // The moves a node searched before the current one: quiet ones, and captures and
  // promotions. A position has at most 218 legal moves.
  struct TriedMoves {
    Move quiets[kMaxRootMoves];
    int quietCount;
    Move captures[kMaxRootMoves];
    int captureCount;
  };
  void RewardCutoff(const Node& node, Move move, const TriedMoves& tried,
                    PieceToHistory* oneBackRow, PieceToHistory* twoBackRow);
  void LearnCorrection(const Node& node, Bound bound, int score, Move best);

  // The root (root.cpp). Whether a root move may be searched under the searchmoves list and
  // is not one that an earlier MultiPV line of the iteration took; whether the root's moves
  // are restricted so (its score is then no value of the position).
  bool RootMoveAllowed(Move move) const;
  bool RootIsRestricted() const;
  // A root the endgame tables hold: the root moves searched become those of the allowed ones
  // that the DTZ tables rank best (limits.searchMoves, which the helpers get too).
  void KeepTablebaseRootMoves();
  // A root move that beat the best one so far in a full-depth search of the root, its line in
  // stack[0].pv: the move to play, and a report.
  void OnNewRootBest(Move move, int score);
  // One MultiPV iteration: searches lines lines over the root moves, each without the first
  // moves of the earlier ones, with the root's reports and best move left alone. False when
  // the search stopped before the iteration was complete.
  bool IterateMultiPv(int lines);
  bool SearchLines(int lines);
  // The root's reports. RecordRootReport keeps the root's score and line as the last report
  // and reports it from iteration depth 5 on; Report hands a line to the reporter with the
  // nodes and time so far (line > 0: its MultiPV number); ReportFinal closes a search with the
  // last completed iteration (or the root's later best move when that is the move played),
  // unless the last report handed out is already that; ReportMultiPvLines reports the lines of
  // the last completed MultiPV iteration.
  void RecordRootReport(int score, const PvLine& pv);
  // The start of an iteration (from depth 6 on), a completed iteration of one line (from depth
  // 5 on: the last report is then that iteration's) and of MultiPV lines (at every depth).
  void AnnounceDepth();
  void ReportIteration(const RootLine& line);
  void ReportMultiPvIteration();
  IterationReport MakeReport(const RootLine& line, int multiPv) const;
  void Report(const RootLine& line, int multiPv = 0);
  void ReportFinal();
  void ReportMultiPvLines();
  // A limited search's answer: one of the completed lines, drawn by the strength limit's rule,
  // becomes the completed line and the move to play.
  void ChooseLimitedMove();

  // Shared with the engine's other workers.
  const int index;  // 0 = the main worker; 1, 2, ... the helpers (SkipsDepth)
  TranspositionTable& hashTable;
  SearchFlags& flags;
  const Game& game;  // read only: the root and the keys before it
  const GameKeys& gameKeys;
  ThreadPool& pool;    // the workers that search with this one
  SearchStats& stats;  // the main worker records them

  // The search in progress.
  SearchLimits limits;
  SearchReporter* reporter;  // null: nothing is reported (helpers, MultiPV line searches)
  RelaxedCounter nodes;      // nodes this thread visited in the current search
  uint64_t pollNodes;        // nodes at the last clock poll
  int64_t startTime;         // ClockMs() when the search started (the go's arrival)
  int rootDepth;             // the iteration in progress
  int selDepth;              // greatest ply reached in the iteration
  int ply;                   // the current node's ply
  int rootSide;              // side to move at the root
  Position searchPosition;
  // The learned evaluation's net for this search, the pool's when the search was set up; null
  // for the hand-written evaluation.
  const Network* network;
  // The endgame tables for this search, the pool's when the search was set up: the most pieces
  // of a position probed (0: none is probed), the remaining depth a probe needs at that count,
  // and whether the fifty-move rule turns cursed wins and blessed losses into draws.
  const Tablebases* tablebases;
  int tablebaseLimit;
  int tablebaseDepth;
  bool tablebaseRule50;
  RelaxedCounter tbHits;  // table probes of this thread that hit in the current search
  // The running sums of the search board after each of the moves made on it since the root
  // (entry 0: the root), and how many are made (search/make_unmake.h). Moves are made only from
  // nodes above kMaxPly, and a pass makes none: at most kMaxPly are made at once.
  // With the hand-written evaluation: the piece-square sums, each made with its move.
  PackedScore pstSums[kMaxPly + 1];
  // With the net: the accumulators, brought up to date only when a static evaluation needs
  // them (moves found illegal, table cut-offs and nodes in check never do): entries
  // 0..accumulatedMoves are those of the path, and each entry after follows from the one
  // before and the undo record of the move made there.
  AccumulatorPair accumulators[kMaxPly + 1];  // 2 KB each
  UndoRecord pathRecords[kMaxPly];
  int accumulatedMoves;
  int madeMoves;
  SearchStack stack;
  SearchHistory history;  // 2 MB, built with the worker
  PawnTable pawnTable;    // the search board's pawn structures

  // The root's results.
  Move bestRootMove;                  // the move to play; 0 when there is no legal move
  Move ponderMove;                    // the expected reply; 0 when there is none
  mutable std::mutex completedMutex;  // guards completed, which the main worker reads of helpers
  RootLine completed;                 // the last completed iteration (depth 0 = none yet)
  // The last report RecordRootReport was handed (reported or not): the root's newest best
  // move, or the last completed iteration (depth 0 = none in this search).
  RootLine lastReport;
  // The last report handed out is the one of the last completed iteration, with the node
  // count reportNodes.
  bool reportIsLast;
  uint64_t reportNodes;
  int multiPvCount;  // the MultiPV lines asked for; helpers search one
  int lineTarget;    // lines the current search weighs: more under the strength limit
  StrengthLimit strengthLimit;
  u64 choiceState;    // the generator of a limited search's choices
  int excludedCount;  // root moves that the MultiPV line being searched leaves out
  Move excludedMoves[kMaxMultiPv];
  std::unique_ptr<MultiPvLines> multiPvLines;  // the main worker's; null for a helper
};
