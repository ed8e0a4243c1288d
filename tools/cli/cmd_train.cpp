// train DATA... [--out NET] [--hidden N] [--epochs N] ...: fits the learned evaluation to the
// records of binary shards (folders or files) and writes the quantized net (tools/trainer.h).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/nnue.h"
#include "tools/cli/commands.h"
#include "tools/cli/option_arguments.h"
#include "tools/trainer.h"
#include "tools/training_data.h"

namespace {

constexpr uint64_t kMaxTrainingRecords = 0xffffffffull;

// How far the quantized net's centipawns lie from the float net's on the held-out positions,
// and how well the quantized net, the hand-written evaluation and the search score each
// predict the held-out games' results (squared error of sigmoid(cp / scale) against them).
void CompareOnHeldOut(const FloatNetwork& net, const std::vector<uint8_t>& records,
                      const std::vector<uint32_t>& held, double scale) {
  const Network quantized = net.Quantize();
  double sum = 0, largest = 0, netLoss = 0, handLoss = 0, searchLoss = 0;
  size_t count = 0;
  auto squared = [scale](double centipawns, double result) {
    const double difference = 1 / (1 + std::exp(-centipawns / scale)) - result;
    return difference * difference;
  };
  for (uint32_t i : held) {
    const uint8_t* record = records.data() + size_t(i) * kRecordBytes;
    UnpackedRecord u;
    Position p;
    if (!UnpackRecord(record, u) || !p.SetFen(RecordFen(u).c_str())) continue;
    const int ours = EvaluateNetwork(quantized, p);
    const double difference = std::fabs(ours - net.Evaluate(record));
    sum += difference;
    largest = std::max(largest, difference);
    const int sign = u.sideToMove == kWhite ? 1 : -1;
    const double result = u.result / 2.0;
    netLoss += squared(sign * ours, result);
    handLoss += squared(sign * Evaluate(p, -kNnueEvalLimit, kNnueEvalLimit), result);
    searchLoss += squared(u.score, result);
    ++count;
  }
  if (!count) return;
  const double n = double(count);
  fprintf(stderr,
          "train: quantized against float on %zu held-out positions: mean %.2f cp, largest "
          "%.1f cp\n",
          count, sum / n, largest);
  fprintf(stderr,
          "train: against the held-out results: net %.5f, hand-written evaluation %.5f, search "
          "score %.5f\n",
          netLoss / n, handLoss / n, searchLoss / n);
}

}  // namespace

int CmdTrain(int argc, char** argv) {
  int paths = 0;
  while (paths < argc && strncmp(argv[paths], "--", 2) != 0) ++paths;
  if (paths == 0) {
    fprintf(stderr, "quorvin-tools train: usage: train DATA... [--out NET] [--hidden N] ...\n");
    return 2;
  }
  const unsigned cores = std::thread::hardware_concurrency();
  TrainOptions options;
  int64_t hidden = options.hidden, epochs = options.epochs, batch = options.batchSize,
          threads = cores > 1 ? int64_t(cores) - 1 : 1, dropEvery = options.dropEvery,
          seed = int64_t(options.seed), limit = 0;
  double rate = options.rate, drop = options.dropFactor, lambda = options.lambda,
         scale = options.scale, validation = options.validation;
  const char* out = "nnue.nnue";
  const char* csv = nullptr;
  const NamedArgument named[] = {
      {"out", NamedArgument::kText, &out, 0, 0},
      {"csv", NamedArgument::kText, &csv, 0, 0},
      {"hidden", NamedArgument::kInteger, &hidden, kNnueHiddenStep, kNnueMaxHidden},
      {"epochs", NamedArgument::kInteger, &epochs, 1, 100000},
      {"batch", NamedArgument::kInteger, &batch, 1, 1 << 24},
      {"threads", NamedArgument::kInteger, &threads, 1, 256},
      {"rate", NamedArgument::kReal, &rate, 1e-9, 1},
      {"drop", NamedArgument::kReal, &drop, 1e-6, 1},
      {"drop-every", NamedArgument::kInteger, &dropEvery, 1, 100000},
      {"lambda", NamedArgument::kReal, &lambda, 0, 1},
      {"scale", NamedArgument::kReal, &scale, 1, 100000},
      {"validation", NamedArgument::kReal, &validation, 0, 0.5},
      {"seed", NamedArgument::kInteger, &seed, 0, 1e15},
      {"limit", NamedArgument::kInteger, &limit, 0, 4e9},
  };
  if (!ParseNamedArguments("train", argc - paths, argv + paths, named,
                           sizeof named / sizeof *named))
    return 2;
  if (hidden % kNnueHiddenStep != 0) {
    fprintf(stderr, "quorvin-tools train: --hidden must be a multiple of %d\n",
            int(kNnueHiddenStep));
    return 2;
  }

  std::vector<uint8_t> records;
  size_t shards = 0;
  for (int i = 0; i < paths; ++i)
    for (const std::string& path : ShardPaths(argv[i])) {
      std::string error;
      if (!ReadShard(path, records, error)) {
        fprintf(stderr, "quorvin-tools train: %s\n", error.c_str());
        return 1;
      }
      ++shards;
      if (limit && records.size() >= size_t(limit) * kRecordBytes) break;
    }
  if (limit && records.size() > size_t(limit) * kRecordBytes)
    records.resize(size_t(limit) * kRecordBytes);
  // The trainer counts records in 32 bits: at most that many are kept (only a 64-bit build can
  // hold more).
  const uint64_t recordCount = records.size() / kRecordBytes;
  if (recordCount > kMaxTrainingRecords)
    records.resize(records.size() - size_t(recordCount - kMaxTrainingRecords) * kRecordBytes);
  if (records.empty()) {
    fprintf(stderr, "quorvin-tools train: no records in the data given\n");
    return 1;
  }
  fprintf(stderr, "train: %zu records from %zu shards\n", records.size() / kRecordBytes, shards);

  options.hidden = int(hidden);
  options.epochs = int(epochs);
  options.batchSize = int(batch);
  options.threads = int(threads);
  options.rate = rate;
  options.dropFactor = drop;
  options.dropEvery = int(dropEvery);
  options.lambda = lambda;
  options.scale = scale;
  options.validation = validation;
  options.seed = uint64_t(seed);
  options.log = stderr;
  options.outPath = out;
  FILE* csvFile = nullptr;
  if (csv && !(csvFile = fopen(csv, "w"))) {
    fprintf(stderr, "quorvin-tools train: cannot open %s\n", csv);
    return 1;
  }
  options.csv = csvFile;
  FloatNetwork net;
  net.Initialize(options.hidden, options.seed);
  Train(net, records, options);
  if (csvFile) fclose(csvFile);
  std::vector<uint32_t> train, held;
  SplitRecords(records, options.validation, train, held);
  CompareOnHeldOut(net, records, held, options.scale);
  std::string error;
  Network check;
  if (!check.LoadFile(out, error)) {
    fprintf(stderr, "quorvin-tools train: %s\n", error.c_str());
    return 1;
  }
  fprintf(stderr, "train: wrote %s\n", out);
  return 0;
}
