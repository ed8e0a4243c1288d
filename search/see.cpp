// Static exchange evaluation: the captures and recaptures on one square, each side taking with
// its least valuable piece and free to stop when going on would lose; pieces behind a capturer
// on its line (x-rays) join once it has gone.
#include "search/see.h"

#include "board/bitboard.h"

namespace {
u64 DiagonalAttacksFrom(u64 occupancy, int s) {
  return DiagonalAttacks(occupancy, s) | AntiDiagonalAttacks(occupancy, s);
}

u64 StraightAttacksFrom(u64 occupancy, int s) {
  return RankAttacks(occupancy, s) | FileAttacks(occupancy, s);
}

// Every piece of either side that attacks s through the given occupancy; diagonal and
// straight are the sliders of both sides that move so.
u64 AttackersOf(const Position& pos, int s, u64 occupancy, u64 diagonal, u64 straight) {
  const u64(&pieces)[8][2] = pos.bitboards;
  // White pawns attack s from below (row 1 of pseudoAttacks), black ones from above (row 7).
  return (pseudoAttacks[1][s] & pieces[kPawn][kWhite]) |
         (pseudoAttacks[7][s] & pieces[kPawn][kBlack]) |
         (pseudoAttacks[kKnight][s] & (pieces[kKnight][kWhite] | pieces[kKnight][kBlack])) |
         (pseudoAttacks[kKing][s] & (pieces[kKing][kWhite] | pieces[kKing][kBlack])) |
         (DiagonalAttacksFrom(occupancy, s) & diagonal) |
         (StraightAttacksFrom(occupancy, s) & straight);
}
}  // namespace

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
  const u64 diagonal = pos.bitboards[kBishop][kWhite] | pos.bitboards[kBishop][kBlack] |
                       pos.bitboards[kQueen][kWhite] | pos.bitboards[kQueen][kBlack];
  const u64 straight = pos.bitboards[kRook][kWhite] | pos.bitboards[kRook][kBlack] |
                       pos.bitboards[kQueen][kWhite] | pos.bitboards[kQueen][kBlack];
  u64 attackers = AttackersOf(pos, to, occupancy, diagonal, straight) & occupancy;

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
      attackers |= DiagonalAttacksFrom(occupancy, to) & diagonal;
    if (type == kRook || type == kQueen) attackers |= StraightAttacksFrom(occupancy, to) & straight;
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
