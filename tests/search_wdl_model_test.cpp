// The win-draw-loss chances of a score: per mille that sum to 1000, rising with the score,
// symmetric, certain at mates, equal to the model's formula in floating point within rounding,
// and the material count the model reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "board/position.h"
#include "fixtures.h"
#include "search/score.h"
#include "search/wdl_model.h"

namespace {

// Material counts below, inside and above the clamped range.
constexpr int kMaterials[] = {0, 5, 10, 11, 24, 33, 58, 77, 78, 90};

TEST(WdlModel, ChancesArePerMilleAndSumTo1000) {
  const int scores[] = {-kMate + 1,
                        -kMinReportedMate,
                        -kMateThreshold + 1,
                        -kTbWin + 3,
                        -2000,
                        -600,
                        -150,
                        -37,
                        -1,
                        0,
                        1,
                        37,
                        150,
                        600,
                        2000,
                        kTbWin - 3,
                        kMateThreshold - 1,
                        kMinReportedMate,
                        kMate - 1,
                        kInfinite,
                        -kInfinite};
  for (int material : kMaterials)
    for (int score : scores) {
      const WinDrawLoss c = WdlOfScore(score, material);
      EXPECT_GE(c.win, 0) << score << " " << material;
      EXPECT_GE(c.draw, 0) << score << " " << material;
      EXPECT_GE(c.loss, 0) << score << " " << material;
      EXPECT_EQ(c.win + c.draw + c.loss, kWdlTotal) << score << " " << material;
    }
}

// Win never falls and loss never rises as the score grows, and both move over the range;
// the win at a score is the loss at its negation, the draws the same.
TEST(WdlModel, MonotonicAndSymmetric) {
  for (int material : kMaterials) {
    WinDrawLoss previous = WdlOfScore(-3000, material);
    for (int score = -2999; score <= 3000; ++score) {
      const WinDrawLoss c = WdlOfScore(score, material);
      ASSERT_GE(c.win, previous.win) << score << " " << material;
      ASSERT_LE(c.loss, previous.loss) << score << " " << material;
      const WinDrawLoss mirrored = WdlOfScore(-score, material);
      ASSERT_EQ(c.win, mirrored.loss) << score << " " << material;
      ASSERT_EQ(c.draw, mirrored.draw) << score << " " << material;
      previous = c;
    }
    EXPECT_LT(WdlOfScore(-100, material).win, WdlOfScore(100, material).win) << material;
    EXPECT_EQ(WdlOfScore(3000, material).win, kWdlTotal) << material;
  }
}

TEST(WdlModel, MatesAreCertain) {
  const struct {
    int score;
    int win, draw, loss;
  } cases[] = {
      {kMate - 1, 1000, 0, 0},         {kMate - 2, 1000, 0, 0},
      {kMinReportedMate, 1000, 0, 0},  {kMateThreshold, 1000, 0, 0},
      {-kMate + 1, 0, 0, 1000},        {-kMate + 2, 0, 0, 1000},
      {-kMinReportedMate, 0, 0, 1000}, {-kMateThreshold, 0, 0, 1000},
  };
  for (int material : kMaterials)
    for (const auto& c : cases) {
      const WinDrawLoss chances = WdlOfScore(c.score, material);
      EXPECT_EQ(chances.win, c.win) << c.score;
      EXPECT_EQ(chances.draw, c.draw) << c.score;
      EXPECT_EQ(chances.loss, c.loss) << c.score;
    }
}

// The fixed-point chances against the formula of search/wdl_model.h evaluated in doubles from
// the same coefficients: at most one per mille apart.
TEST(WdlModel, FixedPointFollowsTheFormula) {
  auto polynomial = [](const int64_t(&coefficients)[kWdlCoefficients], int material) {
    const int clamped =
        material < kWdlMinMaterial ? kWdlMinMaterial : std::min(material, kWdlMaxMaterial);
    double value = 0;
    for (int i = kWdlCoefficients - 1; i >= 0; --i)
      value = value * clamped / kWdlMaterialScale + coefficients[i] / 1000.0;
    return value;
  };
  for (int material : kMaterials) {
    const double a = polynomial(kWdlOffsetCoefficients, material);
    const double b = polynomial(kWdlSpreadCoefficients, material);
    ASSERT_GT(a, 0) << material;
    ASSERT_GT(b, 0) << material;
    for (int score = -1200; score <= 1200; score += 7) {
      const double win = 1000 / (1 + std::exp((a - score) / b));
      const double loss = 1000 / (1 + std::exp((a + score) / b));
      const WinDrawLoss c = WdlOfScore(score, material);
      EXPECT_NEAR(c.win, win, 1.0) << score << " " << material;
      EXPECT_NEAR(c.loss, loss, 1.0) << score << " " << material;
    }
  }
}

TEST(WdlModel, MaterialCount) {
  const struct {
    const char* fen;
    int material;
  } cases[] = {
      {fix::kStart, 78},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
      {"4k3/pppppppp/8/8/8/8/8/4K3 w - - 0 1", 8},
      {"3qk3/8/8/8/8/8/8/2RNK1B1 b - - 0 1", 20},  // queen against rook and two minors
      {"QQQQk3/8/8/8/8/8/8/4K2Q w - - 0 1", 45},   // promoted queens count as queens
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 20},
  };
  for (const auto& c : cases) {
    Position position;
    ASSERT_TRUE(position.SetFen(c.fen)) << c.fen;
    EXPECT_EQ(WdlMaterial(position), c.material) << c.fen;
  }
}

}  // namespace
