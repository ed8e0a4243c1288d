// The histories: the bounded update, the correction history and the clear that follows the
// table's.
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

// The correction of one side and pawn structure moves towards the errors searches report, more
// for deeper searches, never beyond its bound, and leaves the other side and structures alone.
TEST(History, CorrectionFollowsSearchErrorsWithinItsBound) {
  static SearchHistory h;
  const u64 pawns = 0x1234, otherPawns = pawns + 1;
  for (int i = 0; i < 200; i++) h.UpdateCorrection(kWhite, pawns, 20, 30);
  EXPECT_NEAR(h.Correction(kWhite, pawns), 30, 1);
  EXPECT_EQ(h.Correction(kBlack, pawns), 0);
  EXPECT_EQ(h.Correction(kWhite, otherPawns), 0);
  for (int i = 0; i < 200; i++) h.UpdateCorrection(kWhite, pawns, 20, -5000);
  EXPECT_NEAR(h.Correction(kWhite, pawns), -kMaxCorrection, 1);
  EXPECT_GE(h.Correction(kWhite, pawns), -kMaxCorrection);
  for (int i = 0; i < 200; i++) h.UpdateCorrection(kBlack, pawns, 40, 100000);
  EXPECT_NEAR(h.Correction(kBlack, pawns), kMaxCorrection, 1);
  EXPECT_LE(h.Correction(kBlack, pawns), kMaxCorrection);

  h.UpdateCorrection(kWhite, otherPawns, 1, kMaxCorrection);
  const int shallow = h.Correction(kWhite, otherPawns);
  h.Clear();
  EXPECT_EQ(h.Correction(kWhite, pawns), 0);
  EXPECT_EQ(h.Correction(kBlack, pawns), 0);
  h.UpdateCorrection(kWhite, otherPawns, 15, kMaxCorrection);
  EXPECT_GT(h.Correction(kWhite, otherPawns), shallow);
}

}  // namespace
