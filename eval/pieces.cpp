// Piece terms: mobility of knights, bishops, queens and rooks, their placement features, the
// record of every piece whose attacks reach the enemy king's zone, and the squares each type
// attacks, which the threats read.
#include "board/attacks.h"
#include "board/bitboard.h"
#include "eval/param.h"
#include "eval/terms.h"

namespace {

// Bit 0 is a1 and each rank takes eight bits. The lowest byte of the light mask is 0xAA, bits 1,
// 3, 5 and 7, so b1, d1, f1 and h1 are light, while a1 falls in the dark mask.
constexpr u64 kLightSquares = 0x55AA55AA55AA55AAull;
constexpr u64 kDarkSquares = 0xAA55AA55AA55AA55ull;
constexpr u64 kRank1 = 0xFFull, kRank2 = 0xFF00ull;
constexpr u64 kRank7 = 0x00FF000000000000ull, kRank8 = 0xFF00000000000000ull;
constexpr u64 kWhiteOutpostZone = 0x00007E7E00000000ull;  // ranks 5 and 6, files b to g
constexpr u64 kBlackOutpostZone = 0x000000007E7E0000ull;  // ranks 3 and 4, files b to g

// The squares the trapped-rook test looks at.
enum { a1 = 0, b1 = 1, c1 = 2, f1 = 5, g1 = 6, h1 = 7 };
enum { a8 = 56, b8 = 57, c8 = 58, f8 = 61, g8 = 62, h8 = 63 };

// A piece of colour `color` attacking the squares `attacks`: one more attacker on the enemy
// king's zone.
template <class Trace>
void RecordKingAttack(EvalScratch& scratch, Trace& trace, int color, u64 attacks,
                      int attackWeight) {
  // Both totals are indexed by the side whose king is under attack, not by the attacker. The piece
  // evaluators add to them and do not clear them, so they carry over from one piece type to the
  // next.
  const int enemy = color ^ 1;
  // One shared square is enough, and a piece that hits several zone squares still counts as one
  // attacker.
  if (!(attacks & pseudoAttacks[kKing][scratch.summaryKingSquare[enemy]])) return;
  ++scratch.kingAttackerCount[enemy];
  // attackWeight is an index into kParams, such as 95 for a knight, not the weight itself. The sum
  // is narrowed back to the 16-bit field.
  scratch.kingAttackWeight[enemy] =
      int16_t(scratch.kingAttackWeight[enemy] + ParamValue(attackWeight));
  trace.AddKingAttacker(enemy, attackWeight);
}

// Attacked squares not holding an own piece and not attacked by an enemy pawn.
int Mobility(const Position& pos, const EvalScratch& scratch, int color, u64 attacks) {
  // The result indexes the mobility families directly, so it must stay within the family's length.
  // Enemy-occupied squares count unless an enemy pawn covers them. EvaluatePawns fills pawnAttacks
  // and therefore has to run first.
  return PopCountDense(attacks & ~pos.occupied[color] & ~scratch.pawnAttacks[color ^ 1]);
}

// White and Black share one sum seen from White's side, so a term for Black goes in with a count
// of -1.
int Sign(int color) { return color == kWhite ? 1 : -1; }

// What every knight, bishop, queen and rook scores for its attacks: its mobility, in the family
// of weights that starts at mobility0Mg and mobility0Eg, and its place in the enemy king's
// record.
template <class Trace>
void AddActivity(const Position& pos, EvalScratch& scratch, GroupSum<Trace>& sum, int color,
                 u64 attacks, int mobility0Mg, int mobility0Eg, int attackWeight) {
  const int mobility = Mobility(pos, scratch, color, attacks);
  sum.Add(Sign(color), mobility0Mg + mobility, mobility0Eg + mobility);
  RecordKingAttack(scratch, sum.trace, color, attacks, attackWeight);
}

// Whether the enemy of a piece on its seventh rank is tied there: an enemy pawn on that rank
// or the enemy king on its back rank.
bool EnemyTiedToSeventh(const Position& pos, int color) {
  if (color == kWhite)
    return (pos.bitboards[kPawn][kBlack] & kRank7) || (pos.bitboards[kKing][kBlack] & kRank8);
  return (pos.bitboards[kPawn][kWhite] & kRank2) || (pos.bitboards[kKing][kWhite] & kRank1);
}
u64 SeventhRank(int color) { return color == kWhite ? kRank7 : kRank2; }

// A rook in its corner with a king beside it on the first two squares towards the centre.
bool IsTrappedRook(const Position& pos, int color, int sq) {
  // The test compares the piece type alone, so it does not ask for the king's colour.
  auto kingOn = [&pos](int square) { return pos.PieceTypeOn(square) == kKing; };
  if (color == kWhite)
    return (sq == h1 && (kingOn(g1) || kingOn(f1))) || (sq == a1 && (kingOn(c1) || kingOn(b1)));
  return (sq == h8 && (kingOn(g8) || kingOn(f8))) || (sq == a8 && (kingOn(c8) || kingOn(b8)));
}

}  // namespace

