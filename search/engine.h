// The engine: everything one chess engine owns. The game position and its key history, the
// transposition table, the search threads and their workers, the options, the search
// statistics and the output sink. `main` builds one; a test builds as many as it likes, each
// with its own table and threads, sharing nothing.
#pragma once
#include "board/game.h"
#include "board/output.h"
#include "search/search_limits.h"
#include "search/search_worker.h"
#include "search/thread_pool.h"
#include "search/transposition_table.h"

class Engine {
 public:
  // Member order is construction order: the threads come last, built on the parts above.
  OutputSink output;
  TranspositionTable table;  // kDefaultHashMb megabytes to start with
  Game game;                 // the start position until the protocol sets one up
  SearchStats stats;
  int moveOverhead;  // the Move Overhead option, ms (see uci/time_manager.h)
  ThreadPool threads;

  Engine();
  // Stops any search and joins every thread first. The engine of `main` is never destroyed:
  // the process leaves through _exit, with a search thread that may still be searching.
  ~Engine() = default;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  SearchWorker& MainWorker() { return threads.Main(); }

  // The options; each only while no search runs. Hash answers the megabytes now in use.
  int SetHash(int megabytes) { return table.Resize(megabytes); }
  void SetThreads(int count) { threads.SetThreadCount(count); }
  void SetMultiPv(int lines) { threads.Main().multiPV = lines; }

  // A new game: the table (and with it every worker's killers) empty.
  void NewGame() { table.Clear(); }

  // The fixed-depth search of the bench and the tests on the calling thread (see
  // SearchWorker::SearchFixedDepth); answers the score of the last completed iteration.
  int SearchFixedDepth(int depth) { return threads.Main().SearchFixedDepth(depth); }
  // Nodes of the last search on every thread.
  uint64_t TotalNodes() const { return threads.TotalNodes(); }
};
