// The histories: the bounded update and the clear that follows the table's.
#include <gtest/gtest.h>

#include "search/history.h"

namespace {

// Whatever the run of bonuses and maluses, an entry stays within -16384..16384 and moves
// toward the sign of the latest updates.
TEST(History, GravityKeepsEntriesBounded) {
  int16_t h = 0;
  for (int i = 0; i < 200; i++) ApplyHistoryBonus(h, HistoryBonus(30));
  EXPECT_EQ(h, 16384);
  for (int i = 0; i < 200; i++) ApplyHistoryBonus(h, -HistoryBonus(25));
  EXPECT_EQ(h, -16384);
  for (int depth = 1; depth < 40; depth++) {
    ApplyHistoryBonus(h, depth % 3 ? HistoryBonus(depth) : -HistoryBonus(depth));
    EXPECT_LE(h, 16384);
    EXPECT_GE(h, -16384);
  }
  const struct { int depth, bonus; } bonuses[] = {{1, 1}, {3, 9}, {19, 361}, {20, 400}, {64, 400}};
  for (const auto& b : bonuses) EXPECT_EQ(HistoryBonus(b.depth), b.bonus) << b.depth;
}

TEST(History, FollowsClearsOfTheTable) {
  static TranspositionTable t;
  t.Resize(4);
  static SearchHistory h;
  h.FollowClears(t);
  const Move m = u32(12) | u32(28) << 6 | u32(kPawn) << 20;
  h.Update(kWhite, m, &h.continuation[9][36], nullptr, 100);
  EXPECT_GT(h.butterfly[kWhite][12][28], 0);
  EXPECT_GT(h.continuation[9][36][kPawn][28], 0);
  h.FollowClears(t);  // nothing cleared since
  EXPECT_GT(h.butterfly[kWhite][12][28], 0);
  t.Clear();
  h.FollowClears(t);
  EXPECT_EQ(h.butterfly[kWhite][12][28], 0);
  EXPECT_EQ(h.continuation[9][36][kPawn][28], 0);
}

}  // namespace
