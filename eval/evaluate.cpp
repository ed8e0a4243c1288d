// The evaluation driver: material summary, phase, the sparse-material rules, development, the
// fixed order of term groups with their lazy exits, and the final scaling.
#include "board/bitboard.h"
#include "board/position.h"
#include "eval/terms.h"
#include "eval/param.h"
#include "eval/pst.h"

namespace {

// The squares the development term looks at.
enum {
  a1 = 0, b1 = 1, c1 = 2, f1 = 5, g1 = 6, h1 = 7,
  a2 = 8, b2 = 9, d2 = 11, e2 = 12, g2 = 14, h2 = 15,
  a3 = 16, d3 = 19, e3 = 20, h3 = 23,
  a6 = 40, d6 = 43, e6 = 44, h6 = 47,
  a7 = 48, b7 = 49, d7 = 51, e7 = 52, g7 = 54, h7 = 55,
  a8 = 56, b8 = 57, c8 = 58, f8 = 61, g8 = 62, h8 = 63
};

constexpr u64 kLightSquares = 0x55AA55AA55AA55AAull;
constexpr u64 kDarkSquares = 0xAA55AA55AA55AA55ull;
constexpr u64 kFilesDE = 0x1818181818181818ull;
constexpr u64 kFilesGH = 0xC0C0C0C0C0C0C0C0ull;
constexpr u64 kFilesAB = 0x0303030303030303ull;

// Lazy-exit margins: after the cheap terms, and after each positional group.
constexpr int kLazyMarginEarly = 320;
constexpr int kLazyMarginGroup = 120;

int SideNonPawnCount(const Position& d, int c) {
  const int b = c << 3;
  return d.pieceCount[kKnight | b] + d.pieceCount[kBishop | b] + d.pieceCount[kRook | b] + d.pieceCount[kQueen | b];
}

// The material term from the packed material words. Each word is taken apart before it is
// multiplied: with much material on one side (a full army against a bare king) a packed sum
// would leave the -4096..4095 range of its halves and read back as a large negative score.
void Material(Position& d) {
  const int* n = d.pieceCount;
  int op = 0, eg = 0;
  for (int t = kPawn; t <= kQueen; ++t) {
    const int diff = n[t] - n[t | 8];
    if (diff == 0) continue;  // the types in balance add nothing
    op += diff * MgHalf(packedMaterial[t]);
    eg += diff * EgHalf(packedMaterial[t]);
  }
  const int bishopPair = (n[kBishop] == 2) - (n[kBishop | 8] == 2);
  if (bishopPair != 0) {
    op += bishopPair * MgHalf(packedMaterial[kBishopPairSlot]);
    eg += bishopPair * EgHalf(packedMaterial[kBishopPairSlot]);
  }
  d.materialMg = op;
  d.materialEg = eg;
}

// White pawns of x standing directly below a black pawn, seen on the black pawn's square.
u64 BlockedWhitePawns(const Position& d, u64 x) { return (x << 8) & d.bitboards[kPawn][kBlack]; }

int ComputeCenterType(const Position& d) {
  if (d.sparseMaterial) return 5;
  const u64 w = d.bitboards[kPawn][kWhite], b = d.bitboards[kPawn][kBlack];
  const u64 center = BlockedWhitePawns(d, w & kFilesDE);
  const int nw = d.pawnCount[kWhite], nb = d.pawnCount[kBlack];
  if (nw <= 6 && nb <= 6 && !center) return 0;
  if ((PopCount(w & kFilesDE) == 1 || PopCount(b & kFilesDE) == 1) && !center) return 1;
  if (nw != 8 || nb != 8) return 2;
  if (center) return PopCount(center) == 1 ? 3 : 4;
  if (PopCount(BlockedWhitePawns(d, w & kFilesGH)) > 1) return 4;
  return PopCount(BlockedWhitePawns(d, w & kFilesAB)) > 1 ? 4 : 2;
}

// Minor piece against pawns: the endgame value for the owner of the lone minor, by the other
// side's pawn count 1..3.
constexpr int kMinorVsPawnsScore[2][4] = {
    {0, 90, -10, -30},  // knight
    {0, 90, 90, 10},    // bishop
};

// The rules for sparse material. Answers true with the final score when a rule decides the
// position; may replace the endgame sum (and the material endgame term with it).
bool SparseMaterialRules(Position& d, int& final) {
  switch (d.materialPhase) {
    case 32:
      if (d.totalPawnCount == 0) {
        d.rule = kRuleDraw;
        final = 0;
        return true;
      }
      if (d.totalPawnCount == 1) {
        d.rule = kRuleKpk;
        final = EvaluateKpk(d);
        return true;
      }
      return false;
    case 31: {
      if (d.totalPawnCount == 0) {
        d.rule = kRuleDraw;
        final = 0;
        return true;
      }
      const int owner = d.minorCount[kWhite] ? kWhite : kBlack;
      const int otherPawns = d.pawnCount[owner ^ 1];
      if (d.pawnCount[owner] == 0 && otherPawns >= 1 && otherPawns <= 3) {
        const int v = kMinorVsPawnsScore[d.bishopCount[owner] ? 1 : 0][otherPawns];
        d.evalEg = owner == kWhite ? v : -v;
        d.materialEg = d.evalEg;
        d.rule = kRuleMinorVsPawns;
      }
      return false;
    }
    case 30:
      if (d.minorCount[kWhite] == 1 && d.totalPawnCount == 0) {
        d.rule = kRuleDraw;
        final = 0;
        return true;
      }
      return false;
    case 26:
      if (d.pieceCount[kRook] == 1 && d.pieceCount[kRook | 8] == 1 && d.totalPawnCount == 0) {
        d.rule = kRuleDraw;
        final = 0;
        return true;
      }
      return false;
    default:
      return false;
  }
}

int DevelopmentTerm(const Position& d) {
  if (d.sparseMaterial) return 0;
  auto es = [&d](int sq, int pieceType) { return d.PieceTypeOn(sq) == pieceType; };
  int w = 2 - SideNonPawnCount(d, kWhite) - (d.sideToMove == kBlack);
  int b = 2 - SideNonPawnCount(d, kBlack) - (d.sideToMove == kWhite);
  w -= es(b1, kKnight) + es(g1, kKnight) + es(c1, kBishop) + es(f1, kBishop);
  b -= es(b8, kKnight) + es(g8, kKnight) + es(c8, kBishop) + es(f8, kBishop);
  if (es(g1, kKing) || es(h1, kKing))
    w += es(g2, kPawn) && (es(h2, kPawn) || es(h3, kPawn));
  else if (es(a1, kKing) || es(b1, kKing))
    w += es(b2, kPawn) && (es(a2, kPawn) || es(a3, kPawn));
  if (es(g8, kKing) || es(h8, kKing))
    b += es(g7, kPawn) && (es(h7, kPawn) || es(h6, kPawn));
  else if (es(a8, kKing) || es(b8, kKing))
    b += es(b7, kPawn) && (es(a7, kPawn) || es(a6, kPawn));
  w += !es(e2, kPawn) + !es(d2, kPawn);
  w -= (es(e2, kPawn) && d.mailbox[e3]) + (es(d2, kPawn) && d.mailbox[d3]);
  b += !es(e7, kPawn) + !es(d7, kPawn);
  b -= (es(e7, kPawn) && d.mailbox[e6]) + (es(d7, kPawn) && d.mailbox[d6]);
  return ((w < 0 ? w : 0) - (b < 0 ? b : 0)) * ParamValue(kDevelopmentFactor);
}

// 16, or phase + 17 in endings with one bishop each on squares of opposite colours.
int ScaleFactor(const Position& d) {
  if (d.phase < 14 || d.bishopCount[kWhite] != 1 || d.bishopCount[kBlack] != 1) return 16;
  const u64 w = d.bitboards[kBishop][kWhite], b = d.bitboards[kBishop][kBlack];
  const bool oppositeBishops = ((w & kLightSquares) && (b & kDarkSquares)) || ((w & kDarkSquares) && (b & kLightSquares));
  return oppositeBishops ? d.phase + 17 : 16;
}

// The phase blend of the running sums, from White's side.
int PhaseBlend(const Position& d) { return ((15 - d.phase) * d.evalMg + d.phase * d.evalEg) / 15; }

int ForSideToMove(const Position& d, int v) { return d.sideToMove == kBlack ? -v : v; }

bool OutsideWindow(int v, int alpha, int beta, int margin) {
  return int64_t(v) < int64_t(alpha) - margin || int64_t(v) > int64_t(beta) + margin;
}

void ClearTerms(Position& d) {
  d.evalMg = d.evalEg = 0;
  d.kingAttackWeight[0] = d.kingAttackWeight[1] = 0;
  d.kingAttackerCount[0] = d.kingAttackerCount[1] = 0;
  d.rule = kRuleNone;
  d.development = 0;
  d.pawnsMg = d.pawnsEg = 0;
  d.knightsMg = d.knightsEg = d.bishopsMg = d.bishopsEg = 0;
  d.queensMg = d.queensEg = d.rooksMg = d.rooksEg = 0;
  d.kingSafetyMg = d.kingSafetyEg = 0;
}

}  // namespace

