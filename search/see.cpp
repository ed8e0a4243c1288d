// Attack queries and the exchange test of the picker, on its snapshot and the attack
// information of ComputeAttacks.
#include "board/bitboard.h"
#include "search/move_picker.h"

const int kPieceValue[8] = {0, 100, 300, 300, 500, 900, 999999, 0};

namespace {
constexpr int kNoAttacker = 30000;
}

int MovePicker::PieceTypeOn(int s) const {
  const u64 bit = kSquareBit[s];
  if (!((pos->occupied[kWhite] | pos->occupied[kBlack]) & bit)) return kNoPiece;
  for (int type = kPawn; type <= kKing; ++type)
    if ((pos->bitboards[type][kWhite] | pos->bitboards[type][kBlack]) & bit) return type;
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
  for (int type = kKnight; type <= kQueen; ++type)
    if ((groupAttacks[them][type] >> s) & 1) return kPieceValue[type];
  return kNoAttacker;
}

int MovePicker::AttackerCount(int s, int color) const {
  const u64 bit = kSquareBit[s];
  const u64* a = attacks[color];  // by slot
  const int* sq = squares[color];
  // Pawns: white ones attack s from below, black ones from above (row 1 and row 7 of pseudoAttacks
  // read backwards), never across the board edge.
  int n = PopCount(pseudoAttacks[color == kWhite ? 1 : 7][s] & pos->bitboards[kPawn][color]);
  // Slot 0 holds every piece attack: without a direct attacker no back piece counts either.
  if (!(a[0] & bit)) return n;
  const u64* group = groupAttacks[color];
  const int knights = group[kKnight] & bit ? counts[kKnight][color] : 0;
  const int bishops = counts[kBishop][color], rooks = counts[kRook][color];
  const int queens = counts[kQueen][color];
  // A group none of whose pieces attacks s adds nothing of its own (the loops below skip it).
  const int directBishops = group[kBishop] & bit ? bishops : 0;
  const int directRooks = group[kRook] & bit ? rooks : 0;
  const int directQueens = group[kQueen] & bit ? queens : 0;
  for (int i = 0; i < knights; ++i)
    if (a[kKnightSlot + i] & bit) ++n;
  // A back piece counts when it attacks a front attacker and its empty-board pattern reaches s.
  for (int i = 0; i < directBishops; ++i) {
    if (!(a[kBishopSlot + i] & bit)) continue;
    ++n;
    const u64 front = kSquareBit[sq[kBishopSlot + i]];
    for (int k = 0; k < queens; ++k)
      if ((a[kQueenSlot + k] & front) && (pseudoAttacks[kQueen][sq[kQueenSlot + k]] & bit)) ++n;
  }
  for (int i = 0; i < directRooks; ++i) {
    if (!(a[kRookSlot + i] & bit)) continue;
    ++n;
    const u64 front = kSquareBit[sq[kRookSlot + i]];
    for (int k = 0; k < queens; ++k)
      if ((a[kQueenSlot + k] & front) && (pseudoAttacks[kQueen][sq[kQueenSlot + k]] & bit)) ++n;
    for (int k = 0; k < rooks; ++k)
      if ((a[kRookSlot + k] & front) && (pseudoAttacks[kRook][sq[kRookSlot + k]] & bit)) ++n;
  }
  for (int i = 0; i < directQueens; ++i) {
    if (!(a[kQueenSlot + i] & bit)) continue;
    ++n;
    const u64 front = kSquareBit[sq[kQueenSlot + i]];
    for (int k = 0; k < bishops; ++k)
      if ((a[kBishopSlot + k] & front) && (pseudoAttacks[kBishop][sq[kBishopSlot + k]] & bit)) ++n;
    for (int k = 0; k < rooks; ++k)
      if ((a[kRookSlot + k] & front) && (pseudoAttacks[kRook][sq[kRookSlot + k]] & bit)) ++n;
  }
  if (a[kKingSlot] & bit) ++n;
  return n;
}

bool MovePicker::IsGoodExchange(Move m) const {
  const int piece = m.fields.piece, captured = m.fields.captured, to = m.fields.to;
  if (captured == kNoPiece && m.fields.promotion == 0) return false;
  const int us = pos->sideToMove, them = 1 - us;
  if (piece < captured && !(piece == kKnight && captured == kBishop)) return true;
  if (!IsSquareAttacked(to, us)) return true;
  if (kPieceValue[piece] != kPieceValue[captured] && LeastAttackerValue(to) < kPieceValue[piece])
    return false;
  return AttackerCount(to, us) - AttackerCount(to, them) > 0;
}
