// The evaluation driver: material summary, phase, the sparse-material rules, development, the
// side to move's tempo, the fixed order of term groups with their lazy exits, and the final
// scaling.
#include "eval/evaluate.h"

#include "board/bitboard.h"
#include "board/position.h"
#include "eval/param.h"
#include "eval/pst.h"
#include "eval/terms.h"
#include "eval/values.h"

namespace {

// The squares the development term looks at.
// clang-format off
enum {
  a1 = 0, b1 = 1, c1 = 2, f1 = 5, g1 = 6, h1 = 7,
  a2 = 8, b2 = 9, d2 = 11, e2 = 12, g2 = 14, h2 = 15,
  a3 = 16, d3 = 19, e3 = 20, h3 = 23,
  a6 = 40, d6 = 43, e6 = 44, h6 = 47,
  a7 = 48, b7 = 49, d7 = 51, e7 = 52, g7 = 54, h7 = 55,
  a8 = 56, b8 = 57, c8 = 58, f8 = 61, g8 = 62, h8 = 63
};
// clang-format on

constexpr u64 kLightSquares = 0x55AA55AA55AA55AAull;
constexpr u64 kDarkSquares = 0xAA55AA55AA55AA55ull;
constexpr u64 kFilesDE = 0x1818181818181818ull;
constexpr u64 kFilesGH = 0xC0C0C0C0C0C0C0C0ull;
constexpr u64 kFilesAB = 0x0303030303030303ull;

int SideNonPawnCount(const Position& pos, int color) {
  const int colorBits = color << 3;
  return pos.pieceCount[kKnight | colorBits] + pos.pieceCount[kBishop | colorBits] +
         pos.pieceCount[kRook | colorBits] + pos.pieceCount[kQueen | colorBits];
}

// The material term from the packed material words. Each word is taken apart before it is
// multiplied: with much material on one side (a full army against a bare king) a packed sum
// would leave the -4096..4095 range of its halves and read back as a large negative score.
template <class Trace>
void Material(const Position& pos, EvalScratch& scratch, Trace& trace) {
  const int32_t* counts = pos.pieceCount;
  int mg = 0, eg = 0;
  for (int pieceType = kPawn; pieceType <= kQueen; ++pieceType) {
    const int diff = counts[pieceType] - counts[pieceType | 8];
    if (diff == 0) continue;  // the types in balance add nothing
    mg += diff * MgHalf(packedMaterial[pieceType]);
    eg += diff * EgHalf(packedMaterial[pieceType]);
    trace.Add(kPawnMg + 2 * (pieceType - kPawn), kMg, diff);
    trace.Add(kPawnEg + 2 * (pieceType - kPawn), kEg, diff);
  }
  const int bishopPair = (counts[kBishop] == 2) - (counts[kBishop | 8] == 2);
  if (bishopPair != 0) {
    mg += bishopPair * MgHalf(packedMaterial[kBishopPairSlot]);
    eg += bishopPair * EgHalf(packedMaterial[kBishopPairSlot]);
    trace.Add(kBishopPairMg, kMg, bishopPair);
    trace.Add(kBishopPairEg, kEg, bishopPair);
  }
  scratch.materialMg = mg;
  scratch.materialEg = eg;
}

// White pawns of `pawns` standing directly below a black pawn, seen on the black pawn's square.
u64 BlockedWhitePawns(const Position& pos, u64 pawns) {
  return (pawns << 8) & pos.bitboards[kPawn][kBlack];
}

int ComputeCenterType(const Position& pos, const EvalScratch& scratch) {
  if (scratch.sparseMaterial) return 5;
  const u64 whitePawns = pos.bitboards[kPawn][kWhite], blackPawns = pos.bitboards[kPawn][kBlack];
  const u64 center = BlockedWhitePawns(pos, whitePawns & kFilesDE);
  const int whiteCount = scratch.pawnCount[kWhite], blackCount = scratch.pawnCount[kBlack];
  if (whiteCount <= 6 && blackCount <= 6 && !center) return 0;
  if ((PopCount(whitePawns & kFilesDE) == 1 || PopCount(blackPawns & kFilesDE) == 1) && !center)
    return 1;
  if (whiteCount != 8 || blackCount != 8) return 2;
  if (center) return PopCount(center) == 1 ? 3 : 4;
  if (PopCount(BlockedWhitePawns(pos, whitePawns & kFilesGH)) > 1) return 4;
  return PopCount(BlockedWhitePawns(pos, whitePawns & kFilesAB)) > 1 ? 4 : 2;
}

// The rules for sparse material. Answers true with the final score when a rule decides the
// position; may replace the endgame sum (and the material endgame term with it).
template <class Trace>
bool SparseMaterialRules(const Position& pos, EvalScratch& scratch, Trace& trace, int& score) {
  switch (scratch.materialPhase) {
    case 32:
      if (scratch.totalPawnCount == 0) {
        scratch.rule = kRuleDraw;
        score = 0;
        return true;
      }
      if (scratch.totalPawnCount == 1) {
        scratch.rule = kRuleKpk;
        score = EvaluateKpk(pos);
        return true;
      }
      return false;
    case 31: {
      if (scratch.totalPawnCount == 0) {
        scratch.rule = kRuleDraw;
        score = 0;
        return true;
      }
      const int owner = scratch.minorCount[kWhite] ? kWhite : kBlack;
      const int otherPawns = scratch.pawnCount[owner ^ 1];
      if (scratch.pawnCount[owner] == 0 && otherPawns >= 1 && otherPawns <= 3) {
        const int value = kMinorVsPawnsScore[scratch.bishopCount[owner] ? 1 : 0][otherPawns];
        scratch.evalEg = owner == kWhite ? value : -value;
        scratch.materialEg = scratch.evalEg;
        scratch.rule = kRuleMinorVsPawns;
        trace.ReplaceEndgame(scratch.evalEg);
      }
      return false;
    }
    case 30:
      if (scratch.minorCount[kWhite] == 1 && scratch.totalPawnCount == 0) {
        scratch.rule = kRuleDraw;
        score = 0;
        return true;
      }
      return false;
    case 26:
      if (pos.pieceCount[kRook] == 1 && pos.pieceCount[kRook | 8] == 1 &&
          scratch.totalPawnCount == 0) {
        scratch.rule = kRuleDraw;
        score = 0;
        return true;
      }
      return false;
    default: return false;
  }
}

// Undeveloped minor pieces, the king's pawn cover after castling and the centre pawns, for
// each side; only a side with a negative count is penalised.
template <class Trace>
int DevelopmentTerm(const Position& pos, const EvalScratch& scratch, Trace& trace) {
  if (scratch.sparseMaterial) return 0;
  auto has = [&pos](int sq, int pieceType) { return pos.PieceTypeOn(sq) == pieceType; };
  int white = 2 - SideNonPawnCount(pos, kWhite) - (pos.sideToMove == kBlack);
  int black = 2 - SideNonPawnCount(pos, kBlack) - (pos.sideToMove == kWhite);
  white -= has(b1, kKnight) + has(g1, kKnight) + has(c1, kBishop) + has(f1, kBishop);
  black -= has(b8, kKnight) + has(g8, kKnight) + has(c8, kBishop) + has(f8, kBishop);
  if (has(g1, kKing) || has(h1, kKing))
    white += has(g2, kPawn) && (has(h2, kPawn) || has(h3, kPawn));
  else if (has(a1, kKing) || has(b1, kKing))
    white += has(b2, kPawn) && (has(a2, kPawn) || has(a3, kPawn));
  if (has(g8, kKing) || has(h8, kKing))
    black += has(g7, kPawn) && (has(h7, kPawn) || has(h6, kPawn));
  else if (has(a8, kKing) || has(b8, kKing))
    black += has(b7, kPawn) && (has(a7, kPawn) || has(a6, kPawn));
  white += !has(e2, kPawn) + !has(d2, kPawn);
  white -= (has(e2, kPawn) && pos.mailbox[e3]) + (has(d2, kPawn) && pos.mailbox[d3]);
  black += !has(e7, kPawn) + !has(d7, kPawn);
  black -= (has(e7, kPawn) && pos.mailbox[e6]) + (has(d7, kPawn) && pos.mailbox[d6]);
  const int count = (white < 0 ? white : 0) - (black < 0 ? black : 0);
  trace.Add(kDevelopmentMg, kMg, count);
  return count * ParamValue(kDevelopmentMg);
}

// 16, or phase + 17 in endings with one bishop each on squares of opposite colours.
int ScaleFactor(const Position& pos, const EvalScratch& scratch) {
  if (scratch.phase < 14 || scratch.bishopCount[kWhite] != 1 || scratch.bishopCount[kBlack] != 1)
    return 16;
  const u64 white = pos.bitboards[kBishop][kWhite], black = pos.bitboards[kBishop][kBlack];
  const bool oppositeBishops = ((white & kLightSquares) && (black & kDarkSquares)) ||
                               ((white & kDarkSquares) && (black & kLightSquares));
  return oppositeBishops ? scratch.phase + 17 : 16;
}

// The phase blend of the running sums, from White's side.
int PhaseBlend(const EvalScratch& scratch) {
  return ((15 - scratch.phase) * scratch.evalMg + scratch.phase * scratch.evalEg) / 15;
}

int ForSideToMove(const Position& pos, int value) {
  return pos.sideToMove == kBlack ? -value : value;
}

bool OutsideWindow(int value, int alpha, int beta, int margin) {
  return int64_t(value) < int64_t(alpha) - margin || int64_t(value) > int64_t(beta) + margin;
}

// The sums and terms that the groups add to rather than write; the rest is written before
// it is read.
void ClearTerms(EvalScratch& scratch) {
  scratch.evalMg = scratch.evalEg = 0;
  scratch.kingAttackWeight[0] = scratch.kingAttackWeight[1] = 0;
  scratch.kingAttackerCount[0] = scratch.kingAttackerCount[1] = 0;
  scratch.rule = kRuleNone;
  scratch.development = 0;
  scratch.tempoMg = scratch.tempoEg = 0;
  scratch.pawnsMg = scratch.pawnsEg = 0;
  scratch.knightsMg = scratch.knightsEg = scratch.bishopsMg = scratch.bishopsEg = 0;
  scratch.queensMg = scratch.queensEg = scratch.rooksMg = scratch.rooksEg = 0;
  scratch.threatsMg = scratch.threatsEg = 0;
  scratch.kingSafetyMg = scratch.kingSafetyEg = 0;
}

// The piece-square entries of the pieces on the board: a white piece counts its square, a
// black one the mirrored square negatively (pstTable's rows 9..14).
void TracePieceSquares(const Position&, NoTrace&) {}
void TracePieceSquares(const Position& pos, EvalTrace& trace) {
  for (int sq = 0; sq < 64; ++sq) {
    const int code = pos.mailbox[sq];
    if (!code) continue;
    const int pieceType = code & 7;
    const bool white = (code >> 3) == kWhite;
    const int square = white ? sq : sq ^ 56;
    trace.Add(PstWeight(pieceType, kMg, square), kMg, white ? 1 : -1);
    trace.Add(PstWeight(pieceType, kEg, square), kEg, white ? 1 : -1);
  }
}

// The evaluation with its lazy exits, counting every weight into trace; the pawn group reads
// scratch.pawnTable, which the entry sets.
template <class Trace>
int EvaluateTerms(const Position& pos, int alpha, int beta, PackedScore pstSum,
                  EvalScratch& scratch, Trace& trace) {
  ClearTerms(scratch);
  FillMaterialSummary(pos, scratch);
  scratch.centerType = ComputeCenterType(pos, scratch);
  Material(pos, scratch, trace);
  scratch.evalMg += scratch.materialMg;
  scratch.evalEg += scratch.materialEg;
  if (scratch.sparseMaterial) {
    int score;
    if (SparseMaterialRules(pos, scratch, trace, score)) return score;
  }
  scratch.evalMg += MgHalf(pstSum);
  scratch.evalEg += EgHalf(pstSum);
  TracePieceSquares(pos, trace);
  scratch.development = DevelopmentTerm(pos, scratch, trace);
  scratch.evalMg += scratch.development;
  const int tempo = pos.sideToMove == kWhite ? 1 : -1;
  scratch.tempoMg = tempo * ParamValue(kTempoMg);
  scratch.tempoEg = tempo * ParamValue(kTempoEg);
  trace.Add(kTempoMg, kMg, tempo);
  trace.Add(kTempoEg, kEg, tempo);
  scratch.evalMg += scratch.tempoMg;
  scratch.evalEg += scratch.tempoEg;
  int value = ForSideToMove(pos, PhaseBlend(scratch));
  if (OutsideWindow(value, alpha, beta, kLazyMarginEarly)) return value;

  // The positional groups, cheap to dear; each may end the evaluation early.
  struct TermGroup {
    void (*evaluate)(const Position&, EvalScratch&, Trace&);
    int32_t EvalScratch::*mg;
    int32_t EvalScratch::*eg;
  };
  static constexpr TermGroup kTermGroups[] = {
      {EvaluatePawns<Trace>, &EvalScratch::pawnsMg, &EvalScratch::pawnsEg},
      {EvaluateKnights<Trace>, &EvalScratch::knightsMg, &EvalScratch::knightsEg},
      {EvaluateBishops<Trace>, &EvalScratch::bishopsMg, &EvalScratch::bishopsEg},
      {EvaluateQueens<Trace>, &EvalScratch::queensMg, &EvalScratch::queensEg},
      {EvaluateRooks<Trace>, &EvalScratch::rooksMg, &EvalScratch::rooksEg},
      {EvaluateThreats<Trace>, &EvalScratch::threatsMg, &EvalScratch::threatsEg},
  };
  for (const TermGroup& group : kTermGroups) {
    group.evaluate(pos, scratch, trace);
    scratch.evalMg += scratch.*group.mg;
    scratch.evalEg += scratch.*group.eg;
    value = ForSideToMove(pos, PhaseBlend(scratch));
    if (OutsideWindow(value, alpha, beta, kLazyMarginGroup)) return value;
  }
  EvaluateKingSafety(pos, scratch, trace);
  scratch.evalMg += scratch.kingSafetyMg;
  return ForSideToMove(pos, PhaseBlend(scratch) * 16 / ScaleFactor(pos, scratch));
}

// A window no score leaves: every group runs.
constexpr int kFullWindow = 1 << 30;

}  // namespace

