// The tuner: its reading of a trace agrees with the evaluation, K comes back from labels made
// with a known K, a parameter moved far comes back to the value its labels were made with, the
// weights it writes keep each table's range, and the files it writes with weights nothing moved
// are the engine's own sources (the parameter list and the piece-square tables).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/position.h"
#include "eval_helpers.h"
#include "eval_positions.h"
#include "folder_helpers.h"
#include "param_list_text.h"
#include "tools/tuner.h"
#include "tools_process.h"

namespace {

std::vector<int32_t> CurrentIntegerWeights() {
  std::vector<int32_t> w(kWeightCount);
  CurrentWeights(w.data());
  return w;
}

// The evaluation test set with labels from the current evaluation: results
// sigmoid(k * eval / 400), scores the evaluation itself (both from White's side).
TuneSet LabelledSet(double k, std::vector<int>* whiteEvals = nullptr) {
  TuneSet set;
  Position d;
  EvalTrace trace;
  for (const std::string& fen : evaltest::AllPositions()) {
    evaltest::Read(d, fen);
    const int v = EvaluateTraced(d, trace);
    const int white = d.sideToMove == kWhite ? v : -v;
    const double result = 1 / (1 + std::pow(10.0, -k * white / 400));
    if (set.Add(trace, float(result), float(white)) && whiteEvals) whiteEvals->push_back(white);
  }
  return set;
}

std::vector<double> Real(const std::vector<int32_t>& w) { return {w.begin(), w.end()}; }

TEST(Tuner, ReadsTheTracesAsTheEvaluation) {
  std::vector<int> evals;
  const TuneSet set = LabelledSet(1, &evals);
  ASSERT_GT(set.positions.size(), 2000u);
  ASSERT_EQ(evals.size(), set.positions.size());
  const std::vector<double> weights = Real(CurrentIntegerWeights());
  // Only the evaluation's integer divisions (phase blend, scaling, attack scale) differ.
  for (size_t i = 0; i < evals.size(); ++i)
    EXPECT_NEAR(TuneEvaluate(set, set.positions[i], weights.data()), evals[i], 3.0) << i;
}

TEST(Tuner, FitsTheKOfItsLabels) {
  const std::vector<double> weights = Real(CurrentIntegerWeights());
  for (double k : {0.8, 1.6}) EXPECT_NEAR(FitK(LabelledSet(k), weights, 1, 2), k, 0.05) << k;
}

TEST(Tuner, BringsAMovedParameterBack) {
  const TuneSet set = LabelledSet(1);
  const std::vector<int32_t> original = CurrentIntegerWeights();
  std::vector<double> weights = Real(original);
  weights[kKnightMg] += 150;
  // The moved parameter and other material values move; no other weight can stand in for
  // these (a piece-square table or mobility table as a whole could).
  const int active[] = {kKnightMg, kBishopMg, kRookMg, kQueenMg, kPawnEg, kRookEg};
  TuneOptions options;
  options.k = 1;
  options.epochs = 400;
  options.batchSize = int(set.positions.size());
  options.threads = 2;
  options.rate = 5;
  options.active.assign(kWeightCount, false);
  for (int w : active) options.active[w] = true;
  const double before = TuneLoss(set, weights, 1, 1, 2);
  Tune(set, weights, options);
  EXPECT_LT(TuneLoss(set, weights, 1, 1, 2), before / 100);
  for (int w : active) EXPECT_NEAR(weights[w], original[w], 3.0) << kParams[w].name;
  for (int w = 0; w < kWeightCount; ++w)
    if (!options.active[w]) {
      EXPECT_EQ(weights[w], original[w]) << w;
    }
}

TEST(Tuner, FileSymmetryMovesMirroredEntriesAlike) {
  struct Case {
    int weight, mirror;
  } const cases[] = {
      {PstWeight(kPawn, kMg, 8), PstWeight(kPawn, kMg, 15)},       // a2, h2
      {PstWeight(kKnight, kEg, 27), PstWeight(kKnight, kEg, 28)},  // d4, e4
      {PstWeight(kKing, kEg, 62), PstWeight(kKing, kEg, 57)},      // g8, b8: the last table
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MirroredFileWeight(c.weight), c.mirror);
    EXPECT_EQ(MirroredFileWeight(c.mirror), c.weight);
  }
  const TuneSet set = LabelledSet(1);
  const std::vector<int32_t> original = CurrentIntegerWeights();
  std::vector<double> weights = Real(original);
  weights[kKnightMg] += 150;
  TuneOptions options;
  options.k = 1;
  options.epochs = 2;
  options.batchSize = 512;
  options.threads = 2;
  options.fileSymmetry = true;
  Tune(set, weights, options);
  int moved = 0;
  for (int w = kPstWeightBase; w < kWeightCount; ++w) {
    const int mirror = MirroredFileWeight(w);
    ASSERT_LT(mirror, kWeightCount);
    EXPECT_NEAR(weights[w] - original[w], weights[mirror] - original[mirror], 1e-9) << w;
    moved += weights[w] != original[w];
  }
  EXPECT_GT(moved, 100);
}

