// The engine: everything one chess engine owns. The game position and its key history, the
// transposition table, the endgame tables, the search threads and their workers, the options
// and the search statistics. `main` builds one; a test builds as many as it likes, each
// with its own table and threads, sharing nothing. The protocol drives it through the calls
// below and hears from its searches through a SearchReporter; the workers' state is their own.
#pragma once
#include <string>
#include <vector>

#include "board/game.h"
#include "eval/nnue_network.h"
#include "search/report.h"
#include "search/search_limits.h"
#include "search/search_stats.h"
#include "search/strength_limit.h"
#include "search/tablebases.h"
#include "search/thread_pool.h"
#include "search/transposition_table.h"

class Engine {
 public:
  // Member order is construction order: the threads come last, built on the parts above.
  TranspositionTable table;  // kDefaultHashMb megabytes to start with
  // The start position until the protocol sets one up. Written only while no search runs
  // (after Stop): a search reads the position and its keys.
  Game game;
  SearchStats stats;
  int moveOverhead;  // the Move Overhead option, ms (see uci/time_manager.h)

  Engine();
  // Stops any search and joins every thread first. The engine of `main` is never destroyed:
  // the process leaves through _exit, with a search thread that may still be searching.
  ~Engine() = default;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The search thread of the protocol, started once; without it Go only queues its search.
  void StartSearchThread() { threads.StartSearchThread(); }
  // Searches the game's position on the search thread under limits, once the search before has
  // stopped and answered: reporter gets the reports and, last, the answer (after stop or
  // ponderhit for an infinite or ponder search). The reporter must outlive the search.
  void Go(const SearchLimits& limits, SearchReporter& reporter) {
    threads.RequestSearch(limits, reporter);
  }
  // Stops a requested or running search (a held one too) and waits until its answer is out;
  // at once when there is none.
  void Stop() { threads.WaitForIdleSearch(); }
  // The running ponder search goes on under its clock.
  void PonderHit() { threads.EndPonder(); }
  // A new game: the table (and with it every worker's killers and histories) empty.
  void NewGame();

  // The options; each stops a running search first. SetHash answers the megabytes now in use.
  int SetHash(int megabytes);
  void SetThreads(int count);
  void SetMultiPv(int lines);
  // The strength limit (UCI_LimitStrength, UCI_Elo) of the searches from the next one on, and
  // the seed of the choices it makes (the clock's when the engine is built, so that two games
  // differ). Both stop a running search first.
  void SetStrengthLimit(const StrengthLimit& limit);
  const StrengthLimit& Strength() const { return strengthLimit; }
  void SeedChoices(u64 seed);
  // The evaluation: the learned one (the default) or the hand-written one. The net in use is
  // the built-in one until SetEvalFile loads another; SetEvalFile("") goes back to it. A file
  // that cannot be read, or is not a whole and good net of this architecture, changes nothing:
  // SetEvalFile answers false with what is wrong. Both stop a running search first, and a
  // change of the evaluation empties the table (its entries hold the old one's values).
  void SetUseNnue(bool on);
  bool SetEvalFile(const std::string& path, std::string& error);
  bool UseNnue() const { return useNnue; }
  const Network& NetInUse() const { return *netInUse; }
  // "the built-in net", or the path the net in use was loaded from.
  const std::string& NetName() const { return netName; }

  // The Syzygy options. SetSyzygyPath loads the tables of the folders paths names (separated
  // by ':'; empty: none) and empties the transposition table, whose results may come from the
  // tables before; messages gets what came of each folder and, last, the tables now in use.
  // The others set how the search probes them (TablebaseSettings); a change of the fifty-move
  // rule empties the transposition table too. Each stops a running search first.
  void SetSyzygyPath(const std::string& paths, std::vector<std::string>& messages);
  void SetSyzygyProbeDepth(int depth);
  void SetSyzygy50MoveRule(bool on);
  void SetSyzygyProbeLimit(int pieces);
  const Tablebases& Tables() const { return tablebases; }

  // A search of the game's position on the calling thread (helpers join in when there are
  // some), for the bench, the tools and the tests: reports to reporter when one is given, and
  // answers the result once every helper is asleep again. Keeps the table's contents (call
  // table.Clear() first for a reproducible count).
  SearchResult Search(const SearchLimits& limits, SearchReporter* reporter = nullptr);
  // The same with iterations 1..depth (at least 1) and no other limit.
  SearchResult SearchFixedDepth(int depth);

 private:
  friend class SearchTestAccess;  // tests/search_helpers.h reaches the main worker
  // Hands the evaluation chosen, and the tables and their settings, to the workers' next
  // searches.
  void ShareEvaluation();
  void ShareTablebases() { threads.SetTablebases(&tablebases, tablebaseSettings); }

  bool useNnue = true;
  Network loadedNet;                            // the net of the last good EvalFile, if any
  const Network* netInUse = &DefaultNetwork();  // the built-in net or loadedNet
  std::string netName = kBuiltInNetName;
  Tablebases tablebases;  // none loaded until SetSyzygyPath names some
  TablebaseSettings tablebaseSettings;
  StrengthLimit strengthLimit;
  ThreadPool threads;
};
