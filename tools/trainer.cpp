// The trainer: float forward and backward passes over sparse inputs, Adam, the quantization.
#include "tools/trainer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "eval/nnue.h"
#include "tools/parallel.h"
#include "tools/training_data.h"

namespace {

constexpr double kProgressSeconds = 10;
constexpr double kAdamBeta1 = 0.9, kAdamBeta2 = 0.999, kAdamEpsilon = 1e-8;

double Sigmoid(double x) { return 1 / (1 + std::exp(-x)); }

// splitmix64: the initial weights and the batch order depend on the seed alone.
uint64_t Mix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
double Uniform(uint64_t& state) { return double(Mix(state) >> 11) * (1.0 / 9007199254740992.0); }

// The network's weights as parts with their bounds, for the updates that treat them alike.
struct Part {
  float* values;
  size_t size;
  double limit;
};
std::vector<Part> Parts(FloatNetwork& net) {
  return {{net.featureWeights.data(), net.featureWeights.size(), kFeatureWeightLimit},
          {net.featureBiases.data(), net.featureBiases.size(), kFeatureWeightLimit},
          {net.outputWeights.data(), net.outputWeights.size(), kOutputWeightLimit},
          {&net.outputBias, 1, kOutputBiasLimit}};
}

FloatNetwork ZeroLike(const FloatNetwork& net) {
  FloatNetwork z;
  z.hidden = net.hidden;
  z.featureWeights.assign(size_t(kNnueInputs) * size_t(net.hidden), 0.0f);
  z.featureBiases.assign(size_t(net.hidden), 0.0f);
  z.outputWeights.assign(2 * size_t(net.hidden), 0.0f);
  return z;
}

// The hidden sums of one perspective.
void Accumulate(const FloatNetwork& net, const uint16_t* features, int count, float* sums) {
  const int hidden = net.hidden;
  std::copy(net.featureBiases.begin(), net.featureBiases.end(), sums);
  for (int i = 0; i < count; ++i) {
    const float* row = net.featureWeights.data() + size_t(features[i]) * size_t(hidden);
    for (int h = 0; h < hidden; ++h) sums[h] += row[h];
  }
}

// The float output of a sample, its hidden sums left in ours and theirs.
double Forward(const FloatNetwork& net, const TrainingSample& s, float* ours, float* theirs) {
  Accumulate(net, s.ours, s.count, ours);
  Accumulate(net, s.theirs, s.count, theirs);
  const int hidden = net.hidden;
  const float* weights = net.outputWeights.data();
  float sum = net.outputBias;
  for (int h = 0; h < hidden; ++h)
    sum += std::clamp(ours[h], 0.0f, 1.0f) * weights[h] +
           std::clamp(theirs[h], 0.0f, 1.0f) * weights[hidden + h];
  return sum;
}

double Target(const TrainingSample& s, const TrainOptions& options) {
  return options.lambda * s.result + (1 - options.lambda) * Sigmoid(s.score / options.scale);
}

// Fewer items than this are not worth a thread each.
constexpr size_t kParallelMinimum = 256;

}  // namespace

bool SampleOfRecord(const uint8_t* record, TrainingSample& sample) {
  UnpackedRecord u;
  if (!UnpackRecord(record, u)) return false;
  const int us = u.sideToMove;
  sample.count = u.pieceCount;
  for (int i = 0; i < u.pieceCount; ++i) {
    sample.ours[i] = uint16_t(FeatureIndex(us, u.pieceCodes[i], u.squares[i]));
    sample.theirs[i] = uint16_t(FeatureIndex(1 - us, u.pieceCodes[i], u.squares[i]));
  }
  const float whiteResult = float(u.result) / 2;
  sample.result = us == kWhite ? whiteResult : 1 - whiteResult;
  sample.score = float(us == kWhite ? u.score : -u.score);
  return true;
}

