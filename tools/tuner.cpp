// The Texel tuner over the traces: loss, K, Adam in batches on several threads, and the
// weights written back as source.
#include "tools/tuner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "board/position.h"
#include "board/random.h"
#include "eval/terms.h"
#include "tools/dumps.h"
#include "tools/parallel.h"

namespace {

// The derivative of a sigmoid in base 10 carries this factor; the gradient in Tune uses it.
constexpr double kLn10 = 2.302585092994046;

// Maps a scaled score to an expected result: 0 gives 0.5, 1 gives 10/11 or about 0.909, and -1
// gives about 0.091.
double Sigmoid(double x) { return 1 / (1 + std::pow(10.0, -x)); }

// The scale of a king's attack record for attackers attackers, as a fraction.
double AttackScale(int attackers) { return AttackPenalty(128, attackers) / 128.0; }

// Fewer items than this are not worth a thread each.
constexpr size_t kParallelMinimum = 1024;

double Target(const TunePosition& position, double k, double resultWeight) {
  return resultWeight * position.result + (1 - resultWeight) * Sigmoid(k * position.score / 400);
}

int Clamp(long number, int lo, int hi) { return number < lo ? lo : number > hi ? hi : int(number); }

// A data line: datagen's are below 120 bytes.
constexpr size_t kTuneLineSize = 512;

// A number that fills text to its end but for blanks; false for anything else.
bool ReadNumber(const char* text, float& value) {
  char* end = nullptr;
  const double number = strtod(text, &end);
  if (end == text || !std::isfinite(number)) return false;
  while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') ++end;
  if (*end) return false;
  value = float(number);
  return true;
}

// Splits "FEN | score | result" in place: line keeps the FEN. False when the line has not
// that form, a field is no number or the result lies outside 0..1.
bool SplitLine(char* line, float& score, float& result) {
  char* bar = strstr(line, " | ");
  char* last = bar ? strstr(bar + 3, " | ") : nullptr;
  if (!last) return false;
  *bar = 0;
  *last = 0;
  return ReadNumber(bar + 3, score) && ReadNumber(last + 3, result) && result >= 0 && result <= 1;
}

}  // namespace

bool TuneSet::Add(const EvalTrace& trace, float result, float score) {
  if (trace.decided) return false;
  TunePosition position{};
  position.first = uint32_t(entries.size());
  for (int w = 0; w < kWeightCount; ++w)
    for (int half = 0; half < 2; ++half) {
      const int coefficient = trace.coefficient[w][half];
      if (coefficient == 0) continue;
      if (coefficient < -128 || coefficient > 127) {
        entries.resize(position.first);
        return false;
      }
      entries.push_back(TuneEntry{uint16_t(w), uint8_t(half), int8_t(coefficient)});
    }
  position.count = uint16_t(entries.size() - position.first);
  position.phase = int8_t(trace.phase);
  position.scale = int8_t(trace.scale);
  for (int color = 0; color < 2; ++color) {
    position.attackerCount[color] = int8_t(std::min<int>(trace.attackerCount[color], 127));
    for (int k = 0; k < kAttackWeightCount; ++k)
      position.attackerWeights[color][k] = int8_t(trace.attackerWeights[color][k]);
    position.constant[color] = trace.constant[color];
  }
  position.result = result;
  position.score = score;
  positions.push_back(position);
  return true;
}

bool TuneSet::Load(const char* path, uint64_t limit, TuneLoadCounts& counts) {
  FILE* file = fopen(path, "r");
  if (!file) return false;
  counts = TuneLoadCounts();
  char line[kTuneLineSize];
  Position pos;
  EvalTrace trace;
  while ((limit == 0 || positions.size() < limit) && fgets(line, sizeof line, file)) {
    ++counts.lines;
    const size_t length = strlen(line);
    if (length > 0 && line[length - 1] != '\n' && !feof(file)) {
      // Longer than any line datagen writes: the rest of it is dropped with it.
      int letter;
      while ((letter = getc(file)) != EOF && letter != '\n') {
      }
      ++counts.malformed;
      continue;
    }
    float score = 0, result = 0;
    if (!SplitLine(line, score, result)) {
      ++counts.malformed;
      continue;
    }
    if (CheckFen(line).reason) {
      ++counts.badFen;
      continue;
    }
    pos.sideToMove = kWhite;
    pos.SetFen(line);
    if (pos.UnplayableReason()) {
      ++counts.unplayable;
      continue;
    }
    EvaluateTraced(pos, trace);
    if (trace.decided)
      ++counts.decided;
    else if (!Add(trace, result, score))
      ++counts.outOfRange;
  }
  fclose(file);
  return true;
}

