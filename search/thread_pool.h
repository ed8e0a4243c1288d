// The search threads of one engine: the main search thread, which takes the searches the
// protocol asks for, runs the main worker's Think and hands the answer to the search's
// reporter, and the helper threads of a search with Threads above 1. Helpers are started when
// the thread count is set, sleep between searches, and search the same root as the main
// worker, cooperating only through the shared table. Think wakes them at its start and sets
// stop at its end; the thread that ran Think waits until all of them are asleep again (after
// the answer, so that a helper slow to see the stop does not delay it) before anything they use
// may change.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "board/game.h"
#include "board/position.h"
#include "search/report.h"
#include "search/search_limits.h"
#include "search/search_stats.h"
#include "search/search_worker.h"
#include "search/tablebases.h"
#include "search/transposition_table.h"

enum { kMaxThreads = 256 };  // the Threads option's maximum: the main thread and 255 helpers

// Whether helper index (1, 2, ...) leaves out the iteration of that depth: helpers spread
// over the depths, half of them a depth or a few ahead of the others at any time.
bool SkipsDepth(int index, int depth);

// A helper's last completed iteration, as the choice of a search's answer sees it.
struct CompletedIteration {
  int depth;     // 0 = none
  bool hasLine;  // it holds a principal variation
};
// The helper (0 <= index < count) whose completed iteration a search answers with instead of
// the main worker's, of mainDepth: the deepest one deeper than that which holds a line, the
// first of equals; -1 when none is.
int ChooseDeeperHelper(int mainDepth, const CompletedIteration* helpers, int count);

class ThreadPool {
 public:
  // Builds the main worker on the engine's table, game and statistics; no thread yet.
  ThreadPool(TranspositionTable& table, const Game& game, SearchStats& stats);
  // Stops any search, then ends and joins every thread it started.
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Sets the number of search threads, clamped to 1..kMaxThreads: joins the helpers there are
  // and starts threads - 1 new ones (fewer when the system refuses more). Only while no search
  // runs.
  void SetThreadCount(int threads);
  // The main worker's MultiPV lines. Only while no search runs.
  void SetMultiPv(int lines) { mainWorker->SetMultiPv(lines); }
  // The main worker's strength limit and the seed of its choices. Only while no search runs.
  void SetStrengthLimit(const StrengthLimit& limit) { mainWorker->SetStrengthLimit(limit); }
  void SeedChoices(u64 seed) { mainWorker->SeedChoices(seed); }
  // The net of the learned evaluation that every worker evaluates with from the next search on;
  // null for the hand-written evaluation. Only while no search runs; the net must stay as it is
  // while a search uses it.
  void SetEvaluationNetwork(const Network* net) { network = net; }
  const Network* EvaluationNetwork() const { return network; }
  // The endgame tables every worker probes from the next search on (null: none), and how. Only
  // while no search runs; the tables must stay as they are while a search probes them.
  void SetTablebases(const Tablebases* tables, const TablebaseSettings& settings) {
    tablebases = tables;
    tablebaseSettings = settings;
  }
  const Tablebases* TablebasesInUse() const { return tablebases; }
  const TablebaseSettings& TablebaseSettingsInUse() const { return tablebaseSettings; }
  // Nodes of the current search on every worker, and the table probes that hit. Read by the
  // searching threads.
  uint64_t TotalNodes() const;
  uint64_t TotalTbHits() const;

  // A search on the calling thread, with the helpers: reports to reporter (none when null),
  // answers it there too, and returns once the helpers are asleep again. The search thread,
  // when started, must be idle.
  SearchResult Search(const SearchLimits& limits, SearchReporter* reporter);

  // Starts the main search thread (joined only by the destructor). Without it, RequestSearch
  // only queues a search and the waits below answer at once.
  void StartSearchThread();
  // Stops a search that is requested or running (a held infinite or ponder search too) and
  // waits until its answer is out. Answers at once when the thread is idle.
  void WaitForIdleSearch();
  // Ends pondering: the running search goes on under its clock.
  void EndPonder();
  // Waits for an idle search thread, then hands it a search: limits, and the reporter that gets
  // its reports and answer (it must outlive the search).
  void RequestSearch(const SearchLimits& limits, SearchReporter& reporter);

  // For the main worker's Think. Helpers in use (search threads less one); waking them for a
  // search of a copy of root under the depth, node and root-move limits; the deepest line a
  // helper completed beyond depth, if one did; waiting until every helper is asleep (after
  // Think, before the table, the position or the thread count may change; at once without
  // helpers).
  int HelperCount() const { return helperCount; }
  void StartHelpers(const Position& root, const SearchLimits& limits);
  bool DeepestHelperLine(int depth, RootLine& line) const;
  void WaitForHelpers();

  SearchFlags flags;  // stop and infinite, for every worker of the engine
  // The main worker, for the engine's tests of the tree search.
  SearchWorker& MainWorker() { return *mainWorker; }

 private:
  // One helper thread and its worker.
  struct HelperThread {
    std::unique_ptr<SearchWorker> worker;
    std::thread thread;
    unsigned seenGeneration = 0;  // the generation this helper searched last
  };

  void HelperLoop(HelperThread& helper);
  void SearchLoop();
  void JoinHelpers();
  // Hands the answer to the reporter once a held search has been let go (lock on searchMutex
  // taken and released inside).
  void Answer(const SearchResult& result, SearchReporter* reporter);
  // With searchMutex held.
  void SignalStop();
  void StopAndWaitLocked(std::unique_lock<std::mutex>& lock);

  TranspositionTable& table;
  const Game& game;
  SearchStats& stats;
  std::unique_ptr<SearchWorker> mainWorker;
  const Network* network = nullptr;
  const Tablebases* tablebases = nullptr;
  TablebaseSettings tablebaseSettings;

  // The helpers. poolMutex guards generation, pendingHelpers, quitHelpers and the search
  // handed over (root, helperLimits), and every wait and signal of poolGo and poolDone.
  std::mutex poolMutex;
  std::condition_variable poolGo;    // a search for the helpers, or quitHelpers
  std::condition_variable poolDone;  // pendingHelpers reached 0
  unsigned generation = 0;           // searches handed to the helpers so far
  int pendingHelpers = 0;            // helpers still searching the current search
  bool quitHelpers = false;          // the helpers are to end (a new thread count)
  HelperThread helpers[kMaxThreads - 1];
  int helperCount = 0;  // written only while no search runs and no helper exists
  Position root;        // the root of the search handed over, as Think set it up
  SearchLimits helperLimits;

  // The main search thread. searchMutex guards the request (goPending, requestedLimits,
  // requestedReporter), searching and quitSearch, and every wait and signal of the three
  // conditions.
  std::mutex searchMutex;
  std::condition_variable goCond;    // a search has been requested, or quitSearch
  std::condition_variable doneCond;  // a search has ended and its answer is out
  std::condition_variable heldCond;  // a held infinite or ponder result may be let go
  bool goPending = false;            // a request the search thread has not taken yet
  bool searching = false;            // from taking a request until after its answer
  bool quitSearch = false;           // the search thread is to end (the destructor)
  SearchLimits requestedLimits;
  SearchReporter* requestedReporter = nullptr;
  std::thread searchThread;  // joinable once started
};
