// Helpers of the search tests: an engine of the test's own (its own table, game and workers),
// and the set-up of its game and its main worker's search board.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "board/move_text.h"
#include "search/engine.h"

namespace search {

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
    worker.SetUpRoot(engine.game.position);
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

  // The answer of the last search as the bestmove line gives it: "0000" for none, and the
  // expected reply ("" for none).
  std::string BestMove() const {
    return worker.bestRootMove == 0 ? "0000" : MoveText(worker.bestRootMove);
  }
  std::string PonderMove() const {
    return worker.ponderMove == 0 ? "" : MoveText(worker.ponderMove);
  }
};

}  // namespace search
