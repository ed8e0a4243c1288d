// The fit of the win-draw-loss model (search/wdl_model.h) to training records: the game
// results counted by material and score, and the model's polynomials fitted to them by maximum
// likelihood (Levenberg-Marquardt steps on the log-likelihood).
#pragma once
#include <cstdint>
#include <vector>

#include "search/wdl_model.h"

// Game results from the side to move's view, counted by material count (clamped into the
// model's range) and search score.
class WdlCounts {
 public:
  // Records beyond this score are left out: decided games, table results and mates, which say
  // nothing of how a score turns into results.
  static constexpr int kScoreLimit = 1500;

  struct Cell {
    int material;
    int score;
    uint64_t results[3];  // by kResultLoss, kResultDraw, kResultWin
  };

  WdlCounts();
  // Counts count games of that result (tools/training_data.h) at a material count and score;
  // false (nothing counted) for a score beyond kScoreLimit or a result out of range.
  bool Add(int material, int score, int result, uint64_t count = 1);
  // Counts a training record from its side to move's view; false when it is left out or is
  // no record.
  bool AddRecord(const uint8_t* record);
  uint64_t Total() const { return total; }
  // The cells that hold a game.
  std::vector<Cell> Cells() const;

 private:
  enum { kMaterials = kWdlMaxMaterial - kWdlMinMaterial + 1, kScores = 2 * kScoreLimit + 1 };
  std::vector<uint64_t> counts;  // [material][score][result]
  uint64_t total = 0;
};

// The model in floating point: a and b (centipawns) as polynomials in material /
// kWdlMaterialScale, constant term first.
struct WdlModel {
  double offset[kWdlCoefficients] = {};
  double spread[kWdlCoefficients] = {};

  double Offset(int material) const;
  double Spread(int material) const;
  // The chances of a score at a material count, each 0..1, by result (kResultLoss, kResultDraw,
  // kResultWin).
  void Chances(int material, double score, double chances[3]) const;
};

struct WdlFitResult {
  WdlModel model;
  double logLikelihood = 0;  // natural logarithm, summed over the games
  int iterations = 0;
  bool converged = false;
};

// Fits the model to the counts by maximum likelihood, from a start of a = 100 and b = 100 at
// every material count.
WdlFitResult FitWdlModel(const WdlCounts& counts, int maxIterations = 200);
// The log-likelihood of the counts under a model (minus infinity when a draw chance is 0 or
// less somewhere).
double WdlLogLikelihood(const WdlModel& model, const std::vector<WdlCounts::Cell>& cells);
