// King safety: each king's pawn shelter and open file, and the penalty of the attack record
// that the piece groups filled, growing with the number of attackers.
#include "board/bitboard.h"
#include "eval/terms.h"
#include "eval/param.h"

namespace {

// Scale of the attack record by the number of attackers 0..7, in 128ths.
constexpr int kAttackerScale[8] = {0, 0, 64, 85, 96, 102, 106, 128};

// Pawn-shelter squares of a king by its file (a, b..g, h), as file and rank steps away from
// the king with weights: ranks count forward from the king's side (up for White, down for
// Black), so Black's squares are White's mirrored by rank. At most six squares; weights add
// up to 12.
struct ShelterPattern {
  int n;
  int file[6], rank[6], weight[6];
};
constexpr ShelterPattern kShelterPatterns[3] = {
    {4, {0, 1, 0, 1}, {1, 1, 2, 2}, {4, 4, 2, 2}},
    {6, {0, -1, 1, 0, -1, 1}, {1, 1, 1, 2, 2, 2}, {4, 2, 2, 2, 1, 1}},
    {4, {-1, 0, -1, 0}, {1, 1, 2, 2}, {4, 4, 2, 2}},
};

// The shelter penalty of the king of colour c, from that king's side (0 or negative).
int KingShelter(const Position& d, int c) {
  const int k = d.summaryKingSquare[c];
  const int kf = k & 7;
  const int enemy = c ^ 1;
  int v = 0;
  const u64 pawns = d.bitboards[kPawn][kWhite] | d.bitboards[kPawn][kBlack];
  if ((d.bitboards[kRook][enemy] | d.bitboards[kQueen][enemy]) && !(pawns & kFileMask[kf]))
    v -= ParamValue(kKingOpenFileMg);
  const int kr = c == kWhite ? k >> 3 : 7 - (k >> 3);
  int cover = 0;
  if (kr <= 2) {
    const ShelterPattern& t = kShelterPatterns[kf == 0 ? 0 : kf == 7 ? 2 : 1];
    const int forward = c == kWhite ? 8 : -8;
    for (int i = 0; i < t.n; ++i)
      if (d.bitboards[kPawn][c] & kSquareBit[k + t.rank[i] * forward + t.file[i]]) cover += t.weight[i];
  }
  return (cover - 10 < 0 ? cover - 10 : 0) * ParamValue(kPawnShelterMg) + v;
}

void AddAttacker(Position& d, int c) {
  ++d.kingAttackerCount[c];
  d.kingAttackWeight[c] = int16_t(d.kingAttackWeight[c] + ParamValue(kAttackWeightPawn));
}

// The attack penalty on the king of colour c (0 or positive), from that king's side.
int AttackPenalty(const Position& d, int c) {
  const int n = d.kingAttackerCount[c];
  return n <= 7 ? d.kingAttackWeight[c] * kAttackerScale[n] / 128 : 0;
}

}  // namespace

void EvaluateKingSafety(Position& d) {
  d.kingSafetyEg = 0;
  int v = 0;
  if (!d.sparseMaterial) v = KingShelter(d, kWhite) - KingShelter(d, kBlack);
  const u64 whiteZone = pseudoAttacks[kKing][d.summaryKingSquare[kWhite]], blackZone = pseudoAttacks[kKing][d.summaryKingSquare[kBlack]];
  if (d.pawnAttacks[kWhite] & blackZone) AddAttacker(d, kBlack);
  if (d.pawnAttacks[kBlack] & whiteZone) AddAttacker(d, kWhite);
  if (whiteZone & blackZone) {
    AddAttacker(d, kWhite);
    AddAttacker(d, kBlack);
  }
  d.kingSafetyMg = v - AttackPenalty(d, kWhite) + AttackPenalty(d, kBlack);
}
