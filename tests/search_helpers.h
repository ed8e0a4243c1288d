// Helpers of the search tests: an engine of the test's own (its own table, game and workers),
// the set-up of its game, and its main worker's tree search opened up for tests of single
// nodes.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <vector>

#include "board/move_text.h"
#include "search/engine.h"
#include "search/make_unmake.h"

// The main worker of an engine seen from a test (a friend of Engine and SearchWorker): its board,
// stack, counters and limits by their own names, and its tree search.
class SearchTestAccess {
 public:
  explicit SearchTestAccess(Engine& engine) : SearchTestAccess(engine.threads.MainWorker()) {}

  SearchWorker& w;
  Position& searchPosition;
  const Network*& network;
  PackedScore* pstSums;
  AccumulatorPair* accumulators;
  int& accumulatedMoves;
  int& madeMoves;
  SearchStack& stack;
  TranspositionTable& hashTable;
  std::atomic<bool>& stop;
  std::atomic<bool>& infinite;
  std::atomic<bool>& firstIterationDone;
  SearchLimits& limits;
  RelaxedCounter& nodes;
  uint64_t& pollNodes;
  int64_t& startTime;
  int& rootDepth;
  int& selDepth;
  int& ply;
  Move& bestRootMove;

  int PVS(int depth, int alpha, int beta, bool nullAllowed) {
    return w.PVS(depth, alpha, beta, nullAllowed);
  }
  int Quiesce(int alpha, int beta) { return w.Quiesce(alpha, beta); }
  UndoRecord MakeMove(Move move) { return w.MakeMove(move); }
  void UnmakeMove(const UndoRecord& undo) { w.UnmakeMove(undo); }
  int StaticEval(int alpha, int beta) { return w.StaticEval(alpha, beta); }
  void CheckTime() { w.CheckTime(); }
  IterationReport MakeReport(const RootLine& line, int multiPv) {
    return w.MakeReport(line, multiPv);
  }
  // Puts a position on the search board at ply 0 as Think does, for a search of iteration
  // depth 1 without limits.
  void SetUpRoot(const Position& root) {
    w.SetUpRoot(root);
    w.limits = SearchLimits();
    w.nodes = 0;
    w.pollNodes = 0;
    w.selDepth = 0;
    w.rootDepth = 1;
    w.hashTable.NewSearch();
    w.stack.FollowClears(w.hashTable);
    w.history.FollowClears(w.hashTable);
  }

 private:
  explicit SearchTestAccess(SearchWorker& worker)
      : w(worker),
        searchPosition(worker.searchPosition),
        network(worker.network),
        pstSums(worker.pstSums),
        accumulators(worker.accumulators),
        accumulatedMoves(worker.accumulatedMoves),
        madeMoves(worker.madeMoves),
        stack(worker.stack),
        hashTable(worker.hashTable),
        stop(worker.flags.stop),
        infinite(worker.flags.infinite),
        firstIterationDone(worker.flags.firstIterationDone),
        limits(worker.limits),
        nodes(worker.nodes),
        pollNodes(worker.pollNodes),
        startTime(worker.startTime),
        rootDepth(worker.rootDepth),
        selDepth(worker.selDepth),
        ply(worker.ply),
        bestRootMove(worker.bestRootMove) {}
};

namespace search {

// Coordinate text of a move as the bestmove line gives it: "0000" for none.
inline std::string BestText(Move m) { return m == 0 ? "0000" : MoveText(m); }
// The expected reply as text: "" for none.
inline std::string PonderText(Move m) { return m == 0 ? "" : MoveText(m); }

// What a search handed its reporter, in order: "start D" for an iteration's start, "report D"
// (with " multipv I" in a MultiPV search) for an iteration report, "bestmove" for the answer.
class RecordingReporter : public SearchReporter {
 public:
  std::vector<std::string> events;
  std::vector<IterationReport> reports;
  BestMove answer;

  void OnDepthStart(int depth) override { events.push_back("start " + std::to_string(depth)); }
  void OnIteration(const IterationReport& r) override {
    reports.push_back(r);
    events.push_back("report " + std::to_string(r.depth) +
                     (r.multiPv ? " multipv " + std::to_string(r.multiPv) : ""));
  }
  void OnBestMove(const BestMove& a) override {
    answer = a;
    events.push_back("bestmove");
  }
};

// The moves of a line as blank-separated coordinate text: "e2e4 e7e5".
inline std::string LineText(const PvLine& line) {
  std::string text;
  for (int i = 0; i < line.length; i++)
    text += (i ? " " : "") + std::string(MoveText(line.moves[i]));
  return text;
}

// A line from the text of its moves, each legal in the position the ones before it reach
// from fen.
inline PvLine LineFromText(const char* fen, const std::string& moves) {
  Position board;
  board.SetFen(fen);
  board.GenerateLegal();
  PvLine line;
  std::istringstream words(moves);
  std::string word;
  while (words >> word) {
    const Move m = ParseMoveText(board, word.c_str());
    EXPECT_NE(m.word, 0u) << word;
    line.moves[line.length++] = m;
    board.DoMove(m);
    board.GenerateLegal();
  }
  return line;
}

// The fixture of the search tests: every test gets a fresh engine.
class EngineTest : public ::testing::Test {
 public:
  Engine engine;
  SearchTestAccess worker{engine};

  // The set-up of the game board that the position command does, plus an empty table, so
  // that a search from here is reproducible.
  void SetUpGame(const char* fen) {
    engine.game.SetUp(fen);
    engine.table.Clear();
    worker.stop.store(false);
    worker.infinite.store(false);
  }

  // Puts the game position on the search board with an empty path, as Think does.
  void SetUpSearchFromGame() { worker.SetUpRoot(engine.game.position); }

  void SetUpSearch(const char* fen) {
    SetUpGame(fen);
    SetUpSearchFromGame();
  }
};

}  // namespace search
