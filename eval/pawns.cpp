// Pawn structure: the pawn bitboards shared with the piece groups, passed pawns (rank,
// connection, blockade, king distances and the square rule in sparse endings), backward and
// doubled pawns with the bishop-pair adjustment, unsupported pawns and healthy pawns.
#include "board/bitboard.h"
#include "eval/terms.h"
#include "eval/param.h"

namespace {

constexpr u64 kFileA = 0x0101010101010101ull;
constexpr u64 kFileH = 0x8080808080808080ull;
constexpr u64 kRanks[8] = {0xFFull,         0xFF00ull,         0xFF0000ull,         0xFF000000ull,
                          0xFF00000000ull, 0xFF0000000000ull, 0xFF000000000000ull, 0xFF00000000000000ull};
constexpr u64 kWhiteBackwardRanks = 0x00000000FFFFFF00ull;  // ranks 2 to 4
constexpr u64 kBlackBackwardRanks = 0x00FFFFFF00000000ull;   // ranks 5 to 7

// x with every square above (below) a member added.
u64 FillUp(u64 x) {
  x |= x << 8;
  x |= x << 16;
  return x | x << 32;
}
u64 FillDown(u64 x) {
  x |= x >> 8;
  x |= x >> 16;
  return x | x >> 32;
}

// Opening and endgame sums of one side.
struct SideSum {
  int op = 0, eg = 0;
  void Add(int o, int e, int n = 1) {
    op += o * n;
    eg += e * n;
  }
};

bool HasPieces(const Position& d, int c) {
  const u64 pieces = d.bitboards[kKnight][c] | d.bitboards[kBishop][c] | d.bitboards[kRook][c] |
                     d.bitboards[kQueen][c];
  return pieces != 0;
}

// One passed pawn of colour c on square s, from its owner's side (the caller turns the sign).
void ScorePassedPawn(const Position& d, int c, int s, u64 connected, SideSum& t) {
  const int dir = c == kWhite ? 8 : -8;
  const int r = c == kWhite ? s >> 3 : 7 - (s >> 3);
  const int f = s & 7;
  if (connected & kSquareBit[s])
    t.Add(ParamValue(kConnectedPasserRank1Mg + r), ParamValue(kConnectedPasserRank1Eg + r));
  else
    t.Add(ParamValue(kPasserRank1Mg + r), ParamValue(kPasserRank1Eg + r));
  // A pawn on its owner's first or last rank (no playable position has one) takes only the
  // base value: the king terms below look at the square in front of it.
  if (r == 0 || r == 7) return;

  const int ownKing = d.summaryKingSquare[c], defender = d.summaryKingSquare[c ^ 1];
  const int stopSquare = s + dir;
  if (d.sparseMaterial)
    t.eg += Distance(ownKing, stopSquare) * ParamValue(kPasserOwnKingDistanceEg) + Distance(defender, stopSquare) * ParamValue(kPasserEnemyKingDistanceEg);
  const u64 forward = c == kWhite ? kFileMask[f] & ~(kSquareBit[s] - 1)
                                   : kFileMask[f] & ((kSquareBit[s] - 1) | kSquareBit[s]);
  const bool K = ((d.bitboards[kKing][kWhite] | d.bitboards[kKing][kBlack]) & forward) != 0;
  if (!d.sparseMaterial) return;

  const int rp = r - (d.sideToMove != c ? 1 : 0);
  const int dr = c == kWhite ? defender >> 3 : 7 - (defender >> 3), df = defender & 7;
  const int leftFile = f - (7 - rp) > 0 ? f - (7 - rp) : 0;
  const int rightFile = f + 7 - rp < 7 ? f + 7 - rp : 7;
  const bool outsideSquare = dr < rp || df < leftFile || df > rightFile;
  const bool defenderHasPieces = HasPieces(d, c ^ 1);
  if (outsideSquare) {
    const int n = K && r >= 2 ? r : r + 1;  // 2..7
    t.eg += ParamValue(kFreePasserRank2Eg + n - 2);
    if (defenderHasPieces) return;
  } else {
    if (defenderHasPieces) return;
    if (r == 6) {
      if (Distance(ownKing, stopSquare) == 1) t.eg += ParamValue(kFreePasserRank2Eg + 5);
    } else if (r == 5) {
      if (Distance(ownKing, s) == 1 && (ownKing == stopSquare - 1 || ownKing == stopSquare + 1))
        t.eg += ParamValue(kFreePasserRank2Eg + 4);
    } else if (r == 4) {
      if ((f > 0 && ownKing == s + 2 * dir - 1) || (f < 7 && ownKing == s + 2 * dir + 1))
        t.eg += ParamValue(kFreePasserRank2Eg + 3);
    }
  }
  if (K && ownKing == stopSquare && f != 0 && f != 7 && r == 6) t.eg += ParamValue(kFreePasserRank2Eg + 4);
}

}  // namespace

