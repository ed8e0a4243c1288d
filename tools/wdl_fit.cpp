// The win-draw-loss fit: counting the records' results, the likelihood and its gradient, and
// Levenberg-Marquardt steps with a Hessian from differences of the gradient.
#include "tools/wdl_fit.h"

#include <cmath>
#include <limits>

#include "tools/training_data.h"

namespace {

enum { kParameters = 2 * kWdlCoefficients };  // the offset's coefficients, then the spread's
constexpr double kStartOffset = 100, kStartSpread = 100;
// The smallest spread a step may reach: below it the model is no model of games.
constexpr double kMinSpread = 0.5;
// A chance is taken as at least this before its logarithm.
constexpr double kMinChance = 1e-300;
// Convergence: a step that gains less than this share of the log-likelihood.
constexpr double kRelativeGain = 1e-13;

int ClampMaterial(int material) {
  return material < kWdlMinMaterial   ? kWdlMinMaterial
         : material > kWdlMaxMaterial ? kWdlMaxMaterial
                                      : material;
}

double Power(double base, int exponent) {
  double value = 1;
  for (int i = 0; i < exponent; ++i) value *= base;
  return value;
}

double Poly(const double (&coefficients)[kWdlCoefficients], int material) {
  const double x = double(ClampMaterial(material)) / kWdlMaterialScale;
  double value = 0;
  for (int i = kWdlCoefficients - 1; i >= 0; --i) value = value * x + coefficients[i];
  return value;
}

double Logistic(double x) { return 1 / (1 + std::exp(-x)); }

WdlModel ModelOf(const double (&parameters)[kParameters]) {
  WdlModel model;
  for (int i = 0; i < kWdlCoefficients; ++i) {
    model.offset[i] = parameters[i];
    model.spread[i] = parameters[kWdlCoefficients + i];
  }
  return model;
}

// The log-likelihood and its gradient by the parameters; minus infinity (gradient untouched)
// when the model is no model somewhere (a spread below kMinSpread or an offset below 0).
double LikelihoodAndGradient(const double (&parameters)[kParameters],
                             const std::vector<WdlCounts::Cell>& cells,
                             double (&gradient)[kParameters]) {
  const WdlModel model = ModelOf(parameters);
  double sum = 0, local[kParameters] = {};
  for (const WdlCounts::Cell& cell : cells) {
    const double a = model.Offset(cell.material), b = model.Spread(cell.material);
    if (b < kMinSpread || a < 0) return -std::numeric_limits<double>::infinity();
    const double toWin = (cell.score - a) / b, toLoss = (-cell.score - a) / b;
    const double win = Logistic(toWin), loss = Logistic(toLoss);
    const double draw = std::fmax(1 - win - loss, kMinChance);
    const double wins = double(cell.results[kResultWin]),
                 losses = double(cell.results[kResultLoss]),
                 draws = double(cell.results[kResultDraw]);
    sum += wins * std::log(std::fmax(win, kMinChance)) +
           losses * std::log(std::fmax(loss, kMinChance)) + draws * std::log(draw);
    // d win / d a = -win (1 - win) / b, d win / d b = -win (1 - win) toWin / b; loss alike.
    const double winSlope = win * (1 - win) / b, lossSlope = loss * (1 - loss) / b;
    const double winByA = -winSlope, winByB = -winSlope * toWin;
    const double lossByA = -lossSlope, lossByB = -lossSlope * toLoss;
    const double byA = wins * winByA / std::fmax(win, kMinChance) +
                       losses * lossByA / std::fmax(loss, kMinChance) -
                       draws * (winByA + lossByA) / draw;
    const double byB = wins * winByB / std::fmax(win, kMinChance) +
                       losses * lossByB / std::fmax(loss, kMinChance) -
                       draws * (winByB + lossByB) / draw;
    const double x = double(ClampMaterial(cell.material)) / kWdlMaterialScale;
    for (int i = 0; i < kWdlCoefficients; ++i) {
      const double term = Power(x, i);
      local[i] += byA * term;
      local[kWdlCoefficients + i] += byB * term;
    }
  }
  for (int i = 0; i < kParameters; ++i) gradient[i] = local[i];
  return sum;
}

// Solves matrix * x = right by Gaussian elimination with partial pivoting; false when the
// matrix is singular.
bool Solve(double (&matrix)[kParameters][kParameters], double (&right)[kParameters],
           double (&x)[kParameters]) {
  for (int column = 0; column < kParameters; ++column) {
    int pivot = column;
    for (int row = column + 1; row < kParameters; ++row)
      if (std::fabs(matrix[row][column]) > std::fabs(matrix[pivot][column])) pivot = row;
    if (std::fabs(matrix[pivot][column]) < 1e-300) return false;
    for (int k = 0; k < kParameters; ++k) std::swap(matrix[column][k], matrix[pivot][k]);
    std::swap(right[column], right[pivot]);
    for (int row = column + 1; row < kParameters; ++row) {
      const double factor = matrix[row][column] / matrix[column][column];
      for (int k = column; k < kParameters; ++k) matrix[row][k] -= factor * matrix[column][k];
      right[row] -= factor * right[column];
    }
  }
  for (int row = kParameters - 1; row >= 0; --row) {
    double value = right[row];
    for (int k = row + 1; k < kParameters; ++k) value -= matrix[row][k] * x[k];
    x[row] = value / matrix[row][row];
  }
  return true;
}

}  // namespace

