// The staged picker: the hand-out state machine over the generators of board/movegen, the
// hints of the search (hash move, killers, counter-move) and the selection of the best move
// left in a stage.
#include "search/move_picker.h"

#include "board/bitboard.h"

namespace {

// The fields that tell moves of one position apart: from, to, promotion and the en-passant
// flag (bits 0-15).
constexpr u32 kMoveIdentityMask = 0xffff;

inline int WeightOf(const Move& move) { return int(move.word >> kWeightShift); }

}  // namespace

void MovePicker::Init(const Position& position, int pickerMode, Move tableMove, Move firstKiller,
                      Move secondKiller, Move counter, const MoveOrdering* moveOrdering) {
  pos = &position;
  mode = pickerMode;
  current = 0;
  stageEnd = 0;
  listEnd = 0;
  losingStart = losingEnd = 0;
  handedOutCount = 0;
  moves[0] = 0;
  ordering = moveOrdering ? *moveOrdering : kNoMoveOrdering;
  if (pickerMode == kMainMode) {
    hashMove = tableMove.word & kMoveMask;
    killer[0] = firstKiller.word & kMoveMask;
    killer[1] = secondKiller.word & kMoveMask;
    counterMove = counter.word & kMoveMask;
    stage = kHashMoveStage;
    return;
  }
  hashMove = killer[0] = killer[1] = counterMove = 0;
  stage = kDoneStage;
  ComputeAttacks();
  listEnd = GenerateCaptures();
  moves[listEnd] = 0;
  WeighQuiescenceMoves(moves, listEnd);
  ScoreCaptures(0, listEnd);
  stageEnd = listEnd;
}

void MovePicker::ComputeAttacks() { Compute(*pos); }

int MovePicker::GenerateCaptures() { return ::GenerateCaptures(*pos, *this, moves, current); }

int MovePicker::GenerateQuiets() {
  const int newEnd = ::GenerateQuiets(*pos, *this, moves, listEnd);
  const int quietCount = newEnd - listEnd;
  listEnd = newEnd;
  return quietCount;
}

// Compacts in place and keeps the order of the survivors: from 0, with A, B, C listed and B handed
// out, C moves to slot 1, listEnd becomes 2 and the terminator goes in slot 2. Scores are not
// moved along, so this has to run before scoring. Comparing identity bits alone lets a copy match
// whatever its weight.
void MovePicker::RemoveHandedOut(int begin) {
  if (handedOutCount == 0) return;
  int kept = begin;
  for (int i = begin; i < listEnd; ++i) {
    const u32 identity = moves[i].word & kMoveIdentityMask;
    bool dropped = false;
    for (int k = 0; k < handedOutCount; ++k) dropped |= identity == handedOut[k];
    if (!dropped) moves[kept++] = moves[i];
  }
  listEnd = kept;
  moves[listEnd] = 0;
}

bool MovePicker::IsValidHashMove(Move move) { return IsPseudoLegal(*pos, move); }

bool MovePicker::IsUsableHint(u32 hint) const {
  if (hint == 0 || (hint & kCaptureOrPromotionBits) != 0) return false;
  const u32 identity = hint & kMoveIdentityMask;
  for (int k = 0; k < handedOutCount; ++k)
    if (handedOut[k] == identity) return false;
  return IsPseudoLegal(*pos, hint);
}

Move MovePicker::HandOutHint(u32 hint) {
  handedOut[handedOutCount++] = hint & kMoveIdentityMask;
  // The flag was set in another position: set it again as the generators would here (a king
  // move or castling never carries it).
  const Move hintMove(hint);
  const u32 flag = ((DirectCheckSquares(*pos, hintMove.fields.piece) >> hintMove.fields.to) & 1)
                       ? kGivesCheckFlag
                       : 0;
  return (hint & ~kGivesCheckFlag) | flag | u32(kKillerWeight) << kWeightShift;
}

Move MovePicker::SelectNext() {
  if (current >= stageEnd) {
    if (mode == kQuiescenceMode) moves[current] = 0;
    return 0;
  }
  int best = current;
  for (int i = current + 1; i < stageEnd; ++i)
    if (scores[i] > scores[best]) best = i;
  if (best != current) {
    const Move swapped = moves[current];
    moves[current] = moves[best];
    moves[best] = swapped;
    const int swappedScore = scores[current];
    scores[current] = scores[best];
    scores[best] = swappedScore;
  }
  return moves[current++];
}

Move MovePicker::Next() {
  for (;;) {
    switch (stage) {
      case kHashMoveStage:
        stage = kGenerateCapturesStage;
        if (IsValidHashMove(hashMove)) {
          handedOut[handedOutCount++] = hashMove & kMoveIdentityMask;
          return hashMove | u32(kHashMoveWeight) << kWeightShift;
        }
        hashMove = 0;  // refused: its generated copy, if any, stays in the list
        break;
      case kGenerateCapturesStage:
        ComputeAttacks();
        current = 0;
        listEnd = GenerateCaptures();
        moves[listEnd] = 0;
        RemoveHandedOut(0);
        WeighMoves(moves, listEnd);
        ScoreCaptures(0, listEnd);
        stageEnd = listEnd;
        stage = kCaptureStage;
        break;
      case kCaptureStage: {
        const Move move = SelectNext();
        if (move != 0 && WeightOf(move) >= kGoodCaptureFloor) return move;
        if (move != 0) --current;  // a losing capture: it waits for the last stage
        losingStart = current;
        losingEnd = stageEnd;
        stage = kFirstKillerStage;
        break;
      }
      case kFirstKillerStage:
        stage = kSecondKillerStage;
        if (IsUsableHint(killer[0])) return HandOutHint(killer[0]);
        break;
      case kSecondKillerStage:
        stage = kCounterMoveStage;
        if (IsUsableHint(killer[1])) return HandOutHint(killer[1]);
        break;
      case kCounterMoveStage:
        stage = kGenerateQuietsStage;
        if (IsUsableHint(counterMove)) return HandOutHint(counterMove);
        break;
      case kGenerateQuietsStage: {
        const int quietStart = listEnd;
        GenerateQuiets();
        moves[listEnd] = 0;
        RemoveHandedOut(quietStart);
        WeighMoves(moves + quietStart, listEnd - quietStart);
        ScoreQuiets(quietStart, listEnd);
        current = quietStart;
        stageEnd = listEnd;
        stage = kQuietStage;
        break;
      }
      case kQuietStage: {
        const Move move = SelectNext();
        if (move != 0) return move;
        current = losingStart;
        stageEnd = losingEnd;
        stage = kLosingCaptureStage;
        break;
      }
      case kLosingCaptureStage: {
        const Move move = SelectNext();
        if (move != 0) return move;
        stage = kDoneStage;
        return 0;
      }
      default: return 0;
    }
  }
}