void FloatNetwork::Initialize(int hiddenUnits, uint64_t seed) {
  hidden = hiddenUnits;
  *this = ZeroLike(*this);
  uint64_t state = seed;
  // Feature weights of about 1 / sqrt(32 active inputs); output weights of 1 / sqrt(2H).
  const double featureSpread = 1 / std::sqrt(32.0), outputSpread = 1 / std::sqrt(2.0 * hidden);
  for (float& w : featureWeights) w = float((2 * Uniform(state) - 1) * featureSpread);
  for (float& w : featureBiases) w = float(Uniform(state) * 0.5);
  for (float& w : outputWeights) w = float((2 * Uniform(state) - 1) * outputSpread);
  outputBias = 0;
}

void FloatNetwork::Clip() {
  for (const Part& part : Parts(*this))
    for (size_t i = 0; i < part.size; ++i)
      part.values[i] = float(std::clamp<double>(part.values[i], -part.limit, part.limit));
}

double FloatNetwork::Evaluate(const uint8_t* record) const {
  TrainingSample s;
  if (!SampleOfRecord(record, s)) return 0;
  std::vector<float> ours(static_cast<size_t>(hidden)), theirs(static_cast<size_t>(hidden));
  return Forward(*this, s, ours.data(), theirs.data()) * kEvalScale;
}

Network FloatNetwork::Quantize() const {
  Network q;
  q.hidden = hidden;
  auto round = [](double v, double scale, double limit) {
    return int16_t(std::clamp(std::lround(v * scale), -long(limit), long(limit)));
  };
  for (float w : featureWeights)
    q.featureWeights.push_back(round(w, kActivationScale, kFeatureWeightLimitQuantized));
  for (float w : featureBiases)
    q.featureBiases.push_back(round(w, kActivationScale, kFeatureWeightLimitQuantized));
  for (float w : outputWeights)
    q.outputWeights.push_back(round(w, kOutputWeightScale, kOutputWeightLimitQuantized));
  q.outputBias = int32_t(
      std::clamp<long>(std::lround(double(outputBias) * kActivationScale * kOutputWeightScale),
                       -kOutputBiasLimitQuantized, kOutputBiasLimitQuantized));
  return q;
}

double BatchLossAndGradient(const FloatNetwork& net, const std::vector<uint8_t>& records,
                            const uint32_t* indices, int count, const TrainOptions& options,
                            FloatNetwork& gradient) {
  const int hidden = net.hidden;
  std::vector<float> ours(static_cast<size_t>(hidden)), theirs(static_cast<size_t>(hidden));
  std::vector<float> backOurs(static_cast<size_t>(hidden)), backTheirs(static_cast<size_t>(hidden));
  const float* weights = net.outputWeights.data();
  double loss = 0;
  for (int i = 0; i < count; ++i) {
    TrainingSample s;
    if (!SampleOfRecord(records.data() + size_t(indices[i]) * kRecordBytes, s)) continue;
    const double output = Forward(net, s, ours.data(), theirs.data());
    const double predicted = Sigmoid(output * kEvalScale / options.scale);
    const double difference = predicted - Target(s, options);
    loss += difference * difference;
    const float back =
        float(2 * difference * predicted * (1 - predicted) * kEvalScale / options.scale);
    gradient.outputBias += back;
    float* outputGradient = gradient.outputWeights.data();
    for (int h = 0; h < hidden; ++h) {
      const float a = ours[h], b = theirs[h];
      outputGradient[h] += back * std::clamp(a, 0.0f, 1.0f);
      outputGradient[hidden + h] += back * std::clamp(b, 0.0f, 1.0f);
      backOurs[h] = a > 0 && a < 1 ? back * weights[h] : 0.0f;
      backTheirs[h] = b > 0 && b < 1 ? back * weights[hidden + h] : 0.0f;
      gradient.featureBiases[h] += backOurs[h] + backTheirs[h];
    }
    for (int k = 0; k < s.count; ++k) {
      float* rowOurs = gradient.featureWeights.data() + size_t(s.ours[k]) * size_t(hidden);
      float* rowTheirs = gradient.featureWeights.data() + size_t(s.theirs[k]) * size_t(hidden);
      for (int h = 0; h < hidden; ++h) rowOurs[h] += backOurs[h];
      for (int h = 0; h < hidden; ++h) rowTheirs[h] += backTheirs[h];
    }
  }
  return loss;
}

