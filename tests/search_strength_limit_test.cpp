// The playing-strength limit: its budget and spread across the ratings, the choice among root
// lines, and limited searches end to end (budget, threads, a free queen, variety by seed).
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "board/move_text.h"
#include "fixtures.h"
#include "search/score.h"
#include "search/strength_limit.h"
#include "search_helpers.h"

namespace {

TEST(StrengthLimit, BudgetGrowsAndSpreadNarrowsWithTheRating) {
  for (int elo = kMinLimitedElo + 1; elo <= kMaxLimitedElo; elo++) {
    EXPECT_GE(LimitedNodes(elo), LimitedNodes(elo - 1)) << elo;
    EXPECT_LE(LimitedSpread(elo), LimitedSpread(elo - 1)) << elo;
    EXPECT_LE(LimitedLines(elo), LimitedLines(elo - 1)) << elo;
    EXPECT_GE(LimitedLines(elo), 1) << elo;
  }
  // A doubling of the budget within every few hundred points, so that ratings differ.
  for (int elo = kMinLimitedElo; elo + 300 <= kMaxLimitedElo; elo += 100)
    EXPECT_GE(LimitedNodes(elo + 300), 2 * LimitedNodes(elo)) << elo;
  // The bottom weighs the most lines with the widest spread; the top plays its best line.
  EXPECT_EQ(LimitedLines(kMinLimitedElo), kLimitedLines);
  EXPECT_GT(LimitedSpread(kMinLimitedElo), 100);
  EXPECT_EQ(LimitedSpread(kMaxLimitedElo), 0);
  EXPECT_EQ(LimitedLines(kMaxLimitedElo), 1);
  // Ratings outside the range are those of its ends.
  for (int elo : {INT_MIN, 0, kMinLimitedElo - 1}) {
    EXPECT_EQ(LimitedNodes(elo), LimitedNodes(kMinLimitedElo)) << elo;
    EXPECT_EQ(LimitedSpread(elo), LimitedSpread(kMinLimitedElo)) << elo;
  }
  for (int elo : {kMaxLimitedElo + 1, INT_MAX}) {
    EXPECT_EQ(LimitedNodes(elo), LimitedNodes(kMaxLimitedElo)) << elo;
    EXPECT_EQ(LimitedSpread(elo), LimitedSpread(kMaxLimitedElo)) << elo;
  }
}

// A line is played only when it falls short of the best by no more than the spread; within it
// the choice is spread over the lines; the same seed makes the same choices.
TEST(StrengthLimit, ChoiceStaysWithinTheSpreadOfTheBest) {
  const struct {
    std::vector<int> scores;
    int spread;
    std::vector<int> playable;  // the lines that must each be played at least once
  } cases[] = {
      {{35, 30, 20, 10}, 0, {0}},
      {{35, 30, 20, 10}, 100, {0, 1, 2, 3}},
      {{0, 0, 0, 0}, 50, {0, 1, 2, 3}},
      {{120, -800, -820, -900}, 240, {0}},  // the others leave a piece
      {{kMate - 5, 300, 200}, 240, {0}},
      {{-kMate + 4, -kMate + 2}, 240, {0, 1}},  // both lose: the longer defence is not forced
      {{40}, 240, {0}},
  };
  for (const auto& c : cases) {
    const int count = int(c.scores.size());
    std::vector<int> times(size_t(count), 0);
    u64 state = 12345;
    for (int draw = 0; draw < 2000; draw++) {
      const int chosen = ChooseLimitedLine(c.scores.data(), count, c.spread, state);
      ASSERT_GE(chosen, 0);
      ASSERT_LT(chosen, count);
      EXPECT_LE(c.scores[0] - c.scores[size_t(chosen)], c.spread) << chosen;
      times[size_t(chosen)]++;
    }
    for (int line : c.playable) EXPECT_GT(times[size_t(line)], 0) << line << " " << c.spread;
    // The best line is the one played most.
    for (int line = 1; line < count; line++) EXPECT_GE(times[0], times[size_t(line)]) << line;
  }
  const int scores[] = {10, 5, 0, -5};
  u64 first = 99, second = 99;
  for (int draw = 0; draw < 50; draw++)
    EXPECT_EQ(ChooseLimitedLine(scores, 4, 60, first), ChooseLimitedLine(scores, 4, 60, second));
}

class StrengthLimitSearch : public search::EngineTest {
 public:
  Move Limited(const char* fen, int elo, u64 seed, SearchResult* result = nullptr) {
    SetUpGame(fen);
    engine.SetStrengthLimit({true, elo});
    engine.SeedChoices(seed);
    const SearchResult found = engine.Search(SearchLimits());
    engine.SetStrengthLimit(StrengthLimit());
    if (result) *result = found;
    return found.best;
  }
};

// The budget is the rating's whatever the thread count (a limited search has no helpers); a
// smaller go nodes is kept; the first iteration always completes.
TEST_F(StrengthLimitSearch, SearchKeepsTheRatingsBudget) {
  for (int threads : {1, 3}) {
    engine.SetThreads(threads);
    for (int elo : {1500, 1750, 2000}) {
      SearchResult result;
      Limited(fix::kKiwipete, elo, 1, &result);
      EXPECT_EQ(result.nodes, LimitedNodes(elo)) << elo << " " << threads;
      EXPECT_NE(result.best.word, 0u);
    }
    SearchResult lowest;
    Limited(fix::kKiwipete, kMinLimitedElo, 1, &lowest);
    EXPECT_GE(lowest.depth, 1);
  }
  engine.SetThreads(1);
  SetUpGame(fix::kKiwipete);
  engine.SetStrengthLimit({true, 2000});
  SearchLimits limits;
  limits.nodeLimit = 5000;
  EXPECT_EQ(engine.Search(limits).nodes, 5000u);
  engine.SetStrengthLimit(StrengthLimit());
  // Off again: the search is not cut to any budget.
  SetUpGame(fix::kKiwipete);
  limits.nodeLimit = 2 * LimitedNodes(2000);
  EXPECT_EQ(engine.Search(limits).nodes, limits.nodeLimit);
}

// A queen left for nothing is taken at every rating and seed: no line comes close to it. (The
// top ratings, whose budgets take long, weigh one line.)
TEST_F(StrengthLimitSearch, FreeQueenIsTakenAtEveryRating) {
  const char* kFreeQueen = "4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1";  // Rxd5
  for (int elo : {kMinLimitedElo, 1500, 1750, 2000})
    for (u64 seed = 1; seed <= 6; seed++)
      EXPECT_EQ(std::string(MoveText(Limited(kFreeQueen, elo, seed))), "d2d5")
          << elo << " " << seed;
}

// Where several moves are about as good, the seed varies the move; the same seed repeats it.
TEST_F(StrengthLimitSearch, SeedVariesTheMoveAmongCloseOnes) {
  std::set<std::string> moves;
  for (u64 seed = 1; seed <= 16; seed++)
    moves.insert(std::string(MoveText(Limited(fix::kStart, 1500, seed))));
  EXPECT_GE(moves.size(), 2u);
  EXPECT_EQ(std::string(MoveText(Limited(fix::kStart, 1500, 7))),
            std::string(MoveText(Limited(fix::kStart, 1500, 7))));
}

}  // namespace
