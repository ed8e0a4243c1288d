// Pawn structure: the pawn bitboards shared with the piece groups, passed pawns (rank,
// connection, blockade, king distances and the square rule in sparse endings), backward and
// doubled pawns with the bishop-pair adjustment, unsupported pawns and healthy pawns.
#include <type_traits>

#include "board/bitboard.h"
#include "eval/param.h"
#include "eval/pawn_table.h"
#include "eval/terms.h"

namespace {

constexpr u64 kRanks[8] = {
    0xFFull,         0xFF00ull,         0xFF0000ull,         0xFF000000ull,
    0xFF00000000ull, 0xFF0000000000ull, 0xFF000000000000ull, 0xFF00000000000000ull};
constexpr u64 kWhiteBackwardRanks = 0x00000000FFFFFF00ull;  // ranks 2 to 4
constexpr u64 kBlackBackwardRanks = 0x00FFFFFF00000000ull;  // ranks 5 to 7

// The squares with every square above (below) one of them added.
u64 FillUp(u64 squares) {
  squares |= squares << 8;
  squares |= squares << 16;
  return squares | squares << 32;
}
u64 FillDown(u64 squares) {
  squares |= squares >> 8;
  squares |= squares >> 16;
  return squares | squares >> 32;
}

// Middlegame and endgame sums of one side, each parameter counted into the trace from White's
// side (sign +1 for White's sum, -1 for Black's).
template <class Trace>
struct SideSum {
  Trace& trace;
  int sign;
  int mg = 0, eg = 0;
  void Add(int count, int mgWeight, int egWeight) {
    mg += count * ParamValue(mgWeight);
    eg += count * ParamValue(egWeight);
    trace.Add(mgWeight, kMg, sign * count);
    trace.Add(egWeight, kEg, sign * count);
  }
  void AddEg(int count, int egWeight) {
    eg += count * ParamValue(egWeight);
    trace.Add(egWeight, kEg, sign * count);
  }
};

bool HasPieces(const Position& pos, int color) {
  const u64 pieces = pos.bitboards[kKnight][color] | pos.bitboards[kBishop][color] |
                     pos.bitboards[kRook][color] | pos.bitboards[kQueen][color];
  return pieces != 0;
}

// One passed pawn of colour `color` on square `sq`, from its owner's side (the caller turns
// the sign).
template <class Trace>
void ScorePassedPawn(const Position& pos, const EvalScratch& scratch, int color, int sq,
                     u64 connected, SideSum<Trace>& sum) {
  const int forward = color == kWhite ? 8 : -8;
  const int rank = color == kWhite ? sq >> 3 : 7 - (sq >> 3);  // from the owner's side
  const int file = sq & 7;
  if (connected & kSquareBit[sq])
    sum.Add(1, kConnectedPassedPawnRank1Mg + rank, kConnectedPassedPawnRank1Eg + rank);
  else
    sum.Add(1, kPassedPawnRank1Mg + rank, kPassedPawnRank1Eg + rank);
  // A pawn on its owner's first or last rank (no playable position has one) takes only the
  // base value: the king terms below look at the square in front of it.
  if (rank == 0 || rank == 7) return;

  const int ownKing = scratch.summaryKingSquare[color];
  const int defender = scratch.summaryKingSquare[color ^ 1];
  const int stopSquare = sq + forward;
  if (scratch.sparseMaterial) {
    sum.AddEg(Distance(ownKing, stopSquare), kPassedPawnOwnKingDistanceEg);
    sum.AddEg(Distance(defender, stopSquare), kPassedPawnEnemyKingDistanceEg);
  }
  const u64 ahead = color == kWhite ? kFileMask[file] & ~(kSquareBit[sq] - 1)
                                    : kFileMask[file] & ((kSquareBit[sq] - 1) | kSquareBit[sq]);
  // A king of either colour on the pawn's file, on its square or ahead of it.
  const u64 kings = pos.bitboards[kKing][kWhite] | pos.bitboards[kKing][kBlack];
  const bool kingAhead = (kings & ahead) != 0;
  if (!scratch.sparseMaterial) return;

  // The rule of the square: the pawn's rank counts one less when the defender moves first.
  const int squareRank = rank - (pos.sideToMove != color ? 1 : 0);
  const int defenderRank = color == kWhite ? defender >> 3 : 7 - (defender >> 3);
  const int defenderFile = defender & 7;
  const int leftFile = file - (7 - squareRank) > 0 ? file - (7 - squareRank) : 0;
  const int rightFile = file + 7 - squareRank < 7 ? file + 7 - squareRank : 7;
  const bool outsideSquare =
      defenderRank < squareRank || defenderFile < leftFile || defenderFile > rightFile;
  const bool defenderHasPieces = HasPieces(pos, color ^ 1);
  if (outsideSquare) {
    const int unstoppableRank = kingAhead && rank >= 2 ? rank : rank + 1;  // 2..7
    sum.AddEg(1, kUnstoppablePassedPawnRank2Eg + unstoppableRank - 2);
    if (defenderHasPieces) return;
  } else {
    if (defenderHasPieces) return;
    if (rank == 6) {
      if (Distance(ownKing, stopSquare) == 1) sum.AddEg(1, kUnstoppablePassedPawnRank7Eg);
    } else if (rank == 5) {
      if (Distance(ownKing, sq) == 1 && (ownKing == stopSquare - 1 || ownKing == stopSquare + 1))
        sum.AddEg(1, kUnstoppablePassedPawnRank6Eg);
    } else if (rank == 4) {
      if ((file > 0 && ownKing == sq + 2 * forward - 1) ||
          (file < 7 && ownKing == sq + 2 * forward + 1))
        sum.AddEg(1, kUnstoppablePassedPawnRank5Eg);
    }
  }
  if (kingAhead && ownKing == stopSquare && file != 0 && file != 7 && rank == 6)
    sum.AddEg(1, kUnstoppablePassedPawnRank6Eg);
}

// The pawn-only terms and bitboards of white and black pawns (at least one pawn in all).
template <class Trace>
void ScoreStructure(u64 white, u64 black, PawnStructure& structure, Trace& trace) {
  u64* attacks = structure.attacks;
  u64* passed = structure.passed;
  u64* rearSpan = structure.rearSpan;
  u64* neverAttacked = structure.neverAttacked;
  attacks[kWhite] = PawnAttackSet(kWhite, white);
  attacks[kBlack] = PawnAttackSet(kBlack, black);
  neverAttacked[kWhite] = ~FillUp(attacks[kWhite]);
  neverAttacked[kBlack] = ~FillDown(attacks[kBlack]);
  passed[kWhite] = white & ~FillDown(black) & ~FillDown(attacks[kBlack]);
  passed[kBlack] = black & ~FillUp(white) & ~FillUp(attacks[kWhite]);
  rearSpan[kWhite] =
      (white >> 8) | (white >> 16) | (white >> 24) | (white >> 32) | (white >> 40) | (white >> 48);
  rearSpan[kBlack] =
      (black << 8) | (black << 16) | (black << 24) | (black << 32) | (black << 40) | (black << 48);
  structure.connected[kWhite] =
      white & (((white & ~kFileA) >> 1) | ((white & ~kFileH) << 1) | attacks[kWhite]);
  structure.connected[kBlack] =
      black & (((black & ~kFileA) >> 1) | ((black & ~kFileH) << 1) | attacks[kBlack]);

  SideSum<Trace> forWhite{trace, 1}, forBlack{trace, -1};
  // Backward pawns: neither passed, attacked nor defended, whose stop square an enemy pawn
  // attacks and no own pawn can ever defend.
  if (PopCount(white) >= 2 && PopCount(black) >= 2) {
    const u64 pawns = white | black;
    const u64 whiteCandidates = white & ~passed[kWhite] & ~attacks[kBlack] & ~attacks[kWhite];
    const u64 whiteStops = (whiteCandidates << 8) & attacks[kBlack] & neverAttacked[kWhite] &
                           ~attacks[kWhite] & ~pawns;
    forWhite.Add(-PopCount((whiteStops >> 8) & kWhiteBackwardRanks), kBackwardPawnMg,
                 kBackwardPawnEg);
    const u64 blackCandidates = black & ~passed[kBlack] & ~attacks[kWhite] & ~attacks[kBlack];
    const u64 blackStops = (blackCandidates >> 8) & attacks[kWhite] & neverAttacked[kBlack] &
                           ~attacks[kBlack] & ~pawns;
    forBlack.Add(-PopCount((blackStops << 8) & kBlackBackwardRanks), kBackwardPawnMg,
                 kBackwardPawnEg);
  }

  // Doubled pawns (the bishop-pair adjustment of a side without any is the caller's).
  structure.doubled[kWhite] = PopCount(white & rearSpan[kWhite]);
  structure.doubled[kBlack] = PopCount(black & rearSpan[kBlack]);
  forWhite.Add(structure.doubled[kWhite], kDoubledPawnMg, kDoubledPawnEg);
  forBlack.Add(structure.doubled[kBlack], kDoubledPawnMg, kDoubledPawnEg);

  // Pawns without pawn support on the lower ranks.
  const u64 unsupportedWhite = white & ~structure.connected[kWhite];
  const u64 unsupportedBlack = black & ~structure.connected[kBlack];
  forWhite.Add(PopCount(unsupportedWhite & kRanks[1]), kUnsupportedPawnRank2Mg,
               kUnsupportedPawnRank2Eg);
  forWhite.Add(PopCount(unsupportedWhite & kRanks[2]), kUnsupportedPawnRank3Mg,
               kUnsupportedPawnRank3Eg);
  forWhite.Add(PopCount(unsupportedWhite & kRanks[3] & ~(attacks[kWhite] << 8)),
               kUnsupportedPawnRank4Mg, kUnsupportedPawnRank4Eg);
  forBlack.Add(PopCount(unsupportedBlack & kRanks[6]), kUnsupportedPawnRank2Mg,
               kUnsupportedPawnRank2Eg);
  forBlack.Add(PopCount(unsupportedBlack & kRanks[5]), kUnsupportedPawnRank3Mg,
               kUnsupportedPawnRank3Eg);
  forBlack.Add(PopCount(unsupportedBlack & kRanks[4] & ~(attacks[kBlack] >> 8)),
               kUnsupportedPawnRank4Mg, kUnsupportedPawnRank4Eg);

  // Healthy pawns: the front pawn of each file, passed pawns left out.
  forWhite.Add(PopCount(white & ~rearSpan[kWhite] & ~passed[kWhite]), kHealthyPawnMg,
               kHealthyPawnEg);
  forBlack.Add(PopCount(black & ~rearSpan[kBlack] & ~passed[kBlack]), kHealthyPawnMg,
               kHealthyPawnEg);
  structure.mg = forWhite.mg - forBlack.mg;
  structure.eg = forWhite.eg - forBlack.eg;
}

// The structure of the position's pawns: from the evaluation's table when it has one (the
// trace, which counts every parameter, always works it out).
template <class Trace>
const PawnStructure& Structure(const Position& pos, PawnTable* table, PawnStructure& local,
                               Trace& trace) {
  const u64 white = pos.bitboards[kPawn][kWhite], black = pos.bitboards[kPawn][kBlack];
  if (std::is_same<Trace, NoTrace>::value && table) {
    PawnStructure& entry = table->Entry(pos.pawnKey);
    if (entry.key != pos.pawnKey) {
      ScoreStructure(white, black, entry, trace);
      entry.key = pos.pawnKey;
    }
    return entry;
  }
  ScoreStructure(white, black, local, trace);
  return local;
}

}  // namespace

