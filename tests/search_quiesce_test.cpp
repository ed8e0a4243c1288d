// Quiescence search: stand pat, the path limit, illegal captures, winning captures, stop.
#include <gtest/gtest.h>

#include <string>

#include "eval/evaluate.h"
#include "search_helpers.h"

namespace {

struct Snapshot {
  std::string fen;
  u64 key;
};

// The gains and margins below are the hand-written evaluation's: the tests search with it.
class SearchQuiesce : public search::EngineTest {
 public:
  void SetUp() override { engine.SetUseNnue(false); }
  Position& B() { return worker.searchPosition; }
  Snapshot TakeSnapshot() { return {B().GetFen(), B().GetHash()}; }
};

void ExpectSame(const Snapshot& a, const Snapshot& b) {
  EXPECT_EQ(a.fen, b.fen);
  EXPECT_EQ(a.key, b.key);
}

// Stockfish: White wins the queen with e4xd5 (score about 0 after it); a pinned knight
// cannot take the queen on d4 (White is lost).
const char* const kPawnTakesQueen = "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1";
const char* const kPinnedKnight = "4r1k1/8/8/8/3q4/8/4N3/4K3 w - - 0 1";

TEST_F(SearchQuiesce, StandPatAtOrAboveBetaReturnsTheEvaluation) {
  SetUpSearch(kPawnTakesQueen);
  const Snapshot before = TakeSnapshot();
  const int e = Evaluate(B(), -29000, -28000);
  EXPECT_EQ(worker.Quiesce(-29000, -28000), e);
  EXPECT_EQ(worker.ply, 0);
  EXPECT_EQ(worker.selDepth, 0);  // nothing pushed
  ExpectSame(before, TakeSnapshot());
}

// Each side to move wins material with a capture that nothing answers, also when the
// capturing piece is worth more than its victim.
TEST_F(SearchQuiesce, WinningCaptureIsSearchedAndTheBoardRestored) {
  struct Case {
    const char* fen;
    int gain;  // at least this much above the stand-pat evaluation
  } cases[] = {
      {kPawnTakesQueen, 500},
      // Rook takes a free knight, queen a free pawn: the stand pat already counts the threat
      // on the piece, and the tempo.
      {"4k3/8/8/3n4/8/8/8/3RK3 w - - 0 1", 150},
      {"4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", 25},
      {"3qk3/8/8/8/8/3R4/8/4K3 b - - 0 1", 300},  // queen takes a free rook
  };
  for (const Case& c : cases) {
    SetUpSearch(c.fen);
    const Snapshot before = TakeSnapshot();
    const int e = Evaluate(B(), -29000, 29000);
    const int q = worker.Quiesce(-29000, 29000);
    EXPECT_GT(q, e + c.gain) << c.fen;
    EXPECT_EQ(worker.ply, 0) << c.fen;
    EXPECT_GE(worker.selDepth, 2) << c.fen;
    ExpectSame(before, TakeSnapshot());
  }
}

TEST_F(SearchQuiesce, CaptureLeavingTheKingAttackedIsSkipped) {
  SetUpSearch(kPinnedKnight);
  const Snapshot before = TakeSnapshot();
  const int e = Evaluate(B(), -29000, 29000);
  EXPECT_EQ(worker.Quiesce(-29000, 29000), e);
  ExpectSame(before, TakeSnapshot());
}

TEST_F(SearchQuiesce, PathLimitAndStopReturnTheEvaluationWithoutANode) {
  for (int testCase = 0; testCase < 2; testCase++) {
    SetUpSearch(kPawnTakesQueen);
    if (testCase == 0)
      worker.ply = kMaxPly;
    else
      worker.stop.store(1);
    const int e = Evaluate(B(), -29000, 29000);
    EXPECT_EQ(worker.Quiesce(-29000, 29000), e) << testCase;
    EXPECT_EQ(worker.nodes, 0u) << testCase;
  }
  worker.stop.store(0);
  worker.ply = 0;
}

// Fail-soft below the window too: with no capture to search, a window far above the position
// gets the stand pat back, not alpha.
TEST_F(SearchQuiesce, FailLowReturnsTheStandPatBelowAlpha) {
  SetUpSearch(kPinnedKnight);
  const int e = Evaluate(B(), 5000, 6000);
  EXPECT_LT(e, 5000);
  EXPECT_EQ(worker.Quiesce(5000, 6000), e);
}

}  // namespace