void FillMaterialSummary(const Position& pos, EvalScratch& scratch) {
  for (int color = 0; color < 2; ++color) {
    u64 kings = pos.bitboards[kKing][color];
    scratch.summaryKingSquare[color] = PopLsb(kings);
    const int colorBits = color << 3;
    scratch.knightCount[color] = pos.pieceCount[kKnight | colorBits];
    scratch.bishopCount[color] = pos.pieceCount[kBishop | colorBits];
    scratch.minorCount[color] = scratch.knightCount[color] + scratch.bishopCount[color];
    scratch.queenCount[color] = pos.pieceCount[kQueen | colorBits];
    scratch.pawnCount[color] = pos.pieceCount[kPawn | colorBits];
  }
  scratch.totalRookCount = pos.pieceCount[kRook] + pos.pieceCount[kRook | 8];
  scratch.totalMinorCount = scratch.minorCount[kWhite] + scratch.minorCount[kBlack];
  scratch.totalQueenCount = scratch.queenCount[kWhite] + scratch.queenCount[kBlack];
  scratch.totalPawnCount = scratch.pawnCount[kWhite] + scratch.pawnCount[kBlack];
  int materialPhase =
      32 - 6 * scratch.totalQueenCount - 3 * scratch.totalRookCount - scratch.totalMinorCount;
  if (materialPhase < 0) materialPhase = 0;
  scratch.materialPhase = materialPhase;
  scratch.phase = materialPhase >> 1 == 16 ? 15 : materialPhase >> 1;
  scratch.sparseMaterial = SideNonPawnCount(pos, kWhite) <= 2 || SideNonPawnCount(pos, kBlack) <= 2;
}

