// The staged picker: the hand-out state machine over the generators of board/movegen, and
// the threatened pieces that the ordering reads.
#include "search/move_picker.h"

namespace {

constexpr u32 kMoveMask = 0x7fffff;  // bits 0-22: the move without its weight
constexpr u32 kHashMoveWeight = 496;

inline int WeightOf(const Move& j) { return int(j.word >> 23); }

}  // namespace

void MovePicker::Init(const Position& d, int m) {
  pos = &d;
  mode = m;
  current = 0;
  moves[0] = 0;
  if (m == kMainMode) {
    hashMove = d.hashMove.word & kMoveMask;
    killer[0] = d.killer[0].word & kMoveMask;
    killer[1] = d.killer[1].word & kMoveMask;
    threatened = 0;
    stage = 0;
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
  const Position& d = *pos;
  Compute(d);
  const int us = d.sideToMove, them = 1 - us;
  const u64 a = d.occupied[us] & attacks[them][0];
  u64 threats = (d.occupied[us] & pawnAttacks[them]) | (a & ~attacks[us][0]);
  if (a & (d.bitboards[kRook][us] | d.bitboards[kQueen][us]))
    threats |= a & (groupAttacks[them][kKnight] | groupAttacks[them][kBishop]);
  if (a & d.bitboards[kQueen][us]) threats |= a & groupAttacks[them][kRook];
  threatened = threats;
}

int MovePicker::GenerateCaptures() { return ::GenerateCaptures(*pos, *this, moves, current); }

int MovePicker::GenerateQuiets() {
  const int n = ::GenerateQuiets(*pos, *this, moves, listEnd);
  const int pieceCount = n - listEnd;
  listEnd = n;
  return pieceCount;
}

int MovePicker::RemoveHashMove() {
  if (hashMove == 0) return -1;
  const u32 key = hashMove & 0xffff;
  for (int i = current; i < listEnd; ++i) {
    if ((moves[i].word & 0xffff) != key) continue;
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
  int best = current, weight = 0;
  for (int i = current; i < listEnd; ++i) {
    const int p = WeightOf(moves[i]);
    if (p > weight) {
      weight = p;
      best = i;
    }
  }
  if (best != current) {
    const Move t = moves[current];
    moves[current] = moves[best];
    moves[best] = t;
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
    case 0:
      stage = 1;
      if (IsValidHashMove(hashMove)) {
        moves[current] = hashMove | kHashMoveWeight << 23;
        return moves[current++];
      }
      [[fallthrough]];
    case 1:
      ComputeThreats();
      moves[current] = 0;
      listEnd = GenerateCaptures();
      moves[listEnd] = 0;
      RemoveHashMove();
      WeighMoves(moves + current, listEnd - current);
      stage = 2;
      if (current < listEnd) {
        SwapBestToFront(moves, current, listEnd);
        if (WeightOf(moves[current]) > 256) return moves[current++];
      }
      break;
    case 2:
      if (current < listEnd) {
        SwapBestToFront(moves, current, listEnd);
        if (WeightOf(moves[current]) > 256) return moves[current++];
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
  stage = 3;
  return SelectNext();
}
