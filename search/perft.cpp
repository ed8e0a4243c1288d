// Move-path counting: in bulk with the legal generator, and in full with the picker.
#include "search/perft.h"

#include <memory>

#include "board/movegen.h"
#include "search/move_picker.h"

namespace {

// Bulk count: the list of the last ply is counted, not walked.
u64 CountLegalPaths(Position& pos, int searchDepth) {
  Move list[kMaxMoves];  // the legal generator's bound (board/movegen.h)
  const int count = GenerateLegalMoves(pos, list);
  if (searchDepth <= 1) return u64(count);
  u64 total = 0;
  for (int i = 0; i < count; ++i) {
    const UndoRecord undo = pos.DoMove(list[i]);
    total += CountLegalPaths(pos, searchDepth - 1);
    pos.UndoMove(undo);
  }
  return total;
}

// pickers[searchDepth] is the picker of this level: no two levels of the count share one.
u64 CountPickerPaths(Position& pos, int searchDepth, MovePicker* pickers) {
  MovePicker& picker = pickers[searchDepth];
  picker.Init(pos, MovePicker::kMainMode);
  const int us = pos.sideToMove;
  u64 paths = 0;
  for (Move move = picker.Next(); move != 0; move = picker.Next()) {
    if (move.fields.captured == kKing) continue;  // only in a position that cannot arise
    const UndoRecord undo = pos.DoMove(move);
    if (!pos.IsAttacked(pos.kingSquare[us], us))
      paths += searchDepth > 1 ? CountPickerPaths(pos, searchDepth - 1, pickers) : 1;
    pos.UndoMove(undo);
  }
  return paths;
}

// The pickers of a count of depth plies, one per remaining depth (index 0 is unused; the root
// list takes the top one): allocated once per count, never inside it.
std::unique_ptr<MovePicker[]> CountPickers(int searchDepth) {
  return std::unique_ptr<MovePicker[]>(new MovePicker[size_t(searchDepth) + 1]);
}

// The legal root moves as the picker hands them out.
int PickerRootMoves(Position& pos, Move* list, MovePicker& picker) {
  picker.Init(pos, MovePicker::kMainMode);
  int count = 0;
  for (Move move = picker.Next(); move != 0; move = picker.Next())
    if (move.fields.captured != kKing && pos.IsLegal(move)) list[count++] = move;
  list[count] = 0;
  return count;
}

}  // namespace

u64 Perft(Position& pos, int searchDepth) {
  if (searchDepth <= 0) return 1;
  pos.GetHash();
  return CountLegalPaths(pos, searchDepth);
}

u64 PerftFull(Position& pos, int searchDepth) {
  if (searchDepth <= 0) return 1;
  pos.GetHash();
  const std::unique_ptr<MovePicker[]> pickers = CountPickers(searchDepth);
  return CountPickerPaths(pos, searchDepth, pickers.get());
}

u64 Divide(Position& pos, int searchDepth, bool full,
           void (*onRootMove)(Move move, u64 count, void* context), void* context) {
  if (searchDepth <= 0) return 1;
  pos.GetHash();
  Move list[kMaxMoves];  // legal moves: the legal generator's bound (board/movegen.h)
  const std::unique_ptr<MovePicker[]> pickers = full ? CountPickers(searchDepth) : nullptr;
  const int count =
      full ? PickerRootMoves(pos, list, pickers[searchDepth]) : GenerateLegalMoves(pos, list);
  u64 total = 0;
  for (int i = 0; i < count; ++i) {
    const UndoRecord undo = pos.DoMove(list[i]);
    const u64 paths = searchDepth == 1 ? 1
                      : full           ? CountPickerPaths(pos, searchDepth - 1, pickers.get())
                                       : CountLegalPaths(pos, searchDepth - 1);
    pos.UndoMove(undo);
    onRootMove(list[i], paths, context);
    total += paths;
  }
  return total;
}
