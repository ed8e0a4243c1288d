// The search stack: one entry per ply of the path from the root. An entry holds what the node at
// that ply works with (its key, static evaluation, picker, killers, the move it is searching)
// and what the nodes below read back from it: the move made and its continuation-history row
// for the next two plies, the static evaluation for the node two plies down. kMaxPly bounds
// every ply of the search.
#pragma once
#include <cstdint>

#include "board/types.h"
#include "search/history.h"
#include "search/move_picker.h"
#include "search/pv_line.h"
#include "search/search_limits.h"
#include "search/transposition_table.h"

// Killers of one ply: quiet moves that cut off there, by the side to move (a pass keeps the ply
// but changes the side), low 23 bits of the move word; slot 0 is the newest.
struct Killers {
  u32 moves[2][2];  // [side][slot]
};

struct StackEntry {
  u64 key;  // the node's position key, for the repetition test of the plies below
  // The move being searched from this node (0 before the first, and while a pass hides the
  // one that led here), its piece code (type | colour << 3) and its continuation row, which
  // the quiet moves of the next two plies are scored and rewarded by.
  Move move;
  int movedPiece;
  PieceToHistory* continuation;
  int staticEval;        // the node's static evaluation; kNoEval in check
  Move excludedMove;     // the move a singularity test of this node leaves out; 0 = none
  int doubleExtensions;  // double extensions on the path down to the move being searched
  Killers killers;       // kept from search to search, emptied with the table
  // The node's principal variation: its best move so far and the line of the ply below after
  // it; empty until a move beats alpha.
  PvLine pv;
  // Set up by the node for its own moves: a pass and a singularity test search the same ply
  // before the node initialises it, so the pickers of a path never overlap.
  MovePicker picker;
};

// Plies 0 to kMaxPly.
class SearchStack {
 public:
  SearchStack();
  SearchStack(const SearchStack&) = delete;
  SearchStack& operator=(const SearchStack&) = delete;

  // Plies -2 and -1 exist with no move in them: a node reads the two plies above it without
  // asking whether it has them.
  StackEntry& operator[](int ply) { return entries[ply + kGuardPlies]; }
  const StackEntry& operator[](int ply) const { return entries[ply + kGuardPlies]; }

  // Empties every ply's killers when the table has been cleared or resized since they last
  // were. Run at the start of every search.
  void FollowClears(const TranspositionTable& table);
  // The new killer of ply and side goes to slot 0, the one there to slot 1 (unless it is there
  // already).
  void StoreKiller(int ply, int side, Move move);

 private:
  static constexpr int kGuardPlies = 2;
  StackEntry entries[kGuardPlies + kMaxPly + 1];
  u32 clearsSeen;  // the table's clears when the killers were last emptied
};
