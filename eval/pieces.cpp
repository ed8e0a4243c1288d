// Piece terms: mobility of knights, bishops, queens and rooks, their placement features, and
// the record of every piece whose attacks reach the enemy king's zone.
#include "board/bitboard.h"
#include "eval/terms.h"
#include "eval/param.h"

namespace {

constexpr u64 kLightSquares = 0x55AA55AA55AA55AAull;
constexpr u64 kDarkSquares = 0xAA55AA55AA55AA55ull;
constexpr u64 kRank1 = 0xFFull, kRank2 = 0xFF00ull;
constexpr u64 kRank7 = 0x00FF000000000000ull, kRank8 = 0xFF00000000000000ull;
constexpr u64 kWhiteOutpostZone = 0x00007E7E00000000ull;  // ranks 5 and 6, files b to g
constexpr u64 kBlackOutpostZone = 0x000000007E7E0000ull;   // ranks 3 and 4, files b to g

enum { a1 = 0, b1 = 1, c1 = 2, f1 = 5, g1 = 6, h1 = 7, a8 = 56, b8 = 57, c8 = 58, f8 = 61, g8 = 62, h8 = 63 };

// Opening and endgame sums of one group, from White's side; n copies are added (n < 0
// subtracts).
struct GroupSum {
  int op = 0, eg = 0;
  void Add(int n, int o, int e) {
    op += n * o;
    eg += n * e;
  }
};

// A piece of colour c attacking the squares a: one more attacker on the enemy king's zone.
void RecordKingAttack(Position& d, int c, u64 a, int weight) {
  const int enemy = c ^ 1;
  if (!(a & pseudoAttacks[kKing][d.summaryKingSquare[enemy]])) return;
  ++d.kingAttackerCount[enemy];
  d.kingAttackWeight[enemy] = int16_t(d.kingAttackWeight[enemy] + weight);
}

// Attacked squares not holding an own piece and not attacked by an enemy pawn.
int Mobility(const Position& d, int c, u64 a) {
  return PopCountDense(a & ~d.occupied[c] & ~d.pawnAttacks[c ^ 1]);
}

u64 BishopAttacks(u64 occ, int s) { return DiagonalAttacks(occ, s) | AntiDiagonalAttacks(occ, s); }
u64 RookAttacks(u64 occ, int s) { return RankAttacks(occ, s) | FileAttacks(occ, s); }

int Sign(int c) { return c == kWhite ? 1 : -1; }

// Whether the enemy of a piece on its seventh rank is tied there: an enemy pawn on that rank
// or the enemy king on its back rank.
bool EnemyTiedToSeventh(const Position& d, int c) {
  if (c == kWhite) return (d.bitboards[kPawn][kBlack] & kRank7) || (d.bitboards[kKing][kBlack] & kRank8);
  return (d.bitboards[kPawn][kWhite] & kRank2) || (d.bitboards[kKing][kWhite] & kRank1);
}
u64 SeventhRank(int c) { return c == kWhite ? kRank7 : kRank2; }

bool IsTrappedRook(const Position& d, int c, int s) {
  auto kingOn = [&d](int sq) { return d.PieceTypeOn(sq) == kKing; };
  if (c == kWhite)
    return (s == h1 && (kingOn(g1) || kingOn(f1))) || (s == a1 && (kingOn(c1) || kingOn(b1)));
  return (s == h8 && (kingOn(g8) || kingOn(f8))) || (s == a8 && (kingOn(c8) || kingOn(b8)));
}

}  // namespace

void EvaluateKnights(Position& d) {
  d.knightsMg = d.knightsEg = 0;
  const u64 nw = d.bitboards[kKnight][kWhite], nb = d.bitboards[kKnight][kBlack];
  if (!(nw | nb)) return;
  GroupSum t;
  for (int c = kWhite; c <= kBlack; ++c) {
    for (u64 x = d.bitboards[kKnight][c]; x;) {
      const u64 a = pseudoAttacks[kKnight][PopLsb(x)];
      const int m = Mobility(d, c, a);  // 0..8
      t.Add(Sign(c), ParamValue(kKnightMobility0Mg + m), ParamValue(kKnightMobility0Eg + m));
      RecordKingAttack(d, c, a, ParamValue(kAttackWeightKnight));
    }
  }
  const u64* ap = d.pawnAttacks;
  const int gw = PopCount(nw & ap[kWhite] & ~ap[kBlack]), gb = PopCount(nb & ap[kBlack] & ~ap[kWhite]);
  t.Add(gw - gb, ParamValue(kSupportedKnightMg), ParamValue(kSupportedKnightEg));
  // Outposts: no own pawn ahead on the knight's file.
  const int pw = PopCount(nw & kWhiteOutpostZone & ~d.pawnRearSpan[kWhite]);
  const int pb = PopCount(nb & kBlackOutpostZone & ~d.pawnRearSpan[kBlack]);
  t.Add(pw - pb, ParamValue(kKnightOutpostMg), ParamValue(kKnightOutpostEg));
  d.knightsMg = t.op;
  d.knightsEg = t.eg;
}