template <class Trace>
void EvaluateKnights(const Position& pos, EvalScratch& scratch, Trace& trace) {
  scratch.knightsMg = scratch.knightsEg = 0;
  scratch.knightAttacks[kWhite] = scratch.knightAttacks[kBlack] = 0;
  const u64 white = pos.bitboards[kKnight][kWhite], black = pos.bitboards[kKnight][kBlack];
  if (!(white | black)) return;
  GroupSum<Trace> sum{trace};
  for (int color = kWhite; color <= kBlack; ++color) {
    for (u64 x = pos.bitboards[kKnight][color]; x;) {
      const u64 attacks = pseudoAttacks[kKnight][PopLsb(x)];
      scratch.knightAttacks[color] |= attacks;
      AddActivity(pos, scratch, sum, color, attacks, kKnightMobility0Mg, kKnightMobility0Eg,
                  kAttackWeightKnight);  // mobility 0..8
    }
  }
  const u64* pawnAttacks = scratch.pawnAttacks;
  const int whiteSupported = PopCount(white & pawnAttacks[kWhite] & ~pawnAttacks[kBlack]);
  const int blackSupported = PopCount(black & pawnAttacks[kBlack] & ~pawnAttacks[kWhite]);
  sum.Add(whiteSupported - blackSupported, kSupportedKnightMg, kSupportedKnightEg);
  // Outposts: no own pawn ahead on the knight's file.
  const int whiteOutposts = PopCount(white & kWhiteOutpostZone & ~scratch.pawnRearSpan[kWhite]);
  const int blackOutposts = PopCount(black & kBlackOutpostZone & ~scratch.pawnRearSpan[kBlack]);
  sum.Add(whiteOutposts - blackOutposts, kKnightOutpostMg, kKnightOutpostEg);
  scratch.knightsMg = sum.mg;
  scratch.knightsEg = sum.eg;
}

template <class Trace>
void EvaluateBishops(const Position& pos, EvalScratch& scratch, Trace& trace) {
  scratch.bishopsMg = scratch.bishopsEg = 0;
  scratch.bishopAttacks[kWhite] = scratch.bishopAttacks[kBlack] = 0;
  const u64 white = pos.bitboards[kBishop][kWhite], black = pos.bitboards[kBishop][kBlack];
  if (!(white | black)) return;
  GroupSum<Trace> sum{trace};
  for (int color = kWhite; color <= kBlack; ++color) {
    for (u64 x = pos.bitboards[kBishop][color]; x;) {
      const u64 attacks = BishopAttacks(scratch.occupancy, PopLsb(x));
      scratch.bishopAttacks[color] |= attacks;
      AddActivity(pos, scratch, sum, color, attacks, kBishopMobility0Mg, kBishopMobility0Eg,
                  kAttackWeightBishop);  // mobility 0..13
    }
  }
  // In a locked centre a bishop on the colour of its own pawn chain is bad.
  if (scratch.centerType == 4) {
    if (white & kLightSquares) sum.Add(1, kBadBishopMg, kBadBishopEg);
    if (black & kDarkSquares) sum.Add(-1, kBadBishopMg, kBadBishopEg);
  }
  scratch.bishopsMg = sum.mg;
  scratch.bishopsEg = sum.eg;
}

template <class Trace>
void EvaluateQueens(const Position& pos, EvalScratch& scratch, Trace& trace) {
  scratch.queensMg = scratch.queensEg = 0;
  scratch.queenAttacks[kWhite] = scratch.queenAttacks[kBlack] = 0;
  if (!(pos.bitboards[kQueen][kWhite] | pos.bitboards[kQueen][kBlack])) return;
  GroupSum<Trace> sum{trace};
  for (int color = kWhite; color <= kBlack; ++color) {
    for (u64 x = pos.bitboards[kQueen][color]; x;) {
      const u64 attacks = QueenAttacks(scratch.occupancy, PopLsb(x));
      scratch.queenAttacks[color] |= attacks;
      AddActivity(pos, scratch, sum, color, attacks, kQueenMobility0Mg, kQueenMobility0Eg,
                  kAttackWeightQueen);  // mobility 0..27
    }
    if ((pos.bitboards[kQueen][color] & SeventhRank(color)) && EnemyTiedToSeventh(pos, color))
      sum.Add(Sign(color), kQueenSeventhMg, kQueenSeventhEg);
  }
  scratch.queensMg = sum.mg;
  scratch.queensEg = sum.eg;
}

