// Attack queries and the exchange test of the picker, on its snapshot and the attack
// information of ComputeThreats.
#include "search/move_picker.h"

#include "board/bitboard.h"

const int kPieceValue[8] = {0, 100, 300, 300, 500, 900, 999999, 0};

namespace {
constexpr int kNoAttacker = 30000;
}

int MovePicker::PieceTypeOn(int s) const {
  const Position& d = *pos;
  const u64 b = kSquareBit[s];
  if (!((d.occupied[kWhite] | d.occupied[kBlack]) & b)) return kNoPiece;
  for (int t = kPawn; t <= kKing; ++t)
    if ((d.bitboards[t][kWhite] | d.bitboards[t][kBlack]) & b) return t;
  return kNoPiece;
}

bool MovePicker::IsSquareAttacked(int s, int color) const {
  const int other = 1 - color;
  return ((attacks[other][0] | pawnAttacks[other]) >> s) & 1;
}

int MovePicker::LeastAttackerValue(int s) const {
  const int them = 1 - pos->sideToMove;
  // Their pawns that attack s: for white to move black pawns above s, else white pawns below.
  const int rank = them == kBlack ? 7 : 1;
  if (pseudoAttacks[rank][s] & pos->bitboards[kPawn][them]) return kPieceValue[kPawn];
  for (int t = kKnight; t <= kQueen; ++t)
    if ((groupAttacks[them][t] >> s) & 1) return kPieceValue[t];
  return kNoAttacker;
}

int MovePicker::AttackerCount(int s, int c) const {
  const u64 bit = kSquareBit[s];
  const u64* a = attacks[c];
  const int* sq = squares[c];
  // Pawns: white ones attack s from below, black ones from above (row 1 and row 7 of pseudoAttacks
  // read backwards), never across the board edge.
  int n = PopCount(pseudoAttacks[c == kWhite ? 1 : 7][s] & pos->bitboards[kPawn][c]);
  // Slot 0 holds every piece attack: without a direct attacker no back piece counts either.
  if (!(a[0] & bit)) return n;
  const u64* group = groupAttacks[c];
  const int nc = group[kKnight] & bit ? counts[kKnight][c] : 0;
  const int na = counts[kBishop][c], nt = counts[kRook][c], nd = counts[kQueen][c];
  // A group none of whose pieces attacks s adds nothing of its own (the loops below skip it).
  const int directBishops = group[kBishop] & bit ? na : 0;
  const int directRooks = group[kRook] & bit ? nt : 0;
  const int directQueens = group[kQueen] & bit ? nd : 0;
  for (int i = 0; i < nc; ++i)
    if (a[kKnightSlot + i] & bit) ++n;
  // A back piece counts when it attacks a front attacker and its empty-board pattern reaches s.
  for (int i = 0; i < directBishops; ++i) {
    if (!(a[kBishopSlot + i] & bit)) continue;
    ++n;
    const u64 front = kSquareBit[sq[kBishopSlot + i]];
    for (int k = 0; k < nd; ++k)
      if ((a[kQueenSlot + k] & front) && (pseudoAttacks[kQueen][sq[kQueenSlot + k]] & bit)) ++n;
  }
  for (int i = 0; i < directRooks; ++i) {
    if (!(a[kRookSlot + i] & bit)) continue;
    ++n;
    const u64 front = kSquareBit[sq[kRookSlot + i]];
    for (int k = 0; k < nd; ++k)
      if ((a[kQueenSlot + k] & front) && (pseudoAttacks[kQueen][sq[kQueenSlot + k]] & bit)) ++n;
    for (int k = 0; k < nt; ++k)
      if ((a[kRookSlot + k] & front) && (pseudoAttacks[kRook][sq[kRookSlot + k]] & bit)) ++n;
  }
  for (int i = 0; i < directQueens; ++i) {
    if (!(a[kQueenSlot + i] & bit)) continue;
    ++n;
    const u64 front = kSquareBit[sq[kQueenSlot + i]];
    for (int k = 0; k < na; ++k)
      if ((a[kBishopSlot + k] & front) && (pseudoAttacks[kBishop][sq[kBishopSlot + k]] & bit)) ++n;
    for (int k = 0; k < nt; ++k)
      if ((a[kRookSlot + k] & front) && (pseudoAttacks[kRook][sq[kRookSlot + k]] & bit)) ++n;
  }
  if (a[kKingSlot] & bit) ++n;
  return n;
}

bool MovePicker::IsGoodExchange(Move m) const {
  const int p = m.fields.piece, v = m.fields.captured, t = m.fields.to;
  if (v == kNoPiece && m.fields.promotion == 0) return false;
  const int us = pos->sideToMove, them = 1 - us;
  if (p < v && !(p == kKnight && v == kBishop)) return true;
  if (!IsSquareAttacked(t, us)) return true;
  if (kPieceValue[p] != kPieceValue[v] && LeastAttackerValue(t) < kPieceValue[p]) return false;
  return AttackerCount(t, us) - AttackerCount(t, them) > 0;
}

// A threatened pawn's single push onto an attacked square is never counted as safe: the
// pawn would stand attacked again on its new square.
bool MovePicker::IsSafeEscape(Move m) const {
  const int from = m.fields.from, t = m.fields.to;
  const int p = PieceTypeOn(from);
  const int us = pos->sideToMove, them = 1 - us;
  if (!IsSquareAttacked(t, us)) return true;
  if (LeastAttackerValue(t) < kPieceValue[p]) return false;
  if (p != kPawn) return AttackerCount(t, us) - AttackerCount(t, them) > 0;
  const int step = t - from;
  return step == 16 || step == -16;
}