void FillMaterialSummary(Position& d) {
  for (int c = 0; c < 2; ++c) {
    u64 k = d.bitboards[kKing][c];
    d.summaryKingSquare[c] = PopLsb(k);
    const int b = c << 3;
    d.knightCount[c] = d.pieceCount[kKnight | b];
    d.bishopCount[c] = d.pieceCount[kBishop | b];
    d.minorCount[c] = d.knightCount[c] + d.bishopCount[c];
    d.queenCount[c] = d.pieceCount[kQueen | b];
    d.pawnCount[c] = d.pieceCount[kPawn | b];
  }
  d.totalRookCount = d.pieceCount[kRook] + d.pieceCount[kRook | 8];
  d.totalMinorCount = d.minorCount[kWhite] + d.minorCount[kBlack];
  d.totalQueenCount = d.queenCount[kWhite] + d.queenCount[kBlack];
  d.totalPawnCount = d.pawnCount[kWhite] + d.pawnCount[kBlack];
  int stage = 32 - 6 * d.totalQueenCount - 3 * d.totalRookCount - d.totalMinorCount;
  if (stage < 0) stage = 0;
  d.materialPhase = stage;
  d.phase = stage >> 1 == 16 ? 15 : stage >> 1;
  d.sparseMaterial = SideNonPawnCount(d, kWhite) <= 2 || SideNonPawnCount(d, kBlack) <= 2;
}

