// King and one pawn against a bare king, judged by rule: the defending king taking or
// blocking the pawn, the rule of the square, and key squares of the attacking king.
#include "board/bitboard.h"
#include "eval/terms.h"
#include "eval/values.h"

int EvaluateKpk(const Position& pos) {
  const int owner = pos.bitboards[kPawn][kWhite] ? kWhite : kBlack;
  const int defender = owner ^ 1;
  u64 pawns = pos.bitboards[kPawn][owner];
  const int pawn = PopLsb(pawns);
  const int forward = owner == kWhite ? 8 : -8;
  const int rank = owner == kWhite ? pawn >> 3 : 7 - (pawn >> 3);  // from the owner's side
  const int file = pawn & 7;
  const int ownKing = pos.kingSquare[owner], defendingKing = pos.kingSquare[defender];
  const int defenderRank = owner == kWhite ? defendingKing >> 3 : 7 - (defendingKing >> 3);
  const int defenderFile = defendingKing & 7;
  const bool defenderToMove = pos.sideToMove == defender;

  // The defender takes the pawn.
  if (defenderToMove && (pseudoAttacks[kKing][defendingKing] & kSquareBit[pawn]) &&
      !(pseudoAttacks[kKing][ownKing] & kSquareBit[pawn]))
    return 0;

  int value = kKpkPawnScore;
  // The rule of the square: the pawn's rank counts one less when the defender moves first.
  const int squareRank = defenderToMove ? rank - 1 : rank;
  const int leftFile = file - (7 - squareRank) > 0 ? file - (7 - squareRank) : 0;
  const int rightFile = file + (7 - squareRank) < 7 ? file + (7 - squareRank) : 7;
  if (defenderRank < squareRank || defenderFile < leftFile || defenderFile > rightFile)
    value += kKpkWinScore;

  // The defender blocks the pawn before its seventh rank.
  if (defendingKing == pawn + forward && rank <= 5) return 0;

  // Key squares of the attacking king.
  if (file == 0 || file == 7) {
    // b7 or g7 for White, b2 or g2 for Black.
    const int key = owner == kWhite ? (file == 0 ? 49 : 54) : (file == 0 ? 9 : 14);
    if (ownKing == key) value += kKpkWinScore;
  } else {
    const int twoAhead = pawn + 2 * forward, oneAhead = pawn + forward;
    if (ownKing == twoAhead - 1 || ownKing == twoAhead || ownKing == twoAhead + 1)
      value += kKpkWinScore;
    if (rank >= 4 && (ownKing == oneAhead - 1 || ownKing == oneAhead || ownKing == oneAhead + 1))
      value += kKpkWinScore;
    if (rank == 6 && (ownKing == pawn - 1 || ownKing == pawn + 1)) value += kKpkWinScore;
  }
  if (value >= kKpkWinScore) value += kKpkRankScore * rank;
  return pos.sideToMove == owner ? value : -value;
}
