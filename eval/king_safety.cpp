// King safety: each king's pawn shelter and open file, and the penalty of the attack record
// that the piece groups filled, growing with the number of attackers.
#include "board/bitboard.h"
#include "eval/param.h"
#include "eval/terms.h"
#include "eval/values.h"

namespace {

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

// The shelter penalty of the king of colour `color`, from that king's side (0 or negative),
// counted into the trace from White's side.
template <class Trace>
int KingShelter(const Position& pos, const EvalScratch& scratch, Trace& trace, int color) {
  const int king = scratch.summaryKingSquare[color];
  const int kingFile = king & 7;
  const int enemy = color ^ 1;
  const int sign = color == kWhite ? 1 : -1;
  int openFile = 0;
  const u64 pawns = pos.bitboards[kPawn][kWhite] | pos.bitboards[kPawn][kBlack];
  if ((pos.bitboards[kRook][enemy] | pos.bitboards[kQueen][enemy]) &&
      !(pawns & kFileMask[kingFile])) {
    openFile -= ParamValue(kKingOpenFileMg);
    trace.Add(kKingOpenFileMg, kMg, -sign);
  }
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
  const int missing = cover - 10 < 0 ? cover - 10 : 0;
  trace.Add(kPawnShelterMg, kMg, sign * missing);
  return missing * ParamValue(kPawnShelterMg) + openFile;
}

template <class Trace>
void AddAttacker(EvalScratch& scratch, Trace& trace, int color) {
  ++scratch.kingAttackerCount[color];
  scratch.kingAttackWeight[color] =
      int16_t(scratch.kingAttackWeight[color] + ParamValue(kAttackWeightPawn));
  trace.AddKingAttacker(color, kAttackWeightPawn);
}

}  // namespace

int AttackPenalty(int weight, int attackers) {
  return attackers <= 7 ? weight * kAttackerScale[attackers] / 128 : 0;
}

template <class Trace>
void EvaluateKingSafety(const Position& pos, EvalScratch& scratch, Trace& trace) {
  scratch.kingSafetyEg = 0;
  int shelter = 0;
  if (!scratch.sparseMaterial)
    shelter = KingShelter(pos, scratch, trace, kWhite) - KingShelter(pos, scratch, trace, kBlack);
  const u64 whiteZone = pseudoAttacks[kKing][scratch.summaryKingSquare[kWhite]];
  const u64 blackZone = pseudoAttacks[kKing][scratch.summaryKingSquare[kBlack]];
  if (scratch.pawnAttacks[kWhite] & blackZone) AddAttacker(scratch, trace, kBlack);
  if (scratch.pawnAttacks[kBlack] & whiteZone) AddAttacker(scratch, trace, kWhite);
  if (whiteZone & blackZone) {
    AddAttacker(scratch, trace, kWhite);
    AddAttacker(scratch, trace, kBlack);
  }
  scratch.kingSafetyMg =
      shelter - AttackPenalty(scratch.kingAttackWeight[kWhite], scratch.kingAttackerCount[kWhite]) +
      AttackPenalty(scratch.kingAttackWeight[kBlack], scratch.kingAttackerCount[kBlack]);
}

template void EvaluateKingSafety<NoTrace>(const Position&, EvalScratch&, NoTrace&);
template void EvaluateKingSafety<EvalTrace>(const Position&, EvalScratch&, EvalTrace&);
