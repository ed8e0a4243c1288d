// Move-path counting: in bulk with the legal generator, and in full with the picker.
#include "search/perft.h"

#include <memory>

#include "board/movegen.h"
#include "search/move_picker.h"

namespace {

// Bulk count: the list of the last ply is counted, not walked.
u64 CountLegalPaths(Position& d, int searchDepth) {
  Move list[kMaxMoves];  // the legal generator's bound (board/movegen.h)
  const int n = GenerateLegalMoves(d, list);
  if (searchDepth <= 1) return u64(n);
  u64 total = 0;
  for (int i = 0; i < n; ++i) {
    const UndoRecord undo = d.DoMove(list[i]);
    total += CountLegalPaths(d, searchDepth - 1);
    d.UndoMove(undo);
  }
  return total;
}

// pickers[searchDepth] is the picker of this level: no two levels of the count share one.
u64 CountPickerPaths(Position& d, int searchDepth, MovePicker* pickers) {
  MovePicker& s = pickers[searchDepth];
  s.Init(d, MovePicker::kMainMode);
  const int c = d.sideToMove;
  u64 n = 0;
  for (Move m = s.Next(); m != 0; m = s.Next()) {
    if (m.fields.captured == kKing) continue;  // only in a position that cannot arise
    const UndoRecord undo = d.DoMove(m);
    if (!d.IsAttacked(d.kingSquare[c], c))
      n += searchDepth > 1 ? CountPickerPaths(d, searchDepth - 1, pickers) : 1;
    d.UndoMove(undo);
  }
  return n;
}

// The pickers of a count of depth plies, one per remaining depth (index 0 is unused; the root
// list takes the top one): allocated once per count, never inside it.
std::unique_ptr<MovePicker[]> CountPickers(int searchDepth) {
  return std::unique_ptr<MovePicker[]>(new MovePicker[size_t(searchDepth) + 1]);
}

// The legal root moves as the picker hands them out.
int PickerRootMoves(Position& d, Move* list, MovePicker& s) {
  s.Init(d, MovePicker::kMainMode);
  int n = 0;
  for (Move m = s.Next(); m != 0; m = s.Next())
    if (m.fields.captured != kKing && d.IsLegal(m)) list[n++] = m;
  list[n] = 0;
  return n;
}

}  // namespace

u64 Perft(Position& d, int searchDepth) {
  if (searchDepth <= 0) return 1;
  d.GetHash();
  return CountLegalPaths(d, searchDepth);
}

u64 PerftFull(Position& d, int searchDepth) {
  if (searchDepth <= 0) return 1;
  d.GetHash();
  const std::unique_ptr<MovePicker[]> pickers = CountPickers(searchDepth);
  return CountPickerPaths(d, searchDepth, pickers.get());
}

u64 Divide(Position& d, int searchDepth, bool full,
           void (*onRootMove)(Move m, u64 n, void* context), void* context) {
  if (searchDepth <= 0) return 1;
  d.GetHash();
  Move list[kMaxMoves];  // legal moves: the legal generator's bound (board/movegen.h)
  const std::unique_ptr<MovePicker[]> pickers = full ? CountPickers(searchDepth) : nullptr;
  const int n = full ? PickerRootMoves(d, list, pickers[searchDepth]) : GenerateLegalMoves(d, list);
  u64 total = 0;
  for (int i = 0; i < n; ++i) {
    const UndoRecord undo = d.DoMove(list[i]);
    const u64 k = searchDepth == 1 ? 1
                  : full           ? CountPickerPaths(d, searchDepth - 1, pickers.get())
                                   : CountLegalPaths(d, searchDepth - 1);
    d.UndoMove(undo);
    onRootMove(list[i], k, context);
    total += k;
  }
  return total;
}
