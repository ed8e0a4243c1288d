// Helpers of the search tests: setting up the game position of gSearch.
#pragma once
#include "board/move_text.h"
#include "search/search_worker.h"

namespace search {

// The set-up of the game board that the position command does, plus an empty table, so
// that a search from here is reproducible.
inline void SetUpGame(const char* fen) {
  Position& d = gSearch.gamePosition;
  d.sideToMove = kWhite;
  d.SetFen(fen);
  if (!d.UnplayableReason()) d.GenerateLegal();
  StartGameKeys(d.GetHash());
  gSearch.hashTable.Clear();
  gSearch.stop.store(0);
  gSearch.infinite.store(0);
}

// Puts the game position on the search board with an empty path, as Think does.
inline void SetUpSearchFromGame() {
  Position& b = gSearch.searchPosition;
  b.SetFen(gSearch.gamePosition.GetFen());
  b.rule50 = gSearch.gamePosition.rule50;
  b.GetHash();
  gSearch.rootSide = b.sideToMove;
  gSearch.ply = 0;
  gSearch.nodes = 0;
  gSearch.pollNodes = 0;
  gSearch.selDepth = 0;
  gSearch.timeLimit = 0;
  gSearch.depth = 1;
  gSearch.hashTable.NewSearch();
  gSearch.killers.FollowClears(gSearch.hashTable);
}

inline void SetUpSearch(const char* fen) {
  SetUpGame(fen);
  SetUpSearchFromGame();
}

}  // namespace search