int Position::Evaluate(int alpha, int beta) {
  ClearTerms(*this);
  FillMaterialSummary(*this);
  centerType = ComputeCenterType(*this);
  Material(*this);
  evalMg += materialMg;
  evalEg += materialEg;
  if (sparseMaterial) {
    int final;
    if (SparseMaterialRules(*this, final)) return final;
  }
  evalMg += MgHalf(pstScore);
  evalEg += EgHalf(pstScore);
  development = DevelopmentTerm(*this);
  evalMg += development;
  int v = ForSideToMove(*this, PhaseBlend(*this));
  if (OutsideWindow(v, alpha, beta, kLazyMarginEarly)) return v;

  // The positional groups, cheap to dear; each may end the evaluation early.
  struct TermGroup {
    void (*fn)(Position&);
    int32_t EvalScratch::*op;
    int32_t EvalScratch::*eg;
  };
  static constexpr TermGroup kTermGroups[] = {
      {EvaluatePawns, &EvalScratch::pawnsMg, &EvalScratch::pawnsEg},
      {EvaluateKnights, &EvalScratch::knightsMg, &EvalScratch::knightsEg},
      {EvaluateBishops, &EvalScratch::bishopsMg, &EvalScratch::bishopsEg},
      {EvaluateQueens, &EvalScratch::queensMg, &EvalScratch::queensEg},
      {EvaluateRooks, &EvalScratch::rooksMg, &EvalScratch::rooksEg},
  };
  for (const TermGroup& g : kTermGroups) {
    g.fn(*this);
    evalMg += this->*g.op;
    evalEg += this->*g.eg;
    v = ForSideToMove(*this, PhaseBlend(*this));
    if (OutsideWindow(v, alpha, beta, kLazyMarginGroup)) return v;
  }
  EvaluateKingSafety(*this);
  evalMg += kingSafetyMg;
  return ForSideToMove(*this, PhaseBlend(*this) * 16 / ScaleFactor(*this));
}

int Position::EvaluateMaterial() {
  evalMg = evalEg = 0;
  FillMaterialSummary(*this);
  Material(*this);
  evalMg += materialMg + MgHalf(pstScore);
  evalEg += materialEg + EgHalf(pstScore);
  return ForSideToMove(*this, PhaseBlend(*this));
}
