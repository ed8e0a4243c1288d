// Attack queries, the one set the whole engine uses: the squares a piece or a pawn attacks over
// an occupancy, whether a colour attacks a square, and every piece that attacks one. Built on the
// tables of board/bitboard.h; the move generators, the attack test after a move, the static
// exchange evaluation and the evaluation's piece terms read them.
#pragma once
#include "board/bitboard.h"
#include "board/position.h"

// The squares a slider on sq attacks over the occupancy occ, its first blocker on each ray
// included.
inline u64 BishopAttacks(u64 occ, int sq) {
  return DiagonalAttacks(occ, sq) | AntiDiagonalAttacks(occ, sq);
}
inline u64 RookAttacks(u64 occ, int sq) { return RankAttacks(occ, sq) | FileAttacks(occ, sq); }
inline u64 QueenAttacks(u64 occ, int sq) { return BishopAttacks(occ, sq) | RookAttacks(occ, sq); }

// The squares a pawn of colour `color` on sq attacks. Read backwards, the squares from which a
// pawn of the other colour attacks sq.
inline u64 PawnAttacks(int color, int sq) {
  return pseudoAttacks[color == kWhite ? kWhitePawnAttackRow : kBlackPawnAttackRow][sq];
}

// The squares a knight, bishop, rook or queen (pieceType) on sq attacks over the occupancy occ.
inline u64 PieceAttacks(int pieceType, int sq, u64 occ) {
  switch (pieceType) {
    case kKnight: return pseudoAttacks[kKnight][sq];
    case kBishop: return BishopAttacks(occ, sq);
    case kRook: return RookAttacks(occ, sq);
    default: return QueenAttacks(occ, sq);
  }
}

// The sliders of both colours that move along diagonals (bishops and queens), and along ranks
// and files (rooks and queens).
inline u64 DiagonalSliders(const Position& pos) {
  return pos.bitboards[kBishop][kWhite] | pos.bitboards[kBishop][kBlack] |
         pos.bitboards[kQueen][kWhite] | pos.bitboards[kQueen][kBlack];
}
inline u64 StraightSliders(const Position& pos) {
  return pos.bitboards[kRook][kWhite] | pos.bitboards[kRook][kBlack] |
         pos.bitboards[kQueen][kWhite] | pos.bitboards[kQueen][kBlack];
}

// Whether colour byColor attacks sq with the occupancy occ and the pawns `pawns`, its other
// pieces those of the position: a king step or an en-passant capture is judged on the board it
// leaves. The cheap empty-board tests come first.
inline bool AttackedWith(const Position& pos, int sq, int byColor, u64 occ, u64 pawns) {
  const u64 rooks = pos.bitboards[kRook][byColor] | pos.bitboards[kQueen][byColor];
  const u64 bishops = pos.bitboards[kBishop][byColor] | pos.bitboards[kQueen][byColor];
  if ((rooks & pseudoAttacks[kRook][sq]) && (rooks & RookAttacks(occ, sq))) return true;
  if ((bishops & pseudoAttacks[kBishop][sq]) && (bishops & BishopAttacks(occ, sq))) return true;
  if (pawns & PawnAttacks(1 - byColor, sq)) return true;
  if (pos.bitboards[kKnight][byColor] & pseudoAttacks[kKnight][sq]) return true;
  return (pos.bitboards[kKing][byColor] & pseudoAttacks[kKing][sq]) != 0;
}
// Whether colour byColor attacks sq on the position as it stands.
inline bool AttackedBy(const Position& pos, int sq, int byColor) {
  return AttackedWith(pos, sq, byColor, pos.occupied[kWhite] | pos.occupied[kBlack],
                      pos.bitboards[kPawn][byColor]);
}

// Every piece of either colour that attacks sq through the occupancy occ (pieces off occ still
// count: the caller masks them out).
inline u64 AttackersOf(const Position& pos, int sq, u64 occ) {
  const u64(&pieces)[8][2] = pos.bitboards;
  return (PawnAttacks(kBlack, sq) & pieces[kPawn][kWhite]) |
         (PawnAttacks(kWhite, sq) & pieces[kPawn][kBlack]) |
         (pseudoAttacks[kKnight][sq] & (pieces[kKnight][kWhite] | pieces[kKnight][kBlack])) |
         (pseudoAttacks[kKing][sq] & (pieces[kKing][kWhite] | pieces[kKing][kBlack])) |
         (BishopAttacks(occ, sq) & DiagonalSliders(pos)) |
         (RookAttacks(occ, sq) & StraightSliders(pos));
}
