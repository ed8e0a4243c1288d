// The win-draw-loss model in fixed point: the polynomials by Horner's rule in integers, the
// logistic from a table built at compile time with integer arithmetic alone.
#include "search/wdl_model.h"

#include "search/score.h"

namespace {

// The logistic's argument (a - score) / b in 1/kArgumentUnit steps; the table holds the
// logistic at every 1/kTableStepsPerUnit from 0 to kTableRange, and is read with linear
// interpolation between its entries.
constexpr int64_t kArgumentUnit = 4096;
constexpr int64_t kTableStepsPerUnit = 64;
constexpr int64_t kTableRange = 16;  // beyond it the logistic is within 2e-7 of 1
constexpr int64_t kArgumentPerStep = kArgumentUnit / kTableStepsPerUnit;
enum { kTableEntries = kTableRange * kTableStepsPerUnit + 1 };
// Probabilities in Q30 (1 << 30 is certain); exp(-1 / kTableStepsPerUnit) in Q31.
constexpr int kProbabilityBits = 30;
constexpr uint64_t kCertain = uint64_t(1) << kProbabilityBits;
constexpr uint64_t kExpMinusStep = 2114190000;
// The smallest spread b, in thousandths of a centipawn: the division stays defined whatever
// the coefficients say.
constexpr int64_t kMinSpread = 1000;

struct LogisticTable {
  uint32_t value[kTableEntries];
};

// 1 / (1 + exp(-x)) for x = i / kTableStepsPerUnit, with exp(-x) as a running product in Q31.
constexpr LogisticTable MakeLogisticTable() {
  LogisticTable table{};
  const uint64_t one = uint64_t(1) << 31;
  uint64_t expMinus = one;
  for (int i = 0; i < kTableEntries; ++i) {
    table.value[i] = uint32_t((kCertain << 31) / (one + expMinus));
    expMinus = (expMinus * kExpMinusStep + one / 2) >> 31;
  }
  return table;
}

constexpr LogisticTable kLogistic = MakeLogisticTable();

// The logistic of argument / kArgumentUnit, in Q30; odd about one half by construction.
int64_t Logistic(int64_t argument) {
  if (argument < 0) return int64_t(kCertain) - Logistic(-argument);
  const int64_t step = argument / kArgumentPerStep;
  if (step >= kTableEntries - 1) return int64_t(kLogistic.value[kTableEntries - 1]);
  const int64_t low = kLogistic.value[step], high = kLogistic.value[step + 1];
  return low + (high - low) * (argument % kArgumentPerStep) / kArgumentPerStep;
}

int64_t Polynomial(const int64_t (&coefficients)[kWdlCoefficients], int material) {
  const int64_t clamped = material < kWdlMinMaterial   ? kWdlMinMaterial
                          : material > kWdlMaxMaterial ? kWdlMaxMaterial
                                                       : material;
  int64_t value = coefficients[kWdlCoefficients - 1];
  for (int i = kWdlCoefficients - 2; i >= 0; --i)
    value = value * clamped / kWdlMaterialScale + coefficients[i];
  return value;
}

// A chance in Q30 as a whole number per kWdlTotal, rounded to nearest.
int PerMille(int64_t chance) {
  return int((chance * kWdlTotal + int64_t(kCertain / 2)) >> kProbabilityBits);
}

}  // namespace

int WdlMaterial(const Position& position) {
  int material = 0;
  for (int color = kWhite; color <= kBlack; ++color)
    for (int type = kPawn; type <= kKing; ++type)
      material += kWdlPieceWeight[type] * position.pieceCount[type | color << 3];
  return material;
}

int64_t WdlOffset(int material) {
  const int64_t offset = Polynomial(kWdlOffsetCoefficients, material);
  return offset < 0 ? 0 : offset;
}

int64_t WdlSpread(int material) {
  const int64_t spread = Polynomial(kWdlSpreadCoefficients, material);
  return spread < kMinSpread ? kMinSpread : spread;
}

WinDrawLoss WdlOfScore(int score, int material) {
  WinDrawLoss chances;
  if (score >= kMateThreshold) {
    chances.win = kWdlTotal;
    return chances;
  }
  if (score <= -kMateThreshold) {
    chances.loss = kWdlTotal;
    return chances;
  }
  const int64_t offset = WdlOffset(material), spread = WdlSpread(material);
  const int64_t milli = int64_t(score) * 1000;
  chances.win = PerMille(Logistic((milli - offset) * kArgumentUnit / spread));
  chances.loss = PerMille(Logistic((-milli - offset) * kArgumentUnit / spread));
  // Win and loss chances sum to at most 1, so their rounded values to at most 1001: the
  // larger gives up the excess (never both: they are equal only below one half each).
  if (chances.win + chances.loss > kWdlTotal) {
    if (chances.win > chances.loss)
      --chances.win;
    else
      --chances.loss;
  }
  chances.draw = kWdlTotal - chances.win - chances.loss;
  return chances;
}