double MeanLoss(const FloatNetwork& net, const std::vector<uint8_t>& records,
                const std::vector<uint32_t>& indices, const TrainOptions& options) {
  if (indices.empty()) return 0;
  std::vector<double> sums(size_t(std::max(options.threads, 1)), 0.0);
  Parallel(indices.size(), options.threads, kParallelMinimum, [&](size_t begin, size_t end, int t) {
    std::vector<float> ours(size_t(net.hidden)), theirs(size_t(net.hidden));
    double sum = 0;
    for (size_t i = begin; i < end; ++i) {
      TrainingSample s;
      if (!SampleOfRecord(records.data() + size_t(indices[i]) * kRecordBytes, s)) continue;
      const double output = Forward(net, s, ours.data(), theirs.data());
      const double difference = Sigmoid(output * kEvalScale / options.scale) - Target(s, options);
      sum += difference * difference;
    }
    sums[size_t(t)] = sum;
  });
  double total = 0;
  for (double s : sums) total += s;
  return total / double(indices.size());
}

void SplitRecords(const std::vector<uint8_t>& records, double validation,
                  std::vector<uint32_t>& train, std::vector<uint32_t>& held) {
  // Whole runs of consecutive records go to one side: a shard keeps each game's positions
  // together, so the held-out positions come from games the training did not see (but for the
  // games cut at a run's ends). Runs of 2048 records, fewer in a small set.
  const size_t count = records.size() / kRecordBytes;
  const size_t run = std::clamp<size_t>(count / 100, 1, 2048);
  const uint64_t threshold = uint64_t(validation * 1000000);
  for (size_t i = 0; i < count; ++i) {
    uint64_t key = uint64_t(i / run) ^ 0x243F6A8885A308D3ull;
    (Mix(key) % 1000000 < threshold ? held : train).push_back(uint32_t(i));
  }
}

