// Static exchange evaluation: the captures and recaptures on one square, each side taking with
// its least valuable piece and free to stop when going on would lose; pieces behind a capturer
// on its line (x-rays) join once it has gone.
#include "search/see.h"

#include "board/attacks.h"
#include "board/bitboard.h"

bool ExchangeAtLeast(const Position& pos, Move move, int threshold) {
  const int from = move.fields.from, to = move.fields.to;
  const int promotion = move.fields.promotion;
  // A castling (a king's two-file step, or the king taking its own rook) lands on squares
  // nothing attacks: it neither wins nor loses material.
  if (move.fields.piece == kKing && move.fields.captured == kNoPiece &&
      (move.fields.enPassant || from - to == 2 || to - from == 2))
    return threshold <= 0;
  // What the mover has if nothing recaptures, then if its piece is taken for nothing: the
  // first is the most it can win, the second the least it keeps once it may stop.
  int balance = MaterialGain(move) - threshold;
  if (balance < 0) return false;
  balance -= kPieceValue[promotion != 0 ? promotion : int(move.fields.piece)];
  if (balance >= 0) return true;

  u64 occupancy =
      ((pos.occupied[kWhite] | pos.occupied[kBlack]) ^ kSquareBit[from]) | kSquareBit[to];
  if (move.fields.enPassant) occupancy ^= kSquareBit[to ^ 8];  // the pawn taken beside
  const u64 diagonal = DiagonalSliders(pos), straight = StraightSliders(pos);
  u64 attackers = AttackersOf(pos, to, occupancy) & occupancy;

  // From here on balance is seen by the side to take next, less one so that a swap that
  // leaves it even counts as lost for it; that side stops the swap once balance >= 0.
  int side = 1 - pos.sideToMove;
  for (;;) {
    const u64 own = attackers & pos.occupied[side];
    if (own == 0) break;
    int type = kPawn;
    while ((own & pos.bitboards[type][side]) == 0) type++;
    const u64 capturer = own & pos.bitboards[type][side];
    occupancy ^= capturer & (~capturer + 1);  // the lowest one of that type goes
    if (type == kPawn || type == kBishop || type == kQueen)
      attackers |= BishopAttacks(occupancy, to) & diagonal;
    if (type == kRook || type == kQueen) attackers |= RookAttacks(occupancy, to) & straight;
    attackers &= occupancy;
    side = 1 - side;
    balance = -balance - 1 - kPieceValue[type];
    if (balance >= 0) {
      // A king may not take into an attack: then the side that would have answered wins.
      if (type == kKing && (attackers & pos.occupied[side]) != 0) side = 1 - side;
      break;
    }
  }
  // The side left to move at the end has lost the swap.
  return side != pos.sideToMove;
}
