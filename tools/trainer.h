// The trainer of the learned evaluation (eval/nnue_network.h has the architecture): a float
// network fitted to self-play records by Adam over shuffled batches on several threads, then
// quantized into a net file with the engine's own feature index and scales.
//
// Loss: the mean over positions of (sigmoid(cp / scale) - target)^2, cp = the output times
// kEvalScale, target = lambda * result + (1 - lambda) * sigmoid(score / scale), the result
// 1, 0.5 or 0 and the search score both from the side to move; sigmoid(x) = 1 / (1 + e^-x).
// Floating point is fine here: the trainer decides no move, and the engine only ever sees the
// quantized weights.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "eval/nnue_network.h"

// The network in float, as trained: the layout of Network without the scales.
struct FloatNetwork {
  int hidden = 0;
  std::vector<float> featureWeights;  // [kNnueInputs * hidden], input-major
  std::vector<float> featureBiases;   // [hidden]
  std::vector<float> outputWeights;   // [2 * hidden], the side to move's half first
  float outputBias = 0;

  // Small random weights of a given seed.
  void Initialize(int hiddenUnits, uint64_t seed);
  // Every weight inside the bounds that keep the quantized sums from overflowing.
  void Clip();
  // The output in centipawns (the float output times kEvalScale) of a record's position, for
  // the side to move.
  double Evaluate(const uint8_t* record) const;
  Network Quantize() const;
};

// A record's features from both sides and its labels, from the side to move's view.
struct TrainingSample {
  int count = 0;        // pieces
  uint16_t ours[32];    // the features from the side to move's perspective
  uint16_t theirs[32];  // from the other side's
  float result = 0.5f;  // 1 won, 0.5 drawn, 0 lost
  float score = 0;      // centipawns
};
// False when the record is none (tools/training_data.h).
bool SampleOfRecord(const uint8_t* record, TrainingSample& sample);

struct TrainOptions {
  int hidden = 256;
  int epochs = 16;
  int batchSize = 8192;
  int threads = 1;
  double rate = 0.001;       // Adam's step
  double dropFactor = 0.3;   // the step times this ...
  int dropEvery = 6;         // ... every this many epochs
  double lambda = 0.5;       // the result's share of the target (README: measured)
  double scale = 160;        // centipawns of the sigmoid
  double validation = 0.02;  // share of positions held out (runs of records)
  uint64_t seed = 1;         // the initial weights and the batch order
  FILE* log = nullptr;       // a line per epoch (and progress lines), when set
  FILE* csv = nullptr;       // a CSV row per epoch, when set
  std::string outPath;       // the quantized net of the best epoch, when set
};

struct EpochReport {
  int epoch;
  double rate, trainLoss, validationLoss;
  double validationResultLoss;  // against the game result alone (lambda 1), for any lambda
  double positionsPerSecond, seconds;
  bool kept;  // the lowest validation loss so far: this epoch's net is the one kept
};

// The loss of the network over samples (0 for none) on the given threads.
double MeanLoss(const FloatNetwork& net, const std::vector<uint8_t>& records,
                const std::vector<uint32_t>& indices, const TrainOptions& options);
// The loss of one batch and its gradient (same layout as the network, summed, not averaged),
// on one thread: what the finite-difference and autograd checks compare.
double BatchLossAndGradient(const FloatNetwork& net, const std::vector<uint8_t>& records,
                            const uint32_t* indices, int count, const TrainOptions& options,
                            FloatNetwork& gradient);
// Splits the records into training and validation positions by runs of consecutive records
// (whole games, mostly), a validation share of them held out.
void SplitRecords(const std::vector<uint8_t>& records, double validation,
                  std::vector<uint32_t>& train, std::vector<uint32_t>& held);
// Trains net (initialized by the caller) for options.epochs epochs and leaves in it the net of
// the epoch with the lowest validation loss (the last one without held-out positions), which
// is also the one written to options.outPath; answers a report per epoch.
std::vector<EpochReport> Train(FloatNetwork& net, const std::vector<uint8_t>& records,
                               const TrainOptions& options);
