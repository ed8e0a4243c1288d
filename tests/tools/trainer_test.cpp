// The trainer of the learned evaluation: its gradient against finite differences and against
// torch's autograd, training that lowers the loss, the quantized net against the float one on
// held-out positions, and the command's handling of its data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/position.h"
#include "board/random.h"
#include "eval/nnue.h"
#include "folder_helpers.h"
#include "tools/trainer.h"
#include "tools/training_data.h"
#include "tools_process.h"

namespace {

// Records of positions along random games, labelled by material (White's side): a learnable
// function of the pieces, so training has something to find.
std::vector<uint8_t> WalkRecords(int count, uint64_t seed) {
  static const int kValue[7] = {0, 100, 300, 300, 500, 900, 0};
  std::vector<uint8_t> records;
  SplitMix64 random(seed);
  Position p;
  p.SetFen(kStartFen);
  for (int ply = 0; int(records.size()) < count * kRecordBytes; ++ply) {
    p.GenerateLegal();
    if (p.moveCount == 0 || ply > 120) {
      p.SetFen(kStartFen);
      ply = 0;
      continue;
    }
    p.DoMove(p.moves[random.Next() % uint64_t(p.moveCount)]);
    int material = 0;
    for (int sq = 0; sq < 64; ++sq)
      if (p.mailbox[sq]) material += (p.mailbox[sq] >> 3 ? -1 : 1) * kValue[p.mailbox[sq] & 7];
    const int result = material > 150 ? kResultWin : material < -150 ? kResultLoss : kResultDraw;
    uint8_t record[kRecordBytes];
    if (PackRecord(p, material, result, record))
      records.insert(records.end(), record, record + kRecordBytes);
  }
  return records;
}

TrainOptions SmallOptions() {
  TrainOptions options;
  options.hidden = 16;
  options.lambda = 0.6;
  options.scale = 160;
  options.threads = 1;
  return options;
}

// A net whose hidden sums sit inside the clipped range for most inputs, so the gradient
// is not zero almost everywhere.
FloatNetwork SmallNetwork(uint64_t seed) {
  FloatNetwork net;
  net.Initialize(16, seed);
  return net;
}

TEST(Trainer, GradientMatchesFiniteDifferences) {
  const std::vector<uint8_t> records = WalkRecords(24, 5);
  std::vector<uint32_t> batch;
  for (uint32_t i = 0; i < 24; ++i) batch.push_back(i);
  const TrainOptions options = SmallOptions();
  FloatNetwork net = SmallNetwork(7);
  FloatNetwork gradient = net;
  for (std::vector<float>* part :
       {&gradient.featureWeights, &gradient.featureBiases, &gradient.outputWeights})
    std::fill(part->begin(), part->end(), 0.0f);
  gradient.outputBias = 0;
  BatchLossAndGradient(net, records, batch.data(), 24, options, gradient);

  // Central differences on the weights the batch reaches: every bias and output weight, and
  // the feature weights of the first sample's inputs.
  TrainingSample first;
  ASSERT_TRUE(SampleOfRecord(records.data(), first));
  std::vector<std::pair<float*, float>> checks;
  for (int h = 0; h < 16; ++h) {
    checks.push_back({&net.featureBiases[h], gradient.featureBiases[h]});
    checks.push_back({&net.outputWeights[h], gradient.outputWeights[h]});
    checks.push_back({&net.outputWeights[16 + h], gradient.outputWeights[16 + h]});
    const size_t at = size_t(first.ours[h % first.count]) * 16 + size_t(h);
    checks.push_back({&net.featureWeights[at], gradient.featureWeights[at]});
  }
  checks.push_back({&net.outputBias, gradient.outputBias});
  const double step = 1e-3;
  int compared = 0;
  double largest = 0;
  for (auto& [weight, analytic] : checks) {
    const float kept = *weight;
    FloatNetwork scratch = gradient;  // the gradient the probes write is not read
    *weight = float(kept + step);
    const double up = BatchLossAndGradient(net, records, batch.data(), 24, options, scratch);
    *weight = float(kept - step);
    const double down = BatchLossAndGradient(net, records, batch.data(), 24, options, scratch);
    *weight = kept;
    const double numeric = (up - down) / (2 * step);
    largest = std::max(largest, std::fabs(double(analytic)));
    EXPECT_NEAR(analytic, numeric, 2e-3 + 0.02 * std::fabs(numeric)) << compared;
    ++compared;
  }
  EXPECT_GT(largest, 1e-2);  // the check compared gradients that are not all zero
}

// The interpreter that has torch, or an empty text.
std::string TorchPython() {
  for (const char* python : {"/usr/bin/python3", "python3"}) {
    const std::string command = std::string(python) + " -c 'import torch' >/dev/null 2>&1";
    if (system(command.c_str()) == 0) return python;
  }
  return "";
}

TEST(Trainer, GradientMatchesTorchAutograd) {
  const std::string python = TorchPython();
  if (python.empty()) GTEST_SKIP() << "torch is not installed (Debian: python3-torch)";
  toolstest::TempFolder folder;
  const std::vector<uint8_t> records = WalkRecords(32, 9);
  std::vector<uint32_t> batch;
  for (uint32_t i = 0; i < 32; ++i) batch.push_back(i);
  const TrainOptions options = SmallOptions();
  const FloatNetwork net = SmallNetwork(3);
  FloatNetwork gradient = SmallNetwork(3);
  for (std::vector<float>* part :
       {&gradient.featureWeights, &gradient.featureBiases, &gradient.outputWeights})
    std::fill(part->begin(), part->end(), 0.0f);
  gradient.outputBias = 0;
  const double loss = BatchLossAndGradient(net, records, batch.data(), 32, options, gradient);

  std::ofstream problem("problem.txt");
  problem.precision(9);
  problem << net.hidden << " " << kEvalScale << " " << options.scale << " " << options.lambda
          << "\n";
  for (const std::vector<float>* part :
       {&net.featureWeights, &net.featureBiases, &net.outputWeights}) {
    for (float w : *part) problem << w << " ";
    problem << "\n";
  }
  problem << net.outputBias << "\n";
  for (uint32_t i : batch) {
    TrainingSample s;
    ASSERT_TRUE(SampleOfRecord(records.data() + size_t(i) * kRecordBytes, s));
    problem << s.result << " " << s.score << " " << s.count;
    for (int k = 0; k < s.count; ++k) problem << " " << s.ours[k];
    for (int k = 0; k < s.count; ++k) problem << " " << s.theirs[k];
    problem << "\n";
  }
  problem.close();
  const std::string script = std::string(QUORVIN_SOURCE_DIR) + "/tests/tools/nnue_autograd.py";
  FILE* pipe = popen((python + " '" + script + "' problem.txt").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  ASSERT_EQ(pclose(pipe), 0) << text;
  std::istringstream in(text);
  double torchLoss = 0;
  in >> torchLoss;
  EXPECT_NEAR(loss, torchLoss, 1e-5 * std::fabs(torchLoss) + 1e-7);
  int compared = 0;
  for (const std::vector<float>* part :
       {&gradient.featureWeights, &gradient.featureBiases, &gradient.outputWeights})
    for (float g : *part) {
      double expected = 0;
      ASSERT_TRUE(in >> expected);
      EXPECT_NEAR(g, expected, 1e-5 + 1e-3 * std::fabs(expected)) << compared++;
    }
  double biasGradient = 0;
  ASSERT_TRUE(in >> biasGradient);
  EXPECT_NEAR(gradient.outputBias, biasGradient, 1e-5 + 1e-3 * std::fabs(biasGradient));
}

TEST(Trainer, LowersTheLossAndQuantizesCloseToTheFloatNet) {
  const std::vector<uint8_t> records = WalkRecords(600, 21);
  TrainOptions options = SmallOptions();
  options.epochs = 12;
  options.batchSize = 64;
  options.rate = 0.01;
  options.threads = 2;
  options.validation = 0.2;
  FloatNetwork net;
  net.Initialize(options.hidden, 1);
  const std::vector<EpochReport> reports = Train(net, records, options);
  ASSERT_EQ(reports.size(), 12u);
  EXPECT_LT(reports.back().trainLoss, 0.6 * reports.front().trainLoss);
  EXPECT_LT(reports.back().validationLoss, reports.front().validationLoss);
  // Every weight is inside the bounds the quantized sums are proved for.
  for (float w : net.featureWeights) ASSERT_LE(std::fabs(w), kFeatureWeightLimit);
  for (float w : net.outputWeights) ASSERT_LE(std::fabs(w), kOutputWeightLimit);

  // The quantized net on the held-out positions: within 8 cp of the float net's centipawns
  // (the rounding of at most 33 feature weights, 2H output weights and the final division).
  std::vector<uint32_t> train, held;
  SplitRecords(records, options.validation, train, held);
  ASSERT_GT(held.size(), 50u);
  // The net left is the one of the epoch with the lowest validation loss.
  double lowest = reports.front().validationLoss;
  for (const EpochReport& r : reports) lowest = std::min(lowest, r.validationLoss);
  EXPECT_DOUBLE_EQ(MeanLoss(net, records, held, options), lowest);
  const Network quantized = net.Quantize();
  const std::vector<uint8_t> image = quantized.Serialize();
  Network loaded;
  std::string error;
  ASSERT_TRUE(loaded.Load(image.data(), image.size(), error)) << error;
  for (uint32_t i : held) {
    const uint8_t* record = records.data() + size_t(i) * kRecordBytes;
    UnpackedRecord u;
    ASSERT_TRUE(UnpackRecord(record, u));
    Position p;
    ASSERT_TRUE(p.SetFen(RecordFen(u).c_str()));
    EXPECT_NEAR(EvaluateNetwork(loaded, p), net.Evaluate(record), 8.0) << RecordFen(u);
  }
}

TEST(TrainCommand, WritesTheNetAndCsvAndRejectsADamagedShardNamingIt) {
  toolstest::TempFolder folder;
  std::string error;
  folder.MakeFolder("data");
  ASSERT_TRUE(WriteShard("data/a.bin", WalkRecords(300, 4), error)) << error;
  toolstest::Output s = toolstest::Execute(
      folder.Path(), {"train", "data", "--hidden", "16", "--epochs", "2", "--batch", "64",
                      "--threads", "2", "--out", "net.nnue", "--csv", "loss.csv"});
  ASSERT_EQ(s.state, 0) << s.err;
  EXPECT_NE(s.err.find("epoch 2: rate"), std::string::npos) << s.err;
  const std::vector<std::string> rows = toolstest::Lines(toolstest::Read("loss.csv"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0],
            "epoch,rate,train_loss,validation_loss,validation_result_loss,positions_per_second,"
            "seconds,kept");
  EXPECT_EQ(rows[1].substr(rows[1].size() - 2), ",1");  // the first epoch is always kept
  Network net;
  EXPECT_TRUE(net.LoadFile(folder.Path() + "/net.nnue", error)) << error;
  EXPECT_EQ(net.hidden, 16);

  std::string image = toolstest::Read("data/a.bin");
  image.resize(image.size() - 3);
  std::ofstream("data/b.bin", std::ios::binary) << image;
  s = toolstest::Execute(folder.Path(), {"train", "data", "--hidden", "16", "--epochs", "1"});
  EXPECT_EQ(s.state, 1);
  EXPECT_NE(s.err.find("data/b.bin: truncated"), std::string::npos) << s.err;
  s = toolstest::Execute(folder.Path(), {"train", "data/a.bin", "--hidden", "20"});
  EXPECT_EQ(s.state, 2);
  s = toolstest::Execute(folder.Path(), {"train", "missing.bin"});
  EXPECT_EQ(s.state, 1);
  EXPECT_NE(s.err.find("missing.bin: cannot open"), std::string::npos) << s.err;
}

}  // namespace