template <class Trace>
void EvaluatePawns(const Position& pos, EvalScratch& scratch, Trace& trace) {
  scratch.occupancy = pos.occupied[kWhite] | pos.occupied[kBlack];
  scratch.pawnsMg = scratch.pawnsEg = 0;
  if (!(pos.bitboards[kPawn][kWhite] | pos.bitboards[kPawn][kBlack])) {
    for (int color = 0; color < 2; ++color) {
      scratch.neverPawnAttacked[color] = scratch.pawnAttacks[color] = 0;
      scratch.passedPawns[color] = scratch.pawnRearSpan[color] = 0;
    }
    return;
  }
  PawnStructure local;
  const PawnStructure& structure = Structure(pos, scratch.pawnTable, local, trace);
  for (int color = 0; color < 2; ++color) {
    scratch.pawnAttacks[color] = structure.attacks[color];
    scratch.neverPawnAttacked[color] = structure.neverAttacked[color];
    scratch.passedPawns[color] = structure.passed[color];
    scratch.pawnRearSpan[color] = structure.rearSpan[color];
  }
  const u64* passed = structure.passed;

  SideSum<Trace> forWhite{trace, 1}, forBlack{trace, -1};
  // Passed pawns: blockade, then each pawn on its own.
  forWhite.Add(PopCount((passed[kWhite] << 8) & scratch.occupancy), kBlockedPassedPawnMg,
               kBlockedPassedPawnEg);
  forBlack.Add(PopCount((passed[kBlack] >> 8) & scratch.occupancy), kBlockedPassedPawnMg,
               kBlockedPassedPawnEg);
  for (u64 x = passed[kWhite]; x;)
    ScorePassedPawn(pos, scratch, kWhite, PopLsb(x), structure.connected[kWhite], forWhite);
  for (u64 x = passed[kBlack]; x;)
    ScorePassedPawn(pos, scratch, kBlack, PopLsb(x), structure.connected[kBlack], forBlack);

  // A side without doubled pawns: the bishop pair gains, no pair loses.
  if (structure.doubled[kWhite] == 0) {
    if (scratch.bishopCount[kWhite] == 2)
      forWhite.Add(1, kUndoubledBishopPairMg, kUndoubledBishopPairEg);
    else
      forWhite.Add(-1, kUndoubledNoBishopPairMg, kUndoubledNoBishopPairEg);
  }
  if (structure.doubled[kBlack] == 0) {
    if (scratch.bishopCount[kBlack] == 2)
      forBlack.Add(1, kUndoubledBishopPairMg, kUndoubledBishopPairEg);
    else
      forBlack.Add(-1, kUndoubledNoBishopPairMg, kUndoubledNoBishopPairEg);
  }

  scratch.pawnsMg = structure.mg + forWhite.mg - forBlack.mg;
  scratch.pawnsEg = structure.eg + forWhite.eg - forBlack.eg;
}

template void EvaluatePawns<NoTrace>(const Position&, EvalScratch&, NoTrace&);
template void EvaluatePawns<EvalTrace>(const Position&, EvalScratch&, EvalTrace&);