void EvaluateBishops(Position& d) {
  d.bishopsMg = d.bishopsEg = 0;
  const u64 bw = d.bitboards[kBishop][kWhite], bb = d.bitboards[kBishop][kBlack];
  if (!(bw | bb)) return;
  GroupSum t;
  for (int c = kWhite; c <= kBlack; ++c) {
    for (u64 x = d.bitboards[kBishop][c]; x;) {
      const u64 a = BishopAttacks(d.occupancy, PopLsb(x));
      const int m = Mobility(d, c, a);  // 0..13
      t.Add(Sign(c), ParamValue(kBishopMobility0Mg + m), ParamValue(kBishopMobility0Eg + m));
      RecordKingAttack(d, c, a, ParamValue(kAttackWeightBishop));
    }
  }
  // In a locked centre a bishop on the colour of its own pawn chain is bad.
  if (d.centerType == 4) {
    if (bw & kLightSquares) t.Add(1, ParamValue(kBadBishopMg), ParamValue(kBadBishopEg));
    if (bb & kDarkSquares) t.Add(-1, ParamValue(kBadBishopMg), ParamValue(kBadBishopEg));
  }
  d.bishopsMg = t.op;
  d.bishopsEg = t.eg;
}

void EvaluateQueens(Position& d) {
  d.queensMg = d.queensEg = 0;
  if (!(d.bitboards[kQueen][kWhite] | d.bitboards[kQueen][kBlack])) return;
  GroupSum t;
  for (int c = kWhite; c <= kBlack; ++c) {
    for (u64 x = d.bitboards[kQueen][c]; x;) {
      const int s = PopLsb(x);
      const u64 a = BishopAttacks(d.occupancy, s) | RookAttacks(d.occupancy, s);
      const int m = Mobility(d, c, a);  // 0..27
      t.Add(Sign(c), ParamValue(kQueenMobility0Mg + m), ParamValue(kQueenMobility0Eg + m));
      RecordKingAttack(d, c, a, ParamValue(kAttackWeightQueen));
    }
    if ((d.bitboards[kQueen][c] & SeventhRank(c)) && EnemyTiedToSeventh(d, c))
      t.Add(Sign(c), ParamValue(kQueenSeventhMg), ParamValue(kQueenSeventhEg));
  }
  d.queensMg = t.op;
  d.queensEg = t.eg;
}

void EvaluateRooks(Position& d) {
  d.rooksMg = d.rooksEg = 0;
  if (!(d.bitboards[kRook][kWhite] | d.bitboards[kRook][kBlack])) return;
  const u64 pawns = d.bitboards[kPawn][kWhite] | d.bitboards[kPawn][kBlack];
  GroupSum t;
  for (int c = kWhite; c <= kBlack; ++c) {
    const int sign = Sign(c);
    const int kf = d.kingSquare[c ^ 1] & 7;
    const u64 rooks = d.bitboards[kRook][c];
    for (u64 x = rooks; x;) {
      const int s = PopLsb(x);
      const int f = s & 7;
      const bool nearKing = f - kf <= 1 && kf - f <= 1;
      const u64 a = RookAttacks(d.occupancy, s);
      RecordKingAttack(d, c, a, ParamValue(kAttackWeightRook));
      // Connected to another own rook: a bonus, and extras for the file terms below.
      int x4 = 0, y3 = 0, z1 = 0;
      if (a & rooks) {
        t.Add(sign, 4, 0);
        x4 = 4, y3 = 3, z1 = 1;
      }
      const int m = Mobility(d, c, a);  // 0..14
      t.Add(sign, ParamValue(kRookMobility0Mg + m), ParamValue(kRookMobility0Eg + m));
      if (!(pawns & kFileMask[f])) {
        t.Add(sign, ParamValue(kRookOpenFileMg), ParamValue(kRookOpenFileEg));
        if (nearKing) t.Add(sign, ParamValue(kRookOpenFileNearKingMg) + x4, ParamValue(kRookOpenFileNearKingEg));
      } else if (!(d.pawnRearSpan[c] & kSquareBit[s])) {
        t.Add(sign, ParamValue(kRookSemiOpenFileMg) + z1, ParamValue(kRookSemiOpenFileEg));
        if (nearKing) t.Add(sign, ParamValue(kRookSemiOpenFileNearKingMg) + y3, ParamValue(kRookSemiOpenFileNearKingEg));
      } else if (IsTrappedRook(d, c, s)) {
        t.Add(-sign, ParamValue(kTrappedRookMg), ParamValue(kTrappedRookEg));
      }
    }
    if ((rooks & SeventhRank(c)) && EnemyTiedToSeventh(d, c))
      t.Add(sign, ParamValue(kRookSeventhMg), ParamValue(kRookSeventhEg));
  }
  d.rooksMg = t.op;
  d.rooksEg = t.eg;
}
