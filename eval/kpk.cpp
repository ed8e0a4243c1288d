// King and one pawn against a bare king, judged by rule: the defending king taking or
// blocking the pawn, the rule of the square, and key squares of the attacking king.
#include "board/bitboard.h"
#include "eval/terms.h"

int EvaluateKpk(const Position& d) {
  const int owner = d.bitboards[kPawn][kWhite] ? kWhite : kBlack;
  const int defender = owner ^ 1;
  u64 p = d.bitboards[kPawn][owner];
  const int s = PopLsb(p);
  const int dir = owner == kWhite ? 8 : -8;
  const int r = owner == kWhite ? s >> 3 : 7 - (s >> 3);
  const int f = s & 7;
  const int a = d.kingSquare[owner], k = d.kingSquare[defender];
  const int dr = owner == kWhite ? k >> 3 : 7 - (k >> 3), df = k & 7;
  const bool defenderToMove = d.sideToMove == defender;

  // The defender takes the pawn.
  if (defenderToMove && (pseudoAttacks[kKing][k] & kSquareBit[s]) && !(pseudoAttacks[kKing][a] & kSquareBit[s])) return 0;

  int v = 100;
  const int rp = defenderToMove ? r - 1 : r;
  const int leftFile = f - (7 - rp) > 0 ? f - (7 - rp) : 0;
  const int rightFile = f + (7 - rp) < 7 ? f + (7 - rp) : 7;
  if (dr < rp || df < leftFile || df > rightFile) v += 600;

  // The defender blocks the pawn before its seventh rank.
  if (k == s + dir && r <= 5) return 0;

  // Key squares of the attacking king.
  if (f == 0 || f == 7) {
    const int key = owner == kWhite ? (f == 0 ? 49 : 54) : (f == 0 ? 9 : 14);  // b7 g7 / b2 g2
    if (a == key) v += 600;
  } else {
    if (a == s + 2 * dir - 1 || a == s + 2 * dir || a == s + 2 * dir + 1) v += 600;
    if (r >= 4 && (a == s + dir - 1 || a == s + dir || a == s + dir + 1)) v += 600;
    if (r == 6 && (a == s - 1 || a == s + 1)) v += 600;
  }
  if (v >= 600) v += 20 * r;
  return d.sideToMove == owner ? v : -v;
}