double TuneEvaluate(const TuneSet& set, const TunePosition& position, const double* weights) {
  double sum[2] = {double(position.constant[kMg]), double(position.constant[kEg])};
  const TuneEntry* entries = set.entries.data() + position.first;
  for (int i = 0; i < position.count; ++i)
    sum[entries[i].half] += entries[i].count * weights[entries[i].weight];
  for (int c = 0; c < 2; ++c) {
    double attack = 0;
    for (int k = 0; k < kAttackWeightCount; ++k)
      attack += position.attackerWeights[c][k] * weights[kAttackWeightKnight + k];
    sum[kMg] += (c == kWhite ? -1 : 1) * attack * AttackScale(position.attackerCount[c]);
  }
  return ((15 - position.phase) * sum[kMg] + position.phase * sum[kEg]) / 15 * 16 / position.scale;
}

double TuneLoss(const TuneSet& set, const std::vector<double>& weights, double k,
                double resultWeight, int threads) {
  std::vector<double> parts(std::max(threads, 1), 0.0);
  Parallel(
      set.positions.size(), threads, kParallelMinimum, [&](size_t begin, size_t end, int thread) {
        double sum = 0;
        for (size_t i = begin; i < end; ++i) {
          const TunePosition& position = set.positions[i];
          const double difference = Sigmoid(k * TuneEvaluate(set, position, weights.data()) / 400) -
                                    Target(position, k, resultWeight);
          sum += difference * difference;
        }
        parts[thread] = sum;
      });
  double total = 0;
  for (double x : parts) total += x;
  return set.positions.empty() ? 0 : total / double(set.positions.size());
}

double FitK(const TuneSet& set, const std::vector<double>& weights, double resultWeight,
            int threads) {
  // Golden-section search: the loss is unimodal in K over this range.
  double lo = 0.05, hi = 5;
  // With this ratio one inner point of the old interval is also an inner point of the new one, so
  // each step costs a single loss evaluation. The first points are about 1.94 and 3.11, and 40
  // steps shrink the interval from 4.95 to about 2e-8.
  const double ratio = 0.6180339887498949;
  double a = hi - ratio * (hi - lo), b = lo + ratio * (hi - lo);
  double la = TuneLoss(set, weights, a, resultWeight, threads);
  double lb = TuneLoss(set, weights, b, resultWeight, threads);
  for (int i = 0; i < 40; ++i) {
    if (la < lb) {
      // The order matters: hi must take the old b before b takes a.
      hi = b, b = a, lb = la;
      a = hi - ratio * (hi - lo);
      la = TuneLoss(set, weights, a, resultWeight, threads);
    } else {
      lo = a, a = b, la = lb;
      b = lo + ratio * (hi - lo);
      lb = TuneLoss(set, weights, b, resultWeight, threads);
    }
  }
  return (lo + hi) / 2;
}

