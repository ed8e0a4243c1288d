// The weights by number and the evaluation rebuilt from a trace.
#include "eval/trace.h"

#include <cstdio>

#include "eval/terms.h"

void CurrentWeights(int32_t* weights) {
  for (int i = 0; i < kParamCount; ++i) weights[i] = ParamValue(i);
  for (int t = 0; t < kPstBaseTableCount; ++t)
    for (int sq = 0; sq < 64; ++sq)
      weights[kPstWeightBase + t * 64 + sq] = kPstBaseTables[t].values[sq];
}

void WeightName(int weight, char* text, int size) {
  if (weight < kPstWeightBase) {
    snprintf(text, size, "%s", kParams[weight].name);
    return;
  }
  const int table = (weight - kPstWeightBase) / 64, sq = (weight - kPstWeightBase) % 64;
  snprintf(text, size, "%s[%c%c]", kPstBaseTables[table].name, 'a' + sq % 8, '1' + sq / 8);
}

int EvaluateFromTrace(const EvalTrace& trace, const int32_t* weights) {
  if (trace.decided) return trace.fixedScore;
  int64_t sum[2] = {trace.constant[kMg], trace.constant[kEg]};
  for (int w = 0; w < kWeightCount; ++w) {
    sum[kMg] += int64_t(trace.coefficient[w][kMg]) * weights[w];
    sum[kEg] += int64_t(trace.coefficient[w][kEg]) * weights[w];
  }
  // The attack weights are summed per king, apart from the linear sums, because AttackPenalty
  // scales each total by its attacker count.
  int attackWeight[2] = {0, 0};
  for (int color = 0; color < 2; ++color)
    for (int k = 0; k < kAttackWeightCount; ++k)
      attackWeight[color] += trace.attackerWeights[color][k] * weights[kAttackWeightKnight + k];
  const int mg = int(sum[kMg]) - AttackPenalty(attackWeight[kWhite], trace.attackerCount[kWhite]) +
                 AttackPenalty(attackWeight[kBlack], trace.attackerCount[kBlack]);
  const int eg = int(sum[kEg]);
  // Phase 0 is pure middlegame and 15 pure endgame: mg 60, eg 30 and phase 5 blend to 750 / 15 =
  // 50, and scale 32 then halves that to 25. Both divisions truncate, so merging them could change
  // the score. An undecided trace needs a nonzero scale, and Clear leaves it 0.
  const int blend = ((15 - trace.phase) * mg + trace.phase * eg) / 15;
  const int white = blend * 16 / trace.scale;
  return trace.sideToMove == kBlack ? -white : white;
}
