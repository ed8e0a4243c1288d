// The win-draw-loss fit: records counted from their side to move's view, and a fit that finds
// the parameters of a model whose expected results it is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "board/position.h"
#include "tools/training_data.h"
#include "tools/wdl_fit.h"

namespace {

// A record becomes a result at the mover's score and the position's material; scores beyond
// the limit and records that are none are left out.
TEST(WdlFit, CountsRecordsFromTheSideToMove) {
  const struct {
    const char* fen;
    int whiteScore;
    int whiteResult;
    bool counted;
    int material, score, result;  // of the cell that counts it
  } cases[] = {
      {"4k3/8/8/8/8/8/3PP3/R3K3 w - - 0 1", 120, kResultWin, true, 7, 120, kResultWin},
      {"4k3/8/8/8/8/8/3PP3/R3K3 b - - 0 1", 120, kResultWin, true, 7, -120, kResultLoss},
      {"3qk3/8/8/8/8/8/8/4K3 b - - 0 1", -40, kResultDraw, true, 9, 40, kResultDraw},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", -WdlCounts::kScoreLimit - 1, kResultLoss, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    Position position;
    ASSERT_TRUE(position.SetFen(c.fen)) << c.fen;
    uint8_t record[kRecordBytes];
    ASSERT_TRUE(PackRecord(position, c.whiteScore, c.whiteResult, record)) << c.fen;
    WdlCounts counts;
    EXPECT_EQ(counts.AddRecord(record), c.counted) << c.fen;
    const std::vector<WdlCounts::Cell> cells = counts.Cells();
    ASSERT_EQ(cells.size(), c.counted ? 1u : 0u) << c.fen;
    if (!c.counted) continue;
    // Material below the model's range is counted at its minimum.
    EXPECT_EQ(cells[0].material, std::max(c.material, kWdlMinMaterial)) << c.fen;
    EXPECT_EQ(cells[0].score, c.score) << c.fen;
    for (int r = kResultLoss; r <= kResultWin; ++r)
      EXPECT_EQ(cells[0].results[r], r == c.result ? 1u : 0u) << c.fen << " " << r;
  }
  uint8_t broken[kRecordBytes] = {};  // no pieces at all, so no kings
  WdlCounts counts;
  EXPECT_FALSE(counts.AddRecord(broken));
  EXPECT_FALSE(counts.Add(40, 0, 3));
  EXPECT_EQ(counts.Total(), 0u);
}

// Counts in the proportions of a known model (cubics in the material for a and b): the fit
// finds a and b at every material count within a fraction of a centipawn.
TEST(WdlFit, RecoversAKnownModel) {
  WdlModel known;
  const double offset[kWdlCoefficients] = {300, -500, 500, -200};
  const double spread[kWdlCoefficients] = {80, 0, 60, -20};
  for (int i = 0; i < kWdlCoefficients; ++i) {
    known.offset[i] = offset[i];
    known.spread[i] = spread[i];
  }
  constexpr double kGamesPerCell = 1e5;
  WdlCounts counts;
  for (int material = kWdlMinMaterial; material <= kWdlMaxMaterial; material += 4)
    for (int score = -1000; score <= 1000; score += 10) {
      double chances[3];
      known.Chances(material, score, chances);
      for (int r = kResultLoss; r <= kResultWin; ++r)
        counts.Add(material, score, r, uint64_t(std::llround(kGamesPerCell * chances[r])));
    }
  const WdlFitResult fit = FitWdlModel(counts);
  EXPECT_TRUE(fit.converged);
  const std::vector<WdlCounts::Cell> cells = counts.Cells();
  EXPECT_NEAR(fit.logLikelihood, WdlLogLikelihood(fit.model, cells),
              1e-6 * std::fabs(fit.logLikelihood));
  EXPECT_GE(fit.logLikelihood, WdlLogLikelihood(known, cells));
  for (int material = kWdlMinMaterial; material <= kWdlMaxMaterial; ++material) {
    EXPECT_NEAR(fit.model.Offset(material), known.Offset(material), 0.5) << material;
    EXPECT_NEAR(fit.model.Spread(material), known.Spread(material), 0.5) << material;
  }
}

}  // namespace
