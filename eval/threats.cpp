// Threats: enemy pieces attacked by pawns (by piece type), rooks and queens attacked by minor
// pieces, queens attacked by rooks, pieces and pawns attacked and not defended, and pieces a
// safe pawn push would attack. Built from the attacks the pawn and piece groups left in the
// scratch area; x-rays and pins are not looked at.
#include "board/bitboard.h"
#include "eval/param.h"
#include "eval/terms.h"

namespace {

constexpr u64 kRank3 = 0x0000000000FF0000ull;
constexpr u64 kRank6 = 0x0000FF0000000000ull;

// The empty squares the pawns of colour `color` can push to, one or two steps.
u64 PawnPushes(const EvalScratch& scratch, int color, u64 pawns) {
  const u64 empty = ~scratch.occupancy;
  if (color == kWhite) {
    const u64 single = (pawns << 8) & empty;
    return single | ((single & kRank3) << 8 & empty);
  }
  const u64 single = (pawns >> 8) & empty;
  return single | ((single & kRank6) >> 8 & empty);
}

// Every square a piece or pawn of the colour attacks.
u64 AllAttacks(const EvalScratch& scratch, int color) {
  return scratch.pawnAttacks[color] | scratch.knightAttacks[color] | scratch.bishopAttacks[color] |
         scratch.rookAttacks[color] | scratch.queenAttacks[color] |
         pseudoAttacks[kKing][scratch.summaryKingSquare[color]];
}

}  // namespace

template <class Trace>
void EvaluateThreats(const Position& pos, EvalScratch& scratch, Trace& trace) {
  const u64 attacked[2] = {AllAttacks(scratch, kWhite), AllAttacks(scratch, kBlack)};
  // Counts of each threat, White's minus Black's.
  int pawnOnKnight = 0, pawnOnBishop = 0, pawnOnRook = 0, pawnOnQueen = 0;
  int minorOnRook = 0, minorOnQueen = 0, rookOnQueen = 0;
  int hangingPieces = 0, hangingPawns = 0, pushThreats = 0;
  for (int color = kWhite; color <= kBlack; ++color) {
    const int enemy = color ^ 1;
    const int sign = color == kWhite ? 1 : -1;
    const u64 knights = pos.bitboards[kKnight][enemy], bishops = pos.bitboards[kBishop][enemy];
    const u64 rooks = pos.bitboards[kRook][enemy], queens = pos.bitboards[kQueen][enemy];
    const u64 pieces = knights | bishops | rooks | queens;
    const u64 pawnAttacks = scratch.pawnAttacks[color];
    if (pawnAttacks & pieces) {
      pawnOnKnight += sign * PopCount(pawnAttacks & knights);
      pawnOnBishop += sign * PopCount(pawnAttacks & bishops);
      pawnOnRook += sign * PopCount(pawnAttacks & rooks);
      pawnOnQueen += sign * PopCount(pawnAttacks & queens);
    }
    const u64 minorAttacks = scratch.knightAttacks[color] | scratch.bishopAttacks[color];
    minorOnRook += sign * PopCount(minorAttacks & rooks);
    minorOnQueen += sign * PopCount(minorAttacks & queens);
    rookOnQueen += sign * PopCount(scratch.rookAttacks[color] & queens);
    const u64 undefended = attacked[color] & ~attacked[enemy];
    hangingPieces += sign * PopCount(undefended & pieces);
    hangingPawns += sign * PopCount(undefended & pos.bitboards[kPawn][enemy]);
    // A push to a square no enemy pawn attacks and the enemy does not hold alone.
    const u64 safe = ~scratch.pawnAttacks[enemy] & (attacked[color] | ~attacked[enemy]);
    const u64 pushes = PawnPushes(scratch, color, pos.bitboards[kPawn][color]) & safe;
    pushThreats += sign * PopCount(PawnAttackSet(color, pushes) & pieces & ~pawnAttacks);
  }
  GroupSum<Trace> sum{trace};
  sum.Add(pawnOnKnight, kPawnThreatKnightMg, kPawnThreatKnightEg);
  sum.Add(pawnOnBishop, kPawnThreatBishopMg, kPawnThreatBishopEg);
  sum.Add(pawnOnRook, kPawnThreatRookMg, kPawnThreatRookEg);
  sum.Add(pawnOnQueen, kPawnThreatQueenMg, kPawnThreatQueenEg);
  sum.Add(minorOnRook, kMinorThreatRookMg, kMinorThreatRookEg);
  sum.Add(minorOnQueen, kMinorThreatQueenMg, kMinorThreatQueenEg);
  sum.Add(rookOnQueen, kRookThreatQueenMg, kRookThreatQueenEg);
  sum.Add(hangingPieces, kHangingPieceMg, kHangingPieceEg);
  sum.Add(hangingPawns, kHangingPawnMg, kHangingPawnEg);
  sum.Add(pushThreats, kPawnPushThreatMg, kPawnPushThreatEg);
  scratch.threatsMg = sum.mg;
  scratch.threatsEg = sum.eg;
}

template void EvaluateThreats<NoTrace>(const Position&, EvalScratch&, NoTrace&);
template void EvaluateThreats<EvalTrace>(const Position&, EvalScratch&, EvalTrace&);