std::vector<EpochReport> Train(FloatNetwork& net, const std::vector<uint8_t>& records,
                               const TrainOptions& options) {
  std::vector<uint32_t> train, held;
  SplitRecords(records, options.validation, train, held);
  const int threads = std::max(options.threads, 1);
  std::vector<FloatNetwork> gradients(size_t(threads), ZeroLike(net));
  FloatNetwork first = ZeroLike(net), second = ZeroLike(net);
  std::vector<double> losses(static_cast<size_t>(threads));
  uint64_t state = options.seed ^ 0x5DEECE66Dull;
  int64_t step = 0;
  double bestValidation = 0;
  FloatNetwork best = net;
  std::vector<EpochReport> reports;
  if (options.log)
    fprintf(options.log, "train: %zu positions, %zu held out for validation, %d hidden\n",
            train.size(), held.size(), net.hidden);
  if (options.csv) {
    fprintf(options.csv,
            "epoch,rate,train_loss,validation_loss,validation_result_loss,positions_per_second,"
            "seconds,kept\n");
    fflush(options.csv);
  }
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&start] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  for (int epoch = 1; epoch <= options.epochs; ++epoch) {
    const double rate =
        options.rate * std::pow(options.dropFactor, double((epoch - 1) / options.dropEvery));
    for (size_t i = train.size(); i > 1; --i) std::swap(train[i - 1], train[Mix(state) % i]);
    const double epochStart = elapsed();
    double lastReport = epochStart, epochLoss = 0;
    for (size_t begin = 0; begin < train.size(); begin += size_t(options.batchSize)) {
      const size_t count = std::min(train.size() - begin, size_t(options.batchSize));
      Parallel(count, threads, kParallelMinimum, [&](size_t from, size_t to, int t) {
        FloatNetwork& g = gradients[size_t(t)];
        for (const Part& part : Parts(g)) std::fill(part.values, part.values + part.size, 0.0f);
        losses[size_t(t)] = BatchLossAndGradient(net, records, train.data() + begin + from,
                                                 int(to - from), options, g);
      });
      for (int t = 0; t < threads; ++t) {
        epochLoss += losses[size_t(t)];
        losses[size_t(t)] = 0;
      }
      // Adam on every weight, the parameters split between the threads.
      ++step;
      const double correction1 = 1 - std::pow(kAdamBeta1, double(step));
      const double correction2 = 1 - std::pow(kAdamBeta2, double(step));
      const std::vector<Part> values = Parts(net), m = Parts(first), v = Parts(second);
      std::vector<std::vector<Part>> grads;
      for (FloatNetwork& g : gradients) grads.push_back(Parts(g));
      auto adam = [&](size_t p, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
          double g = 0;
          for (const std::vector<Part>& parts : grads) g += parts[p].values[i];
          g /= double(count);
          m[p].values[i] = float(kAdamBeta1 * m[p].values[i] + (1 - kAdamBeta1) * g);
          v[p].values[i] = float(kAdamBeta2 * v[p].values[i] + (1 - kAdamBeta2) * g * g);
          const double update = rate * (m[p].values[i] / correction1) /
                                (std::sqrt(v[p].values[i] / correction2) + kAdamEpsilon);
          values[p].values[i] = float(
              std::clamp<double>(values[p].values[i] - update, -values[p].limit, values[p].limit));
        }
      };
      // The feature weights (nearly all of them) on every thread, the rest on this one.
      Parallel(values[0].size, threads, kParallelMinimum,
               [&](size_t from, size_t to, int) { adam(0, from, to); });
      for (size_t p = 1; p < values.size(); ++p) adam(p, 0, values[p].size);
      const double now = elapsed();
      if (options.log && now - lastReport >= kProgressSeconds) {
        lastReport = now;
        const double done = double(begin + count);
        fprintf(options.log, "train: epoch %d/%d %.0f%%, loss %.6f, %.0f positions/s\n", epoch,
                options.epochs, 100 * done / double(train.size()), epochLoss / done,
                done / (now - epochStart));
        fflush(options.log);
      }
    }
    const double trainSeconds = elapsed() - epochStart;
    EpochReport r;
    r.epoch = epoch;
    r.rate = rate;
    r.trainLoss = train.empty() ? 0 : epochLoss / double(train.size());
    r.validationLoss = MeanLoss(net, records, held, options);
    TrainOptions resultOnly = options;
    resultOnly.lambda = 1;
    r.validationResultLoss = MeanLoss(net, records, held, resultOnly);
    r.positionsPerSecond = trainSeconds > 0 ? double(train.size()) / trainSeconds : 0;
    r.seconds = elapsed();
    // The net of the lowest validation loss so far is the one kept and written (every epoch's
    // without held-out positions): epochs that only fit the training games better are dropped.
    r.kept = held.empty() || reports.empty() || r.validationLoss < bestValidation;
    if (r.kept) {
      bestValidation = r.validationLoss;
      best = net;
    }
    reports.push_back(r);
    if (options.log) {
      fprintf(options.log,
              "epoch %d: rate %.6f, train loss %.6f, validation loss %.6f (against results "
              "%.6f), %.0f positions/s%s\n",
              epoch, rate, r.trainLoss, r.validationLoss, r.validationResultLoss,
              r.positionsPerSecond, r.kept ? ", kept" : "");
      fflush(options.log);
    }
    if (options.csv) {
      fprintf(options.csv, "%d,%.8f,%.8f,%.8f,%.8f,%.0f,%.1f,%d\n", epoch, rate, r.trainLoss,
              r.validationLoss, r.validationResultLoss, r.positionsPerSecond, r.seconds,
              int(r.kept));
      fflush(options.csv);
    }
    if (!options.outPath.empty() && r.kept) {
      const std::vector<uint8_t> image = net.Quantize().Serialize();
      const std::string part = options.outPath + ".part";
      FILE* f = fopen(part.c_str(), "wb");
      bool written = f && fwrite(image.data(), 1, image.size(), f) == image.size();
      written = f && fclose(f) == 0 && written;
      if (!written || rename(part.c_str(), options.outPath.c_str()) != 0) {
        if (options.log) fprintf(options.log, "train: cannot write %s\n", options.outPath.c_str());
        remove(part.c_str());
      }
    }
  }
  net = best;
  return reports;
}