template <class Trace>
void EvaluateRooks(const Position& pos, EvalScratch& scratch, Trace& trace) {
  scratch.rooksMg = scratch.rooksEg = 0;
  scratch.rookAttacks[kWhite] = scratch.rookAttacks[kBlack] = 0;
  if (!(pos.bitboards[kRook][kWhite] | pos.bitboards[kRook][kBlack])) return;
  const u64 pawns = pos.bitboards[kPawn][kWhite] | pos.bitboards[kPawn][kBlack];
  GroupSum<Trace> sum{trace};
  for (int color = kWhite; color <= kBlack; ++color) {
    const int sign = Sign(color);
    const int enemyKingFile = pos.kingSquare[color ^ 1] & 7;
    const u64 rooks = pos.bitboards[kRook][color];
    for (u64 x = rooks; x;) {
      const int sq = PopLsb(x);
      const int file = sq & 7;
      const bool nearKing = file - enemyKingFile <= 1 && enemyKingFile - file <= 1;
      const u64 attacks = RookAttacks(scratch.occupancy, sq);
      scratch.rookAttacks[color] |= attacks;
      AddActivity(pos, scratch, sum, color, attacks, kRookMobility0Mg, kRookMobility0Eg,
                  kAttackWeightRook);  // mobility 0..14
      // Connected to another own rook: a bonus, and more on the file terms below.
      const bool connected = (attacks & rooks) != 0;
      if (connected) sum.Add(sign, kConnectedRookMg, kConnectedRookEg);
      if (!(pawns & kFileMask[file])) {
        sum.Add(sign, kRookOpenFileMg, kRookOpenFileEg);
        if (nearKing) {
          sum.Add(sign, kRookOpenFileNearKingMg, kRookOpenFileNearKingEg);
          if (connected)
            sum.Add(sign, kConnectedRookOpenFileNearKingMg, kConnectedRookOpenFileNearKingEg);
        }
      } else if (!(scratch.pawnRearSpan[color] & kSquareBit[sq])) {
        sum.Add(sign, kRookSemiOpenFileMg, kRookSemiOpenFileEg);
        if (connected) sum.Add(sign, kConnectedRookSemiOpenFileMg, kConnectedRookSemiOpenFileEg);
        if (nearKing) {
          sum.Add(sign, kRookSemiOpenFileNearKingMg, kRookSemiOpenFileNearKingEg);
          if (connected)
            sum.Add(sign, kConnectedRookSemiOpenFileNearKingMg,
                    kConnectedRookSemiOpenFileNearKingEg);
        }
      } else if (IsTrappedRook(pos, color, sq)) {
        sum.Add(-sign, kTrappedRookMg, kTrappedRookEg);
      }
    }
    if ((rooks & SeventhRank(color)) && EnemyTiedToSeventh(pos, color))
      sum.Add(sign, kRookSeventhMg, kRookSeventhEg);
  }
  scratch.rooksMg = sum.mg;
  scratch.rooksEg = sum.eg;
}

// The templates are defined in this source file, so other files can link only to the
// instantiations listed here. A new trace type needs its own line for each of the four functions.
template void EvaluateKnights<NoTrace>(const Position&, EvalScratch&, NoTrace&);
template void EvaluateKnights<EvalTrace>(const Position&, EvalScratch&, EvalTrace&);
template void EvaluateBishops<NoTrace>(const Position&, EvalScratch&, NoTrace&);
template void EvaluateBishops<EvalTrace>(const Position&, EvalScratch&, EvalTrace&);
template void EvaluateQueens<NoTrace>(const Position&, EvalScratch&, NoTrace&);
template void EvaluateQueens<EvalTrace>(const Position&, EvalScratch&, EvalTrace&);
template void EvaluateRooks<NoTrace>(const Position&, EvalScratch&, NoTrace&);
template void EvaluateRooks<EvalTrace>(const Position&, EvalScratch&, EvalTrace&);
