// Ordering of the picker's moves: the bands set on every move handed out, MVV-LVA for the
// captures and promotions, the histories for the quiet moves.
#include "board/invariants.h"
#include "search/move_picker.h"

namespace {
inline void SetWeight(Move& m, int weight) {
  m.word = (m.word & kMoveMask) | (u32(weight) & 511u) << kWeightShift;
}
// Below every capture that does not lose material: the losing ones come last.
constexpr int kLosingCaptureOffset = 1 << 20;
}  // namespace

void MovePicker::WeighMove(Move& m) const {
  const int gain = int(m.fields.promotion) + int(m.fields.captured);
  if (gain == 0) return SetWeight(m, kQuietWeight);
  SetWeight(m, (ExchangeAtLeast(*pos, m, 0) ? kGoodCaptureWeight : kLosingCaptureWeight) + gain);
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
    SetWeight(m, (ExchangeAtLeast(*pos, m, 0) ? kGoodCaptureWeight : kLosingCaptureWeight) + gain);
  }
}

int MovePicker::CaptureScore(Move m) { return MaterialGain(m) * 8 + 7 - int(m.fields.piece); }

int MovePicker::QuietScore(Move m) const {
  const int from = m.fields.from, to = m.fields.to;
  const int piece = int(m.fields.piece) | pos->sideToMove << 3;
  return ordering.butterfly[from][to] + (*ordering.oneBack)[piece][to] +
         (*ordering.twoBack)[piece][to];
}

// The band tells the losing captures (set by WeighMove or WeighQuiescenceMoves first).
void MovePicker::ScoreCaptures(int begin, int end) {
  for (int i = begin; i < end; ++i) {
    const int score = CaptureScore(moves[i]);
    scores[i] = moves[i].fields.weight < kGoodCaptureFloor ? score - kLosingCaptureOffset : score;
  }
}

void MovePicker::ScoreQuiets(int begin, int end) {
  for (int i = begin; i < end; ++i) scores[i] = QuietScore(moves[i]);
}