TEST(Tuner, RoundsWithinEachTablesRange) {
  std::vector<double> weights(kWeightCount, 0.0);
  weights[kKnightMg] = 401.5;
  weights[kPawnEg] = -7.4;
  weights[kQueenMg] = 40000;
  weights[PstWeight(kKnight, kMg, 0)] = -131;
  weights[PstWeight(kKing, kEg, 63)] = 127.6;
  const std::vector<int32_t> r = RoundWeights(weights);
  EXPECT_EQ(r[kKnightMg], 402);
  EXPECT_EQ(r[kPawnEg], -7);
  EXPECT_EQ(r[kQueenMg], 32767);
  EXPECT_EQ(r[PstWeight(kKnight, kMg, 0)], -128);
  EXPECT_EQ(r[PstWeight(kKing, kEg, 63)], 127);
}

// Untuned, the written list is eval/param_list.h entry for entry (each parameter once, in
// order, with its value in use); a tuned weight changes its own line only.
TEST(Tuner, WritesTheParameterListWithItsWeights) {
  toolstest::TempFolder folder;
  std::vector<int32_t> weights = CurrentIntegerWeights();
  ASSERT_TRUE(WriteParamSource("param_list.h", weights));
  std::vector<std::string> expected = toolstest::ParamListLines();
  ASSERT_EQ(expected.size(), size_t(kParamCount));
  EXPECT_EQ(toolstest::ParamListEntries(toolstest::Read("param_list.h")), expected);

  const int tuned[] = {kPawnMg, kKnightMobility3Eg, kParamCount - 1};
  for (int w : tuned) {
    weights[w] = -1000 - w;
    expected[size_t(w)] =
        "EVAL_PARAM(" + std::string(kParams[w].name) + ", " + std::to_string(weights[w]) + ")";
  }
  ASSERT_TRUE(WriteParamSource("param_list.h", weights));
  EXPECT_EQ(toolstest::ParamListEntries(toolstest::Read("param_list.h")), expected);
  EXPECT_FALSE(WriteParamSource("no/such/folder/param_list.h", weights));
}

// The files the tuner writes replace eval/param_list.h and eval/pst_tables.cpp. Written with the
// weights the engine runs on, they are those files byte for byte: the writers' order of weights
// and tables is the engine's, and a tuning run that moves nothing changes nothing. Both through
// the writers and through quorvin-tools tune with every weight left as it is.
TEST(Tuner, WritesTheEngineSourcesBackWhenNothingMoved) {
  toolstest::TempFolder folder;
  const std::vector<int32_t> current = RoundWeights(Real(CurrentIntegerWeights()));
  ASSERT_TRUE(WriteParamSource("param_list.h", current));
  ASSERT_TRUE(WritePstSource("pst_tables.cpp", current));

  folder.MakeFolder("tuned");
  FILE* data = fopen("data.txt", "w");
  ASSERT_NE(data, nullptr);
  fputs("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1 | 30 | 0.5\n", data);
  fclose(data);
  const toolstest::Output tune = toolstest::Execute(
      folder.Path(),
      {"tune", "data.txt", "--epochs", "2", "--min-positions", "1000000", "--out", "tuned"});
  ASSERT_EQ(tune.state, 0) << tune.err;

  for (const std::string name : {"param_list.h", "pst_tables.cpp"}) {
    const std::string source = toolstest::Read(std::string(QUORVIN_SOURCE_DIR) + "/eval/" + name);
    ASSERT_FALSE(source.empty()) << "eval/" << name << " not found";
    EXPECT_EQ(toolstest::Read(name), source) << name << " from the writer";
    EXPECT_EQ(toolstest::Read("tuned/" + name), source) << name << " from quorvin-tools tune";
  }
}

}  // namespace