int EvaluateInto(const Position& pos, int alpha, int beta, PawnTable& pawnTable, PackedScore pstSum,
                 EvalScratch& scratch) {
  NoTrace trace;
  scratch.pawnTable = &pawnTable;
  return EvaluateTerms(pos, alpha, beta, pstSum, scratch, trace);
}

int EvaluateInto(const Position& pos, int alpha, int beta, EvalScratch& scratch) {
  NoTrace trace;
  scratch.pawnTable = nullptr;
  return EvaluateTerms(pos, alpha, beta, PieceSquareSum(pos), scratch, trace);
}

// The search's entries: the scratch lives on the stack for the one evaluation.
int Evaluate(const Position& pos, int alpha, int beta, PawnTable& pawnTable, PackedScore pstSum) {
  EvalScratch scratch;
  return EvaluateInto(pos, alpha, beta, pawnTable, pstSum, scratch);
}

int Evaluate(const Position& pos, int alpha, int beta) {
  EvalScratch scratch;
  return EvaluateInto(pos, alpha, beta, scratch);
}

int EvaluateTraced(const Position& pos, EvalTrace& trace) {
  trace.Clear();
  EvalScratch scratch;
  scratch.pawnTable = nullptr;
  const int value =
      EvaluateTerms(pos, -kFullWindow, kFullWindow, PieceSquareSum(pos), scratch, trace);
  trace.phase = scratch.phase;
  trace.sideToMove = pos.sideToMove;
  trace.decided = scratch.rule == kRuleDraw || scratch.rule == kRuleKpk;
  trace.fixedScore = trace.decided ? value : 0;
  trace.scale = trace.decided ? 16 : ScaleFactor(pos, scratch);
  return value;
}

int EvaluateMaterialInto(const Position& pos, EvalScratch& scratch) {
  scratch.evalMg = scratch.evalEg = 0;
  FillMaterialSummary(pos, scratch);
  NoTrace trace;
  Material(pos, scratch, trace);
  const PackedScore pstSum = PieceSquareSum(pos);
  scratch.evalMg += scratch.materialMg + MgHalf(pstSum);
  scratch.evalEg += scratch.materialEg + EgHalf(pstSum);
  return ForSideToMove(pos, PhaseBlend(scratch));
}

int EvaluateMaterial(const Position& pos) {
  EvalScratch scratch;
  return EvaluateMaterialInto(pos, scratch);
}