void EvaluatePawns(Position& d) {
  d.occupancy = d.occupied[kWhite] | d.occupied[kBlack];
  d.pawnsMg = d.pawnsEg = 0;
  const u64 W = d.bitboards[kPawn][kWhite], B = d.bitboards[kPawn][kBlack];
  if (!(W | B)) {
    for (int c = 0; c < 2; ++c)
      d.neverPawnAttacked[c] = d.pawnAttacks[c] = d.passedPawns[c] = d.pawnRearSpan[c] = 0;
    return;
  }

  u64* attacks = d.pawnAttacks;
  attacks[kWhite] = ((W & ~kFileA) << 7) | ((W & ~kFileH) << 9);
  attacks[kBlack] = ((B & ~kFileA) >> 9) | ((B & ~kFileH) >> 7);
  d.neverPawnAttacked[kWhite] = ~FillUp(attacks[kWhite]);
  d.neverPawnAttacked[kBlack] = ~FillDown(attacks[kBlack]);
  d.passedPawns[kWhite] = W & ~FillDown(B) & ~FillDown(attacks[kBlack]);
  d.passedPawns[kBlack] = B & ~FillUp(W) & ~FillUp(attacks[kWhite]);
  d.pawnRearSpan[kWhite] = (W >> 8) | (W >> 16) | (W >> 24) | (W >> 32) | (W >> 40) | (W >> 48);
  d.pawnRearSpan[kBlack] = (B << 8) | (B << 16) | (B << 24) | (B << 32) | (B << 40) | (B << 48);
  const u64 connectedWhite = W & (((W & ~kFileA) >> 1) | ((W & ~kFileH) << 1) | attacks[kWhite]);
  const u64 connectedBlack = B & (((B & ~kFileA) >> 1) | ((B & ~kFileH) << 1) | attacks[kBlack]);

  SideSum forWhite, forBlack;
  // Passed pawns: blockade, then each pawn on its own.
  forWhite.Add(ParamValue(kBlockedPasserMg), ParamValue(kBlockedPasserEg),
              PopCount((d.passedPawns[kWhite] << 8) & d.occupancy));
  forBlack.Add(ParamValue(kBlockedPasserMg), ParamValue(kBlockedPasserEg),
             PopCount((d.passedPawns[kBlack] >> 8) & d.occupancy));
  for (u64 x = d.passedPawns[kWhite]; x;) ScorePassedPawn(d, kWhite, PopLsb(x), connectedWhite, forWhite);
  for (u64 x = d.passedPawns[kBlack]; x;) ScorePassedPawn(d, kBlack, PopLsb(x), connectedBlack, forBlack);

  // Backward pawns: neither passed, attacked nor defended, whose stop square an enemy pawn
  // attacks and no own pawn can ever defend.
  if (d.pawnCount[kWhite] >= 2 && d.pawnCount[kBlack] >= 2) {
    const u64 pawns = W | B;
    u64 cw = W & ~d.passedPawns[kWhite] & ~attacks[kBlack] & ~attacks[kWhite];
    u64 whiteStops = (cw << 8) & attacks[kBlack] & d.neverPawnAttacked[kWhite] & ~attacks[kWhite] & ~pawns;
    forWhite.Add(-ParamValue(kBackwardPawnMg), -ParamValue(kBackwardPawnEg),
                PopCount((whiteStops >> 8) & kWhiteBackwardRanks));
    u64 cb = B & ~d.passedPawns[kBlack] & ~attacks[kWhite] & ~attacks[kBlack];
    u64 blackStops = (cb >> 8) & attacks[kWhite] & d.neverPawnAttacked[kBlack] & ~attacks[kBlack] & ~pawns;
    forBlack.Add(-ParamValue(kBackwardPawnMg), -ParamValue(kBackwardPawnEg),
               PopCount((blackStops << 8) & kBlackBackwardRanks));
  }

  // Doubled pawns, with the bishop pair when a side has none.
  const int i = PopCount(W & d.pawnRearSpan[kWhite]);
  const int j = PopCount(B & d.pawnRearSpan[kBlack]);
  forWhite.Add(ParamValue(kDoubledPawnMg), ParamValue(kDoubledPawnEg), i);
  forBlack.Add(ParamValue(kDoubledPawnMg), ParamValue(kDoubledPawnEg), j);
  if (i == 0) {
    if (d.bishopCount[kWhite] == 2)
      forWhite.Add(ParamValue(kUndoubledBishopPairMg), ParamValue(kUndoubledBishopPairEg));
    else
      forWhite.Add(-ParamValue(kUndoubledNoBishopPairMg), -ParamValue(kUndoubledNoBishopPairEg));
  }
  if (j == 0) {
    if (d.bishopCount[kBlack] == 2)
      forBlack.Add(ParamValue(kUndoubledBishopPairMg), ParamValue(kUndoubledBishopPairEg));
    else
      forBlack.Add(-ParamValue(kUndoubledNoBishopPairMg), -ParamValue(kUndoubledNoBishopPairEg));
  }

  // Pawns without pawn support on the lower ranks.
  const u64 unsupportedWhite = W & ~connectedWhite, unsupportedBlack = B & ~connectedBlack;
  forWhite.Add(ParamValue(kUnsupportedPawnRank2Mg), ParamValue(kUnsupportedPawnRank2Eg), PopCount(unsupportedWhite & kRanks[1]));
  forWhite.Add(ParamValue(kUnsupportedPawnRank3Mg), ParamValue(kUnsupportedPawnRank3Eg), PopCount(unsupportedWhite & kRanks[2]));
  forWhite.Add(ParamValue(kUnsupportedPawnRank4Mg), ParamValue(kUnsupportedPawnRank4Eg),
              PopCount(unsupportedWhite & kRanks[3] & ~(attacks[kWhite] << 8)));
  forBlack.Add(ParamValue(kUnsupportedPawnRank2Mg), ParamValue(kUnsupportedPawnRank2Eg), PopCount(unsupportedBlack & kRanks[6]));
  forBlack.Add(ParamValue(kUnsupportedPawnRank3Mg), ParamValue(kUnsupportedPawnRank3Eg), PopCount(unsupportedBlack & kRanks[5]));
  forBlack.Add(ParamValue(kUnsupportedPawnRank4Mg), ParamValue(kUnsupportedPawnRank4Eg),
             PopCount(unsupportedBlack & kRanks[4] & ~(attacks[kBlack] >> 8)));

  // Healthy pawns: the front pawn of each file, passed pawns left out.
  forWhite.Add(ParamValue(kHealthyPawnMg), ParamValue(kHealthyPawnEg), PopCount(W & ~d.pawnRearSpan[kWhite] & ~d.passedPawns[kWhite]));
  forBlack.Add(ParamValue(kHealthyPawnMg), ParamValue(kHealthyPawnEg), PopCount(B & ~d.pawnRearSpan[kBlack] & ~d.passedPawns[kBlack]));

  d.pawnsMg = forWhite.op - forBlack.op;
  d.pawnsEg = forWhite.eg - forBlack.eg;
}
