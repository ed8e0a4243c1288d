// The staged picker: the hand-out state machine over the generators of board/movegen, and
// the threatened pieces that the ordering reads.
#include "search/move_picker.h"

namespace {

// The fields that find the generated copy of the hash move: from, to, promotion and the
// en-passant flag (bits 0-15).
constexpr u32 kHashTwinMask = 0xffff;

inline int WeightOf(const Move& m) { return int(m.word >> kWeightShift); }

}  // namespace

void MovePicker::Init(const Position& position, int pickerMode, Move tableMove, Move firstKiller,
                      Move secondKiller) {
  pos = &position;
  mode = pickerMode;
  current = 0;
  moves[0] = 0;
  if (pickerMode == kMainMode) {
    hashMove = tableMove.word & kMoveMask;
    killer[0] = firstKiller.word & kMoveMask;
    killer[1] = secondKiller.word & kMoveMask;
    threatened = 0;
    stage = kHashMoveStage;
    listEnd = 0;
    return;
  }
  hashMove = killer[0] = killer[1] = 0;
  ComputeThreats();
  listEnd = GenerateCaptures();
  moves[listEnd] = 0;
  WeighQuiescenceMoves(moves, listEnd);
}

void MovePicker::ComputeThreats() {
  const Position& position = *pos;
  Compute(position);
  const int us = position.sideToMove, them = 1 - us;
  const u64 attacked = position.occupied[us] & attacks[them][0];
  u64 threats = (position.occupied[us] & pawnAttacks[them]) | (attacked & ~attacks[us][0]);
  if (attacked & (position.bitboards[kRook][us] | position.bitboards[kQueen][us]))
    threats |= attacked & (groupAttacks[them][kKnight] | groupAttacks[them][kBishop]);
  if (attacked & position.bitboards[kQueen][us]) threats |= attacked & groupAttacks[them][kRook];
  threatened = threats;
}

int MovePicker::GenerateCaptures() { return ::GenerateCaptures(*pos, *this, moves, current); }

int MovePicker::GenerateQuiets() {
  const int newEnd = ::GenerateQuiets(*pos, *this, moves, listEnd);
  const int quietCount = newEnd - listEnd;
  listEnd = newEnd;
  return quietCount;
}

int MovePicker::RemoveHashMove() {
  if (hashMove == 0) return -1;
  const u32 key = hashMove & kHashTwinMask;
  for (int i = current; i < listEnd; ++i) {
    if ((moves[i].word & kHashTwinMask) != key) continue;
    for (int k = i + 1; k < listEnd; ++k) moves[k - 1] = moves[k];
    --listEnd;
    moves[listEnd] = 0;
    moves[listEnd + 1] = 0;
    return i;
  }
  return -1;
}

bool MovePicker::IsValidHashMove(Move h) { return IsPseudoLegal(*pos, h); }

namespace {
// The selection rule: among the first five hand-outs the heaviest remaining move (earliest
// of equals) is swapped to the front; after that the list order stands.
inline void SwapBestToFront(Move* moves, int current, int listEnd) {
  if (current > 4) return;
  int best = current, bestWeight = 0;
  for (int i = current; i < listEnd; ++i) {
    const int weight = WeightOf(moves[i]);
    if (weight > bestWeight) {
      bestWeight = weight;
      best = i;
    }
  }
  if (best != current) {
    const Move swapped = moves[current];
    moves[current] = moves[best];
    moves[best] = swapped;
  }
}
}  // namespace

Move MovePicker::SelectNext() {
  if (current >= listEnd) {
    moves[current] = 0;
    return 0;
  }
  SwapBestToFront(moves, current, listEnd);
  return moves[current++];
}

Move MovePicker::Next() {
  switch (stage) {
    case kHashMoveStage:
      stage = kGenerateCapturesStage;
      if (IsValidHashMove(hashMove)) {
        moves[current] = hashMove | u32(kHashMoveWeight) << kWeightShift;
        return moves[current++];
      }
      [[fallthrough]];
    case kGenerateCapturesStage:
      ComputeThreats();
      moves[current] = 0;
      listEnd = GenerateCaptures();
      moves[listEnd] = 0;
      RemoveHashMove();
      WeighMoves(moves + current, listEnd - current);
      stage = kCaptureStage;
      if (current < listEnd) {
        SwapBestToFront(moves, current, listEnd);
        if (WeightOf(moves[current]) > kEvenCaptureWeight) return moves[current++];
      }
      break;
    case kCaptureStage:
      if (current < listEnd) {
        SwapBestToFront(moves, current, listEnd);
        if (WeightOf(moves[current]) > kEvenCaptureWeight) return moves[current++];
      }
      break;
    default:
      return SelectNext();
  }
  // The quiet step: the rest of the moves. The leftover captures keep their weights: a
  // weight depends only on the move and on the state fixed before the capture step, so
  // weighting them afresh would give each the same value again.
  int weightedEnd = listEnd;
  GenerateQuiets();
  moves[listEnd] = 0;
  const int removedIndex = RemoveHashMove();
  if (removedIndex >= 0 && removedIndex < weightedEnd) --weightedEnd;
  WeighMoves(moves + weightedEnd, listEnd - weightedEnd);
  stage = kRestStage;
  return SelectNext();
}
