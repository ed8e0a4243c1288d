// Ordering of the picker's moves: the bands set on every move handed out, MVV-LVA for the
// captures and promotions, the histories for the quiet moves.
#include "board/invariants.h"
#include "search/move_picker.h"

namespace {
inline void SetWeight(Move& move, int weight) {
  move.word = (move.word & kMoveMask) | (u32(weight) & 511u) << kWeightShift;
}
// Below every capture that does not lose material: the losing ones come last.
constexpr int kLosingCaptureOffset = 1 << 20;
// Capture history points worth one point of the MVV-LVA score (which counts 8 per centipawn
// of the victim): the history moves a capture by at most about 64 centipawns of victim.
constexpr int kCaptureHistoryDivisor = 32;
}  // namespace

void MovePicker::WeighMove(Move& move) const {
  const int gain = int(move.fields.promotion) + int(move.fields.captured);
  if (gain == 0) return SetWeight(move, kQuietWeight);
  SetWeight(move,
            (ExchangeAtLeast(*pos, move, 0) ? kGoodCaptureWeight : kLosingCaptureWeight) + gain);
}

void MovePicker::WeighMoves(Move* run, int count) {
  CHECK_INVARIANT(count < kMaxMoves, "WeighMoves");
  for (int i = 0; i < count; ++i) WeighMove(run[i]);
}

void MovePicker::WeighQuiescenceMoves(Move* run, int count) {
  CHECK_INVARIANT(count < kMaxMoves, "WeighQuiescenceMoves");
  for (int i = 0; i < count; ++i) {
    Move& move = run[i];
    const int piece = move.fields.piece, captured = move.fields.captured;
    const int promotion = move.fields.promotion;
    const int gain = promotion + captured - piece;
    SetWeight(move,
              (ExchangeAtLeast(*pos, move, 0) ? kGoodCaptureWeight : kLosingCaptureWeight) + gain);
  }
}

int MovePicker::CaptureScore(Move move) {
  return MaterialGain(move) * 8 + 7 - int(move.fields.piece);
}

int MovePicker::QuietScore(Move move) const {
  const int from = move.fields.from, to = move.fields.to;
  const int piece = int(move.fields.piece) | pos->sideToMove << 3;
  return ordering.butterfly[from][to] + (*ordering.oneBack)[piece][to] +
         (*ordering.twoBack)[piece][to];
}

// The band tells the losing captures (set by WeighMove or WeighQuiescenceMoves first); within
// it MVV-LVA and the capture history decide.
void MovePicker::ScoreCaptures(int begin, int end) {
  const int colour = pos->sideToMove << 3;
  for (int i = begin; i < end; ++i) {
    const Move move = moves[i];
    const int piece = int(move.fields.piece) | colour;
    const int score =
        CaptureScore(move) +
        (*ordering.captures)[piece][move.fields.to][move.fields.captured] / kCaptureHistoryDivisor;
    scores[i] = moves[i].fields.weight < kGoodCaptureFloor ? score - kLosingCaptureOffset : score;
  }
}

void MovePicker::ScoreQuiets(int begin, int end) {
  for (int i = begin; i < end; ++i) scores[i] = QuietScore(moves[i]);
}
