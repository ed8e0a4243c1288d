// The search stack: its killers and their clearing with the table.
#include "search/stack.h"

#include "board/invariants.h"

SearchStack::SearchStack() : entries(), clearsSeen(0) {}

void SearchStack::FollowClears(const TranspositionTable& table) {
  const u32 clears = table.clears.load(std::memory_order_relaxed);
  if (clears == clearsSeen) return;
  for (StackEntry& entry : entries) entry.killers = Killers();
  clearsSeen = clears;
}

void SearchStack::StoreKiller(int ply, int side, Move move) {
  CHECK_INVARIANT(ply >= 0 && ply <= kMaxPly && (side == 0 || side == 1),
                  "void SearchStack::StoreKiller(int, int, Move)");
  const u32 killer = move.word & kMoveMask;
  u32* slots = (*this)[ply].killers.moves[side];
  if (killer == slots[0]) return;
  slots[1] = slots[0];
  slots[0] = killer;
}
