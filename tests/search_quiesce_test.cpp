// Quiescence search: stand pat, the path limit, illegal captures, winning captures, stop.
#include <gtest/gtest.h>

#include <string>

#include "search_helpers.h"

namespace {

using search::SetUpSearch;

Position& B() { return gSearch.searchPosition; }

struct Snapshot {
  std::string fen;
  u64 key;
};
Snapshot TakeSnapshot() { return {B().GetFen(), B().GetHash()}; }
void ExpectSame(const Snapshot& a, const Snapshot& b) {
  EXPECT_EQ(a.fen, b.fen);
  EXPECT_EQ(a.key, b.key);
}

// Stockfish: White wins the queen with e4xd5 (score about 0 after it); a pinned knight
// cannot take the queen on d4 (White is lost).
const char* const kPawnTakesQueen = "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1";
const char* const kPinnedKnight = "4r1k1/8/8/8/3q4/8/4N3/4K3 w - - 0 1";

TEST(SearchQuiesce, StandPatAtOrAboveBetaReturnsTheEvaluation) {
  SetUpSearch(kPawnTakesQueen);
  const Snapshot before = TakeSnapshot();
  const int e = B().Evaluate(-29000, -28000);
  EXPECT_EQ(gSearch.Quiesce(-29000, -28000), e);
  EXPECT_EQ(gSearch.ply, 0);
  EXPECT_EQ(gSearch.selDepth, 0);  // nothing pushed
  ExpectSame(before, TakeSnapshot());
}

TEST(SearchQuiesce, WinningCaptureIsSearchedAndTheBoardRestored) {
  SetUpSearch(kPawnTakesQueen);
  const Snapshot before = TakeSnapshot();
  const int e = B().Evaluate(-29000, 29000);
  const int q = gSearch.Quiesce(-29000, 29000);
  EXPECT_GT(q, e + 500);  // the queen is won
  EXPECT_EQ(gSearch.ply, 0);
  EXPECT_GE(gSearch.selDepth, 2);
  ExpectSame(before, TakeSnapshot());
}

TEST(SearchQuiesce, CaptureLeavingTheKingAttackedIsSkipped) {
  SetUpSearch(kPinnedKnight);
  const Snapshot before = TakeSnapshot();
  const int e = B().Evaluate(-29000, 29000);
  EXPECT_EQ(gSearch.Quiesce(-29000, 29000), e);
  ExpectSame(before, TakeSnapshot());
}

TEST(SearchQuiesce, PathLimitAndStopReturnTheEvaluationWithoutANode) {
  for (int testCase = 0; testCase < 2; testCase++) {
    SetUpSearch(kPawnTakesQueen);
    if (testCase == 0)
      gSearch.ply = 64;
    else
      gSearch.stop.store(1);
    const int e = B().Evaluate(-29000, 29000);
    EXPECT_EQ(gSearch.Quiesce(-29000, 29000), e) << testCase;
    EXPECT_EQ(gSearch.nodes, 0u) << testCase;
  }
  gSearch.stop.store(0);
  gSearch.ply = 0;
}

TEST(SearchQuiesce, LowerBoundAboveEverythingIsKept) {
  SetUpSearch(kPinnedKnight);
  EXPECT_EQ(gSearch.Quiesce(5000, 6000), 5000);  // fail-soft only upwards
}

}  // namespace