double Tune(const TuneSet& set, std::vector<double>& weights, const TuneOptions& options) {
  // K comes from the game results alone: against a target that holds the search score, a
  // smaller K always looks better (both sigmoids flatten towards one half).
  const double k = options.k > 0 ? options.k : FitK(set, weights, 1, options.threads);
  const int threads = std::max(options.threads, 1);
  const size_t positionCount = set.positions.size();
  std::vector<uint32_t> order(positionCount);
  for (size_t i = 0; i < positionCount; ++i) order[i] = uint32_t(i);
  std::vector<double> firstMoment(kWeightCount, 0), secondMoment(kWeightCount, 0);
  std::vector<std::vector<double>> gradients(threads, std::vector<double>(kWeightCount));
  const double beta1 = 0.9, beta2 = 0.999, epsilon = 1e-8;
  SplitMix64 random(options.seed);
  int64_t step = 0;
  if (options.log)
    fprintf(options.log, "tune: K %.4f, loss %.7f before\n", k,
            TuneLoss(set, weights, k, options.resultWeight, threads));
  for (int epoch = 1; epoch <= options.epochs; ++epoch) {
    for (size_t i = positionCount; i > 1; --i) std::swap(order[i - 1], order[random.Next() % i]);
    for (size_t start = 0; start < positionCount; start += size_t(options.batchSize)) {
      const size_t end = std::min(positionCount, start + size_t(options.batchSize));
      for (std::vector<double>& gradient : gradients)
        std::fill(gradient.begin(), gradient.end(), 0.0);
      Parallel(end - start, threads, kParallelMinimum, [&](size_t begin, size_t stop, int thread) {
        std::vector<double>& gradient = gradients[thread];
        for (size_t j = start + begin; j < start + stop; ++j) {
          const TunePosition& position = set.positions[order[j]];
          const double predicted = Sigmoid(k * TuneEvaluate(set, position, weights.data()) / 400);
          const double slope = 2 * (predicted - Target(position, k, options.resultWeight)) *
                               predicted * (1 - predicted) * kLn10 * k / 400 * 16 / position.scale /
                               15;
          const double half[2] = {slope * (15 - position.phase), slope * position.phase};
          const TuneEntry* entries = set.entries.data() + position.first;
          for (int i = 0; i < position.count; ++i)
            gradient[entries[i].weight] += half[entries[i].half] * entries[i].count;
          const double onWhite = AttackScale(position.attackerCount[kWhite]);
          const double onBlack = AttackScale(position.attackerCount[kBlack]);
          for (int a = 0; a < kAttackWeightCount; ++a)
            gradient[kAttackWeightKnight + a] +=
                half[kMg] * (position.attackerWeights[kBlack][a] * onBlack -
                             position.attackerWeights[kWhite][a] * onWhite);
        }
      });
      ++step;
      const double scale = 1.0 / double(end - start);
      const double c1 = 1 - std::pow(beta1, double(step)), c2 = 1 - std::pow(beta2, double(step));
      for (int t = 1; t < threads; ++t)
        for (int w = 0; w < kWeightCount; ++w) gradients[0][w] += gradients[t][w];
      std::vector<double>& sum = gradients[0];
      // Mirrored files share one gradient: both entries move alike.
      if (options.fileSymmetry)
        for (int w = kPstWeightBase; w < kWeightCount; ++w)
          if (((w - kPstWeightBase) & 7) < 4) {
            const int mirror = MirroredFileWeight(w);
            sum[w] = sum[mirror] = (sum[w] + sum[mirror]) / 2;
          }
      for (int w = 0; w < kWeightCount; ++w) {
        if (!options.active.empty() && !options.active[w]) continue;
        const double gradient = sum[w] * scale;
        firstMoment[w] = beta1 * firstMoment[w] + (1 - beta1) * gradient;
        secondMoment[w] = beta2 * secondMoment[w] + (1 - beta2) * gradient * gradient;
        if (secondMoment[w] > 0)
          weights[w] -=
              options.rate * (firstMoment[w] / c1) / (std::sqrt(secondMoment[w] / c2) + epsilon);
      }
    }
    if (options.log)
      fprintf(options.log, "tune: epoch %d loss %.7f\n", epoch,
              TuneLoss(set, weights, k, options.resultWeight, threads));
  }
  return k;
}

std::vector<int32_t> RoundWeights(const std::vector<double>& weights) {
  std::vector<int32_t> integers(weights.size());
  for (size_t w = 0; w < weights.size(); ++w) {
    const long rounded = std::lround(weights[w]);
    integers[w] =
        w < size_t(kPstWeightBase) ? Clamp(rounded, -32768, 32767) : Clamp(rounded, -128, 127);
  }
  return integers;
}

bool WriteParamSource(const char* path, const std::vector<int32_t>& weights) {
  FILE* out = fopen(path, "w");
  if (!out) return false;
  WriteParamList(out, weights.data());
  return fclose(out) == 0;
}

bool WritePstSource(const char* path, const std::vector<int32_t>& weights) {
  FILE* out = fopen(path, "w");
  if (!out) return false;
  fputs(
      "// The twelve base piece-square tables (see eval/pst.h). quorvin-tools tune writes this\n"
      "// file.\n"
      "#include \"eval/pst.h\"\n\n"
      "// Rows run from rank 1 up to rank 8, each from file a to file h.\n"
      "// clang-format off\n",
      out);
  for (int t = 0; t < kPstBaseTableCount; ++t) {
    fprintf(out, "const int8_t %s[64] = {\n", kPstBaseTables[t].name);
    for (int rank = 0; rank < 8; ++rank) {
      fputs("   ", out);
      for (int file = 0; file < 8; ++file)
        fprintf(out, " %d,", weights[kPstWeightBase + t * 64 + rank * 8 + file]);
      fprintf(out, "  // rank %d\n", rank + 1);
    }
    fputs("};\n", out);
  }
  fputs("// clang-format on\n", out);
  return fclose(out) == 0;
}
