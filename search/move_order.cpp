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
  if (key == hashMove) return SetWeight(m, kHashMoveWeight);
  if (key == killer[0] || key == killer[1]) return SetWeight(m, kKillerWeight);
  const int piece = m.fields.piece, captured = m.fields.captured;
  const int promotion = m.fields.promotion;
  const int gain = promotion + captured;
  if (gain != 0) {
    if (IsGoodExchange(m)) return SetWeight(m, kGoodCaptureWeight + gain);
    if (kPieceValue[piece] > kPieceValue[captured] + kPieceValue[promotion])
      return SetWeight(m, kLosingCaptureWeight + gain);
    return SetWeight(m, kEvenCaptureWeight + gain);
  }
  if (((threatened >> m.fields.from) & 1) && IsSafeEscape(m))
    return SetWeight(m, kEscapeWeight + piece);
  SetWeight(m, kQuietWeight);
}

void MovePicker::WeighMoves(Move* run, int count) {
  CHECK_INVARIANT(count < kMaxMoves, "WeighMoves");
  for (int i = 0; i < count; ++i) WeighMove(run[i]);
}

void MovePicker::WeighQuiescenceMoves(Move* run, int count) {
  CHECK_INVARIANT(count < kMaxMoves, "WeighQuiescenceMoves");
  for (int i = 0; i < count; ++i) {
    Move& m = run[i];
    const int piece = m.fields.piece, captured = m.fields.captured;
    const int promotion = m.fields.promotion;
    const int gain = promotion + captured - piece;
    if (IsGoodExchange(m))
      SetWeight(m, kGoodCaptureWeight + gain);
    else if (kPieceValue[piece] > kPieceValue[captured] + kPieceValue[promotion])
      SetWeight(m, kLosingCaptureWeight + gain);
    else
      SetWeight(m, kEvenCaptureWeight + gain);
  }
}
