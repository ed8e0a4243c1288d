// The evaluation's trace: for one position, how many times each weight (every parameter and
// every piece-square entry) enters the middlegame and the endgame sums, with what the
// evaluation does after the sums (king-attack penalties, phase blend, scaling, the rules that
// decide a position outright). The evaluation rebuilt from a trace with the weights in use is
// the evaluation itself (EvaluateFromTrace); a tuner moves the weights and rebuilds it from
// the traces alone.
//
// The term groups take a trace type as a template argument: NoTrace, whose calls compile to
// nothing, on the search's path, and EvalTrace in the tools.
#pragma once
#include <cstring>

#include "board/position.h"
#include "eval/param.h"
#include "eval/pst.h"

enum {
  kMg = 0,
  kEg = 1,
  // Weight numbers: the parameters, then the twelve piece-square tables of 64 squares in the
  // order pawn Mg, pawn Eg, knight Mg, ... king Eg.
  kPstWeightBase = kParamCount,
  kWeightCount = kParamCount + kPstBaseTableCount * 64,
  // The king-attack weights, kAttackWeightKnight..kAttackWeightPawn.
  kAttackWeightCount = kAttackWeightPawn - kAttackWeightKnight + 1,
};

// The weight of piece-square table entry (pieceType, half, square).
constexpr int PstWeight(int pieceType, int half, int sq) {
  return kPstWeightBase + PstBaseTableIndex(pieceType, half) * 64 + sq;
}

struct NoTrace {
  void Add(int, int, int) {}
  void AddKingAttacker(int, int) {}
  void ReplaceEndgame(int) {}
};

// Everything from White's side except fixedScore.
struct EvalTrace {
  int16_t coefficient[kWeightCount][2];  // [weight][half]
  int32_t constant[2];                   // what fixed numbers add to each half
  // King-attack record by colour of the king attacked: attackers counted of each weight and
  // in all. The middlegame sum loses AttackPenalty of White's record and gains Black's.
  int16_t attackerWeights[2][kAttackWeightCount];
  int32_t attackerCount[2];
  int32_t phase;  // 0..15
  int32_t scale;  // the blend is multiplied by 16 / scale
  int32_t sideToMove;
  bool decided;  // a rule scored the position: fixedScore, for the side to move
  int32_t fixedScore;

  void Clear() { std::memset(this, 0, sizeof *this); }
  void Add(int weight, int half, int count) {
    coefficient[weight][half] = int16_t(coefficient[weight][half] + count);
  }
  // A piece of weight attackWeight (kAttackWeightKnight..) on the zone of the king of colour.
  void AddKingAttacker(int color, int attackWeight) {
    ++attackerWeights[color][attackWeight - kAttackWeightKnight];
    ++attackerCount[color];
  }
  // The endgame sum so far becomes the fixed value eg.
  void ReplaceEndgame(int eg) {
    for (auto& c : coefficient) c[kEg] = 0;
    constant[kEg] = eg;
  }
};

// The weights in use, by weight number.
void CurrentWeights(int32_t* weights);
// The name of a weight: the parameter's, or "kPstKnightMg[e4]".
void WeightName(int weight, char* text, int size);

// The full evaluation (no lazy exit) for the side to move, with its trace.
int EvaluateTraced(const Position& pos, EvalTrace& trace);
// The evaluation for the side to move that the trace gives with the weights `weights`.
int EvaluateFromTrace(const EvalTrace& trace, const int32_t* weights);
