// Ordering weights of the picker's moves: hash move, killers, exchange bands and the escape
// of threatened pieces.
#include "board/invariants.h"
#include "search/move_picker.h"

namespace {
inline void SetWeight(Move& m, int weight) {
  m.word = (m.word & kMoveMask) | (u32(weight) & 511u) << kWeightShift;
}
}  // namespace

void MovePicker::WeighMove(Move& m) const {
  const u32 key = m.word & kMoveMask;
  if (key == hashMove) return SetWeight(m, 496);
  if (key == killer[0] || key == killer[1]) return SetWeight(m, 240);
  const int p = m.fields.piece, v = m.fields.captured, r = m.fields.promotion;
  if (r + v != 0) {
    if (IsGoodExchange(m)) return SetWeight(m, 320 + r + v);
    if (kPieceValue[p] > kPieceValue[v] + kPieceValue[r]) return SetWeight(m, 16 + r + v);
    return SetWeight(m, 256 + r + v);
  }
  if (((threatened >> m.fields.from) & 1) && IsSafeEscape(m)) return SetWeight(m, 80 + p);
  SetWeight(m, 64);
}

void MovePicker::WeighMoves(Move* j, int listEnd) {
  CHECK_INVARIANT(listEnd < kMaxMoves, "WeighMoves");
  for (int i = 0; i < listEnd; ++i) WeighMove(j[i]);
}

void MovePicker::WeighQuiescenceMoves(Move* j, int listEnd) {
  CHECK_INVARIANT(listEnd < kMaxMoves, "WeighQuiescenceMoves");
  for (int i = 0; i < listEnd; ++i) {
    Move& m = j[i];
    const int p = m.fields.piece, v = m.fields.captured, r = m.fields.promotion;
    const int d = r + v - p;
    if (IsGoodExchange(m)) SetWeight(m, 320 + d);
    else if (kPieceValue[p] > kPieceValue[v] + kPieceValue[r]) SetWeight(m, 16 + d);
    else SetWeight(m, 256 + d);
  }
}
