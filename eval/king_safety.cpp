// King safety: each king's pawn shelter and open file, and the penalty of the attack record
// that the piece groups filled, growing with the number of attackers.
#include "board/bitboard.h"
#include "eval/param.h"
#include "eval/terms.h"

namespace {

// Scale of the attack record by the number of attackers 0..7, in 128ths.
constexpr int kAttackerScale[8] = {0, 0, 64, 85, 96, 102, 106, 128};

// Pawn-shelter squares of a king by its file (a, b..g, h), as file and rank steps away from
// the king with weights: ranks count forward from the king's side (up for White, down for
// Black), so Black's squares are White's mirrored by rank. At most six squares; weights add
// up to 12.
struct ShelterPattern {
  int count;
  int file[6], rank[6], weight[6];
};
constexpr ShelterPattern kShelterPatterns[3] = {
    {4, {0, 1, 0, 1}, {1, 1, 2, 2}, {4, 4, 2, 2}},
    {6, {0, -1, 1, 0, -1, 1}, {1, 1, 1, 2, 2, 2}, {4, 2, 2, 2, 1, 1}},
    {4, {-1, 0, -1, 0}, {1, 1, 2, 2}, {4, 4, 2, 2}},
};

// The shelter penalty of the king of colour `color`, from that king's side (0 or negative).
int KingShelter(const Position& pos, const EvalScratch& scratch, int color) {
  const int king = scratch.summaryKingSquare[color];
  const int kingFile = king & 7;
  const int enemy = color ^ 1;
  int openFile = 0;
  const u64 pawns = pos.bitboards[kPawn][kWhite] | pos.bitboards[kPawn][kBlack];
  if ((pos.bitboards[kRook][enemy] | pos.bitboards[kQueen][enemy]) &&
      !(pawns & kFileMask[kingFile]))
    openFile -= ParamValue(kKingOpenFileMg);
  const int kingRank = color == kWhite ? king >> 3 : 7 - (king >> 3);
  int cover = 0;
  if (kingRank <= 2) {
    const ShelterPattern& pattern = kShelterPatterns[kingFile == 0 ? 0 : kingFile == 7 ? 2 : 1];
    const int forward = color == kWhite ? 8 : -8;
    for (int i = 0; i < pattern.count; ++i) {
      const int sq = king + pattern.rank[i] * forward + pattern.file[i];
      if (pos.bitboards[kPawn][color] & kSquareBit[sq]) cover += pattern.weight[i];
    }
  }
  return (cover - 10 < 0 ? cover - 10 : 0) * ParamValue(kPawnShelterMg) + openFile;
}

void AddAttacker(EvalScratch& scratch, int color) {
  ++scratch.kingAttackerCount[color];
  scratch.kingAttackWeight[color] =
      int16_t(scratch.kingAttackWeight[color] + ParamValue(kAttackWeightPawn));
}

// The attack penalty on the king of colour `color` (0 or positive), from that king's side.
int AttackPenalty(const EvalScratch& scratch, int color) {
  const int attackers = scratch.kingAttackerCount[color];
  return attackers <= 7 ? scratch.kingAttackWeight[color] * kAttackerScale[attackers] / 128 : 0;
}

}  // namespace

void EvaluateKingSafety(const Position& pos, EvalScratch& scratch) {
  scratch.kingSafetyEg = 0;
  int shelter = 0;
  if (!scratch.sparseMaterial)
    shelter = KingShelter(pos, scratch, kWhite) - KingShelter(pos, scratch, kBlack);
  const u64 whiteZone = pseudoAttacks[kKing][scratch.summaryKingSquare[kWhite]];
  const u64 blackZone = pseudoAttacks[kKing][scratch.summaryKingSquare[kBlack]];
  if (scratch.pawnAttacks[kWhite] & blackZone) AddAttacker(scratch, kBlack);
  if (scratch.pawnAttacks[kBlack] & whiteZone) AddAttacker(scratch, kWhite);
  if (whiteZone & blackZone) {
    AddAttacker(scratch, kWhite);
    AddAttacker(scratch, kBlack);
  }
  scratch.kingSafetyMg = shelter - AttackPenalty(scratch, kWhite) + AttackPenalty(scratch, kBlack);
}
