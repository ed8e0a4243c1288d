// Helpers of the search tests: an engine of the test's own (its own table, game and workers),
// and the set-up of its game and its main worker's search board.
#pragma once
#include <gtest/gtest.h>

#include "search/engine.h"

namespace search {

// The fixture of the search tests: every test gets a fresh engine.
class EngineTest : public ::testing::Test {
 public:
  Engine engine;
  SearchWorker& worker = engine.MainWorker();

  // The set-up of the game board that the position command does, plus an empty table, so
  // that a search from here is reproducible.
  void SetUpGame(const char* fen) {
    engine.game.SetUp(fen);
    engine.table.Clear();
    worker.stop.store(0);
    worker.infinite.store(0);
  }

  // Puts the game position on the search board with an empty path, as Think does.
  void SetUpSearchFromGame() {
    Position& b = worker.searchPosition;
    b.SetFen(engine.game.position.GetFen());
    b.rule50 = engine.game.position.rule50;
    b.GetHash();
    worker.rootSide = b.sideToMove;
    worker.ply = 0;
    worker.nodes = 0;
    worker.pollNodes = 0;
    worker.selDepth = 0;
    worker.softLimit = worker.hardLimit = 0;
    worker.depth = 1;
    worker.hashTable.NewSearch();
    worker.stack.FollowClears(worker.hashTable);
    worker.history.FollowClears(worker.hashTable);
  }

  void SetUpSearch(const char* fen) {
    SetUpGame(fen);
    SetUpSearchFromGame();
  }
};

}  // namespace search