WdlCounts::WdlCounts() : counts(size_t(kMaterials) * kScores * 3, 0) {}

bool WdlCounts::Add(int material, int score, int result, uint64_t count) {
  if (score < -kScoreLimit || score > kScoreLimit || result < kResultLoss || result > kResultWin)
    return false;
  const size_t cell =
      size_t(ClampMaterial(material) - kWdlMinMaterial) * kScores + size_t(score + kScoreLimit);
  counts[cell * 3 + size_t(result)] += count;
  total += count;
  return true;
}

bool WdlCounts::AddRecord(const uint8_t* record) {
  UnpackedRecord unpacked;
  if (!UnpackRecord(record, unpacked)) return false;
  int material = 0;
  for (int i = 0; i < unpacked.pieceCount; ++i)
    material += kWdlPieceWeight[unpacked.pieceCodes[i] & 7];
  const bool white = unpacked.sideToMove == kWhite;
  return Add(material, white ? unpacked.score : -unpacked.score,
             white ? unpacked.result : kResultWin - unpacked.result);
}

std::vector<WdlCounts::Cell> WdlCounts::Cells() const {
  std::vector<Cell> cells;
  for (int m = 0; m < kMaterials; ++m)
    for (int s = 0; s < kScores; ++s) {
      const uint64_t* results = &counts[(size_t(m) * kScores + size_t(s)) * 3];
      if (results[0] + results[1] + results[2] == 0) continue;
      cells.push_back({m + kWdlMinMaterial, s - kScoreLimit, {results[0], results[1], results[2]}});
    }
  return cells;
}

double WdlModel::Offset(int material) const { return Poly(offset, material); }
double WdlModel::Spread(int material) const { return Poly(spread, material); }

void WdlModel::Chances(int material, double score, double chances[3]) const {
  const double a = Offset(material), b = Spread(material);
  chances[kResultWin] = Logistic((score - a) / b);
  chances[kResultLoss] = Logistic((-score - a) / b);
  chances[kResultDraw] = 1 - chances[kResultWin] - chances[kResultLoss];
}

double WdlLogLikelihood(const WdlModel& model, const std::vector<WdlCounts::Cell>& cells) {
  double parameters[kParameters], gradient[kParameters];
  for (int i = 0; i < kWdlCoefficients; ++i) {
    parameters[i] = model.offset[i];
    parameters[kWdlCoefficients + i] = model.spread[i];
  }
  return LikelihoodAndGradient(parameters, cells, gradient);
}

WdlFitResult FitWdlModel(const WdlCounts& counts, int maxIterations) {
  const std::vector<WdlCounts::Cell> cells = counts.Cells();
  double parameters[kParameters] = {};
  parameters[0] = kStartOffset;
  parameters[kWdlCoefficients] = kStartSpread;
  double gradient[kParameters];
  double likelihood = LikelihoodAndGradient(parameters, cells, gradient);
  WdlFitResult result;
  double damping = 1e-3;
  for (result.iterations = 0; result.iterations < maxIterations && !cells.empty();
       ++result.iterations) {
    // The Hessian from central differences of the gradient, made symmetric.
    double hessian[kParameters][kParameters];
    for (int j = 0; j < kParameters; ++j) {
      const double step = 1e-4 * std::fmax(1, std::fabs(parameters[j]));
      double up[kParameters], down[kParameters], upGradient[kParameters], downGradient[kParameters];
      for (int i = 0; i < kParameters; ++i) up[i] = down[i] = parameters[i];
      up[j] += step;
      down[j] -= step;
      LikelihoodAndGradient(up, cells, upGradient);
      LikelihoodAndGradient(down, cells, downGradient);
      for (int i = 0; i < kParameters; ++i)
        hessian[i][j] = (upGradient[i] - downGradient[i]) / (2 * step);
    }
    bool improved = false;
    while (!improved && damping < 1e12) {
      double system[kParameters][kParameters], right[kParameters], move[kParameters];
      for (int i = 0; i < kParameters; ++i) {
        for (int j = 0; j < kParameters; ++j) system[i][j] = -(hessian[i][j] + hessian[j][i]) / 2;
        system[i][i] += damping * std::fmax(std::fabs(system[i][i]), 1e-12);
        right[i] = gradient[i];
      }
      if (!Solve(system, right, move)) {
        damping *= 10;
        continue;
      }
      double trial[kParameters], trialGradient[kParameters];
      for (int i = 0; i < kParameters; ++i) trial[i] = parameters[i] + move[i];
      const double trialLikelihood = LikelihoodAndGradient(trial, cells, trialGradient);
      if (trialLikelihood > likelihood) {
        const double gain = trialLikelihood - likelihood;
        for (int i = 0; i < kParameters; ++i) {
          parameters[i] = trial[i];
          gradient[i] = trialGradient[i];
        }
        likelihood = trialLikelihood;
        damping = std::fmax(damping / 10, 1e-9);
        improved = true;
        if (gain <= kRelativeGain * std::fabs(likelihood)) result.converged = true;
      } else {
        damping *= 10;
      }
    }
    // No step gains any more: the top is reached as closely as doubles tell.
    if (!improved) result.converged = true;
    if (result.converged) break;
  }
  result.model = ModelOf(parameters);
  result.logLikelihood = likelihood;
  return result;
}
