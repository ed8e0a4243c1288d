// A tuner of the Texel kind: the evaluation's weights (every parameter and piece-square entry)
// fitted to game results, from the positions' traces alone. The loss is the mean squared
// error between sigmoid(K * eval / 400) and a target, the game result blended with the
// search score's sigmoid; sigmoid(x) = 1 / (1 + 10^-x). Floating point is fine here: the
// tuner decides no move, and what it writes back is integers.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "eval/trace.h"

// One weight counted in one half of a position's evaluation.
struct TuneEntry {
  uint16_t weight;
  uint8_t half;
  int8_t count;
};

// A position as the tuner sees it: its trace, compressed, with its labels (White's side).
struct TunePosition {
  uint32_t first;  // its entries in TuneSet::entries: first .. first + count - 1
  uint16_t count;
  int8_t phase;
  int8_t scale;
  int8_t attackerCount[2];
  int8_t attackerWeights[2][kAttackWeightCount];
  int32_t constant[2];
  float result;  // 1, 0.5 or 0 (any value between for soft labels)
  float score;   // the search score in centipawns
};

// What TuneSet::Load read: the lines it looked at, and those it left out, by reason.
struct TuneLoadCounts {
  uint64_t lines = 0;
  uint64_t malformed = 0;   // not "FEN | score | result" with two numbers, the result 0 to 1
  uint64_t badFen = 0;      // a FEN that CheckFen refuses
  uint64_t unplayable = 0;  // a position the board cannot play (no king, too many pieces, ...)
  uint64_t decided = 0;     // decided by a rule (no weight moves it)
  uint64_t outOfRange = 0;  // a trace count beyond the compressed form's range
  uint64_t Skipped() const { return malformed + badFen + unplayable + decided + outOfRange; }
};

class TuneSet {
 public:
  std::vector<TuneEntry> entries;
  std::vector<TunePosition> positions;
  // Positions a rule decides (no weight moves them) and traces with counts beyond the
  // compressed form's range are left out: answers false for them.
  bool Add(const EvalTrace& trace, float result, float score);
  // Reads "FEN | score | result" lines until limit positions are taken (0 = all) or the file
  // ends, counting every line and each one left out; answers false when the file cannot be
  // opened.
  bool Load(const char* path, uint64_t limit, TuneLoadCounts& counts);
};

struct TuneOptions {
  double k = 0;             // the sigmoid's scale; 0 = fit it to the results first
  double resultWeight = 1;  // target = w * result + (1 - w) * sigmoid(K * score / 400)
  int epochs = 20;
  int batchSize = 16384;
  int threads = 1;
  double rate = 1;           // Adam's step, in centipawns
  uint64_t seed = 1;         // the batches' shuffle
  std::vector<bool> active;  // weights to move; empty = all
  bool fileSymmetry = true;  // a piece-square entry and its mirror across the d/e line move alike
  FILE* log = nullptr;       // a line per epoch with the loss, when set
};

// The piece-square entry on the same rank of the same table, mirrored across the d/e line.
inline int MirroredFileWeight(int weight) {
  return kPstWeightBase + ((weight - kPstWeightBase) ^ 7);
}

// The evaluation from White's side with real-valued weights (the integer divisions of the
// evaluation become exact ones).
double TuneEvaluate(const TuneSet& set, const TunePosition& position, const double* weights);
// Mean loss over the set.
double TuneLoss(const TuneSet& set, const std::vector<double>& weights, double k,
                double resultWeight, int threads);
// The K of the smallest loss with the given weights.
double FitK(const TuneSet& set, const std::vector<double>& weights, double resultWeight,
            int threads);
// Adam over shuffled batches for options.epochs epochs; answers the K it used.
double Tune(const TuneSet& set, std::vector<double>& weights, const TuneOptions& options);

// The weights rounded to integers within each table's type.
std::vector<int32_t> RoundWeights(const std::vector<double>& weights);
// The parameter list and the piece-square tables as the source files eval/param_list.h and
// eval/pst_tables.cpp hold them. False when the file cannot be written.
bool WriteParamSource(const char* path, const std::vector<int32_t>& weights);
bool WritePstSource(const char* path, const std::vector<int32_t>& weights);
