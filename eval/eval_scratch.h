// The evaluation's work area. The driver keeps one on its stack for each evaluation; tools and
// tests that show or check the terms pass in one of their own (EvaluateInto). An evaluation
// writes every field it reads before reading it, so a scratch needs no clearing between
// evaluations; the fields mean nothing outside the evaluation that wrote them. Terms are
// from White's side.
#pragma once
#include "board/types.h"

class PawnTable;

// Which sparse-material rule decided the score, if any.
enum { kRuleNone = 0, kRuleDraw, kRuleKpk, kRuleMinorVsPawns };

struct EvalScratch {
  PawnTable* pawnTable = nullptr;  // where the pawn group keeps its structures; null = none
  int32_t evalMg, evalEg;          // running sums of the middlegame and endgame terms
  int16_t kingAttackWeight[2];     // by colour of the king attacked: summed weights on its zone
  int16_t kingAttackerCount[2];    // and the number of attackers counted into it

  // Material summary.
  int32_t summaryKingSquare[2];  // lowest set bit of each king bitboard
  int32_t totalRookCount;        // both sides
  int32_t knightCount[2], bishopCount[2], minorCount[2], totalMinorCount;
  int32_t queenCount[2], totalQueenCount;
  int32_t materialPhase;  // 32 - 6 queens - 3 rooks - minors, at least 0
  int32_t phase;          // 0 (middlegame) .. 15 (endgame)
  int32_t pawnCount[2], totalPawnCount;
  bool sparseMaterial;  // a side has at most two pieces besides pawns and king
  int32_t centerType;   // pawn-centre code 0..5; 4 is a locked chain
  int32_t rule;         // kRuleNone, kRuleDraw, kRuleKpk or kRuleMinorVsPawns

  // Terms of each group, middlegame and endgame. The material halves are written first by
  // every evaluation; the minor-against-pawns rule replaces the endgame half.
  int32_t materialMg, materialEg;
  int32_t development;       // middlegame only
  int32_t tempoMg, tempoEg;  // the side to move's bonus, from White's side
  int32_t pawnsMg, pawnsEg;

  // Pawn bitboards, written by the pawn group and read by the piece groups.
  u64 occupancy;
  u64 neverPawnAttacked[2];  // squares no pawn of the colour attacks now or after advancing
  u64 pawnAttacks[2];        // squares the colour's pawns attack
  u64 passedPawns[2];
  u64 pawnRearSpan[2];  // squares behind a pawn of the colour on its file

  // Squares the pieces of each type of the colour attack, written by the piece groups and read
  // by the threats.
  u64 knightAttacks[2], bishopAttacks[2], queenAttacks[2], rookAttacks[2];

  int32_t knightsMg, knightsEg;
  int32_t bishopsMg, bishopsEg;
  int32_t queensMg, queensEg;
  int32_t rooksMg, rooksEg;
  int32_t threatsMg, threatsEg;
  int32_t kingSafetyMg, kingSafetyEg;  // shelter plus attack; the endgame half stays 0
};
