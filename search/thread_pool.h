// The search threads of one engine: the main search thread, which takes the searches the
// protocol asks for, runs the main worker's Think and prints the bestmove line, and the helper
// threads of a search with Threads above 1. Helpers are started when the thread count is set,
// sleep between searches, and search the same root as the main worker, cooperating only
// through the shared table. Think wakes them at its start and sets stop at its end; the main
// search thread waits until all of them are asleep again (after the bestmove line, so that a
// helper slow to see the stop does not delay the answer) before anything they use may change.
#pragma once
#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "board/game.h"
#include "board/output.h"
#include "search/search_limits.h"
#include "search/search_worker.h"
#include "search/transposition_table.h"

enum { kMaxThreads = 256 };  // the Threads option's maximum: the main thread and 255 helpers

// Whether helper index (1, 2, ...) leaves out the iteration of that depth: helpers spread
// over the depths, half of them a depth or a few ahead of the others at any time.
bool SkipsDepth(int index, int depth);

class ThreadPool {
 public:
  // The stop flag of every worker: 1 = stop the search (relaxed loads and stores).
  std::atomic<int> stop;
  // Guards the last completed iteration of every worker (SearchWorker::completed), which Think
  // reads of the helpers while they may still be winding down.
  pthread_mutex_t resultsMutex;

  // Builds the main worker on the engine's table, game, output and statistics; no thread yet.
  ThreadPool(TranspositionTable& table, Game& game, const OutputSink& output, SearchStats& stats);
  // Stops any search, then ends and joins every thread it started.
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  SearchWorker& Main() { return *mainWorker; }
  const SearchWorker& Main() const { return *mainWorker; }

  // Sets the number of search threads, clamped to 1..kMaxThreads: joins the helpers there are
  // and starts threads - 1 new ones. Only while no search runs.
  void SetThreadCount(int threads);
  // Helpers in use (search threads less one).
  int HelperCount() const { return helperCount; }
  // The worker of helper i (0 <= i < HelperCount()); asleep outside a search.
  const SearchWorker& Helper(int i) const { return *helpers[i].worker; }
  // Nodes of the current search on every worker. Read by the searching threads.
  uint64_t TotalNodes() const;

  // Called by Think on the main worker once the root is set up: the helpers search a copy of
  // its search board with its depth limit, node limit and root-move list.
  void StartHelpers(const SearchWorker& mainWorker);
  // Waits until every helper is asleep: after Think, before the table, the position or the
  // thread count may change. Answers at once without helpers.
  void WaitForHelpers();

  // Starts the main search thread (joined only by the destructor). Without it, a search
  // runs only on a caller's thread (SearchFixedDepth), and the waits below answer at once.
  void StartSearchThread();
  // Stops a search that is requested or running (a held infinite or ponder search too) and
  // waits until its bestmove line is out. Answers at once when the thread is idle.
  void WaitForIdleSearch();
  // Ends pondering: the running search goes on under its clock.
  void EndPonder();
  // Waits for an idle search thread, installs the limits and hands the search over.
  void RequestSearch(const SearchLimits& limits);

 private:
  // One helper thread and its worker.
  struct HelperThread {
    ThreadPool* pool;
    SearchWorker* worker;
    pthread_t thread;
    unsigned seenGeneration;  // the generation this helper searched last
  };

  static void* HelperThreadMain(void* arg);
  static void* SearchThreadMain(void* arg);
  void HelperLoop(HelperThread& helper);
  void SearchLoop();
  void JoinHelpers();
  // With searchMutex held.
  void SignalStop();
  void StopAndWaitLocked();

  TranspositionTable& table;
  Game& game;
  const OutputSink& output;
  SearchStats& stats;
  SearchWorker* mainWorker;

  // The helpers. Guarded by poolMutex: generation, pendingHelpers and quitHelpers, and every
  // wait and signal of poolGo and poolDone.
  pthread_mutex_t poolMutex;
  pthread_cond_t poolGo;     // a search for the helpers, or quitHelpers
  pthread_cond_t poolDone;   // pendingHelpers reached 0
  unsigned generation = 0;   // searches handed to the helpers so far
  int pendingHelpers = 0;    // helpers still searching the current search
  bool quitHelpers = false;  // the helpers are to end (a new thread count)
  HelperThread helpers[kMaxThreads - 1];
  int helperCount = 0;  // written only while no search runs and no helper exists
  Position root;        // the root of the search handed over, as Think set it up

  // The main search thread. searchMutex guards goPending, searching and quitSearch, and
  // every wait and signal of the three conditions.
  pthread_mutex_t searchMutex;
  pthread_cond_t goCond;    // a search has been requested, or quitSearch
  pthread_cond_t doneCond;  // a search has ended and its bestmove line is out
  pthread_cond_t heldCond;  // a held infinite or ponder result may be let go
  bool goPending = false;   // a request the search thread has not taken yet
  bool searching = false;   // from taking a request until after its bestmove line
  bool quitSearch = false;  // the search thread is to end (the destructor)
  bool searchThreadStarted = false;
  pthread_t searchThread;
};
