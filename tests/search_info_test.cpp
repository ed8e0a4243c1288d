// Report lines and the clock poll: PrintInfo's formats and nps, Think's progress lines,
// CheckTime's exemptions, the time after which no iteration starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <string>

#include "fixtures.h"
#include "search/clock.h"
#include "search_helpers.h"

namespace {

class SearchClock : public search::EngineTest {};
class SearchInfo : public search::EngineTest {};

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Prints one report with the clock showing `ms` elapsed; retries when the CPU clock ticks
// between setting the start and reading it.
std::string ReportLine(SearchWorker& worker, int depth, int sel, uint64_t nodes, int64_t ms,
                       int score, const char* pv) {
  for (int attempt = 0; attempt < 50; attempt++) {
    const int64_t now = ClockMs();
    worker.depth = depth;
    worker.selDepth = sel;
    worker.nodes = nodes;
    worker.startTime = now - ms;
    worker.silent = 0;
    CaptureStdout();
    worker.PrintInfo(score, search::LineFromText(fix::kStart, pv));
    std::string s = GetCapturedStdout();
    if (ClockMs() == now) return s;
  }
  return "clock kept moving";
}

TEST_F(SearchInfo, LineFormats) {
  worker.hashTable.Clear();  // hashfull 0
  const struct {
    int depth;
    uint64_t nodes;
    int64_t ms;
    int score;
    const char* pv;
    const char* line;
  } cases[] = {
      {4, 1000, 5, 10, "e2e4 e7e5 ", ""},  // nothing up to depth 4
      {5, 1500, 3, 31, "e2e4 e7e5 ",
       "info depth 5 seldepth 9 score cp 31 nodes 1500 nps 500000 hashfull 0 time 3 pv e2e4 "
       "e7e5\n"},
      // nps from the milliseconds, never whole seconds.
      {5, 3000000, 1500, -12, "e2e4 e7e5 ",
       "info depth 5 seldepth 9 score cp -12 nodes 3000000 nps 2000000 hashfull 0 time 1500 pv "
       "e2e4 e7e5\n"},
      {5, 8987654, 1793, 7, "e2e4 ",
       "info depth 5 seldepth 9 score cp 7 nodes 8987654 nps 5012634 hashfull 0 time 1793 pv "
       "e2e4\n"},
      {6, 700, 0, 29998, "e2e4 e7e5 ",  // elapsed 0 counts as 1 ms
       "info depth 6 seldepth 9 score mate 1 nodes 700 nps 700000 hashfull 0 time 1 pv e2e4 "
       "e7e5\n"},
      {6, 10, 10, 29996, "e2e4 e7e5 ",
       "info depth 6 seldepth 9 score mate 2 nodes 10 nps 1000 hashfull 0 time 10 pv e2e4 "
       "e7e5\n"},
      {6, 10, 10, -29997, "e2e4 e7e5 ",
       "info depth 6 seldepth 9 score mate -1 nodes 10 nps 1000 hashfull 0 time 10 pv e2e4 "
       "e7e5\n"},
      {6, 10, 10, 29949, "e2e4 e7e5 ",
       "info depth 6 seldepth 9 score cp 29949 nodes 10 nps 1000 hashfull 0 time 10 pv e2e4 "
       "e7e5\n"},
      // No move to show: no pv field at all (mated or stalemated root).
      {6, 10, 10, -29999, "",
       "info depth 6 seldepth 9 score mate 0 nodes 10 nps 1000 hashfull 0 time 10\n"},
      {6, 10, 10, 0, "",
       "info depth 6 seldepth 9 score cp 0 nodes 10 nps 1000 hashfull 0 time 10\n"},
      // Counts beyond 32 bits keep their digits.
      {7, 6000000000ull, 3000, 5, "e2e4 e7e5 ",
       "info depth 7 seldepth 9 score cp 5 nodes 6000000000 nps 2000000000 hashfull 0 time 3000 "
       "pv e2e4 e7e5\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReportLine(worker, c.depth, 9, c.nodes, c.ms, c.score, c.pv), c.line) << c.score;
}

// hashfull: the entries of the current search among the first thousand, in permille.
TEST_F(SearchInfo, HashFullCountsTheCurrentSearchOnly) {
  TranspositionTable& t = worker.hashTable;
  t.Resize(4);
  EXPECT_EQ(t.HashFull(), 0);
  t.NewSearch();
  // Keys 1..250 land in buckets 1..250: entry 0 of each of the first 250 buckets but the
  // last, which lies beyond the first thousand entries.
  for (u64 k = 1; k <= 250; k++) t.Store(k, 5, kBoundExact, 0, 0, Move(), kNoEval);
  EXPECT_EQ(t.HashFull(), 249);
  // The table's own buckets beyond the first thousand entries are not counted.
  for (u64 k = 251; k <= 2000; k++) t.Store(k, 5, kBoundExact, 0, 0, Move(), kNoEval);
  EXPECT_EQ(t.HashFull(), 249);
  // The next search's entries count; the earlier ones no more.
  t.NewSearch();
  EXPECT_EQ(t.HashFull(), 0);
  for (u64 k = 1; k <= 50; k++) t.Store(k + 65535 * 2, 5, kBoundExact, 0, 0, Move(), kNoEval);
  EXPECT_EQ(t.HashFull(), 50);
  t.Resize(kDefaultHashMb);
}

TEST_F(SearchInfo, ThinkReportsFromDepthFiveAnnouncesFromDepthSixAndClosesWithAReport) {
  SetUpGame(fix::kStart);
  worker.softLimit = worker.hardLimit = 0;
  worker.depthLimit = 3;
  worker.silent = 0;
  CaptureStdout();
  worker.Think();
  // Depth 3: no report along the way, only the closing one.
  const std::string shortRun = GetCapturedStdout();
  EXPECT_EQ(shortRun.rfind("info depth 3 seldepth ", 0), 0u) << shortRun;
  EXPECT_EQ(std::count(shortRun.begin(), shortRun.end(), '\n'), 1) << shortRun;

  SetUpGame(fix::kStart);
  worker.depthLimit = 6;
  CaptureStdout();
  worker.Think();
  const std::string out = GetCapturedStdout();
  const size_t d5 = out.find("info depth 5 seldepth ");
  const size_t d6 = out.find("info depth 6\n");
  const size_t r6 = out.find("info depth 6 seldepth ");
  EXPECT_EQ(out.find("info depth 4"), std::string::npos);
  EXPECT_EQ(out.find("info depth 5\n"), std::string::npos);
  ASSERT_NE(d5, std::string::npos) << out;
  ASSERT_NE(d6, std::string::npos) << out;
  ASSERT_NE(r6, std::string::npos) << out;
  EXPECT_LT(d5, d6);
  EXPECT_LT(d6, r6);
  EXPECT_EQ(out.find("bestmove"), std::string::npos);  // the search thread prints it
  EXPECT_EQ(out.find("  "), std::string::npos);
  EXPECT_EQ(out.find(" \n"), std::string::npos);
}

// When the main worker stops starting iterations: 60% of the soft limit scaled by the best
// move's stability and a score drop, capped at the hard limit; movetime runs to its limit.
TEST(IterationClock, StartLimitScalesTheSoftLimit) {
  const struct {
    int soft, hard, stable, drop;
    int64_t limit;
  } cases[] = {
      {1000, 4000, 0, 0, 870},  // a new best move: 1.45
      {1000, 4000, -1, 0, 870},
      {1000, 4000, 1, 0, 720},
      {1000, 4000, 2, 0, 600},
      {1000, 4000, 7, 0, 300},  // settled: 0.5
      {1000, 4000, 60, 0, 300},
      {1000, 4000, 2, 50, 840},  // half a pawn lost: 1.4
      {1000, 4000, 2, 100, 1080},
      {1000, 4000, 2, 30000, 1080},  // a mate score lost counts as a pawn
      {1000, 4000, 2, -200, 600},    // a rising score changes nothing
      {1000, 2000, 0, 100, 1200},    // 2610 capped at the hard limit
      {450, 450, 0, 100, 450},       // movetime: to the end
      {450, 450, 7, 0, 450},
      {1073741823, INT_MAX, 0, 100, 1288490188},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IterationStartLimit(c.soft, c.hard, c.stable, c.drop), c.limit)
        << c.soft << " " << c.hard << " " << c.stable << " " << c.drop;
}

TEST_F(SearchClock, PollReadsTheClockOnlyWhenItMay) {
  const struct {
    int hardLimit;
    int infinite;
    uint64_t sincePoll;
    uint64_t nodeLimit;
    int stop;
  } cases[] = {
      {0, 0, 100000, 0, 0},  // no limit
      {1, 1, 100000, 0, 0},  // infinite or ponder
      {1, 0, 300, 0, 0},     // not yet 301 nodes since the last poll
      {1, 0, 301, 0, 1},
      // The node limit holds at every node, whatever the clock and the mode.
      {0, 0, 7, 5007, 1},
      {0, 0, 6, 5007, 0},
      {0, 1, 7, 5007, 1},
      {1000000, 0, 8, 5007, 1},
  };
  for (const auto& c : cases) {
    worker.stop.store(0);
    worker.nodeLimit = c.nodeLimit;
    worker.softLimit = 1;  // past already: the soft limit never stops a search in the tree
    worker.hardLimit = c.hardLimit;
    worker.infinite.store(c.infinite);
    worker.startTime = ClockMs() - 1000;
    worker.pollNodes = 5000;
    worker.nodes = 5000 + c.sincePoll;
    worker.CheckTime();
    EXPECT_EQ(worker.stop.load(), c.stop)
        << c.hardLimit << " " << c.infinite << " " << c.sincePoll << " " << c.nodeLimit;
  }
  worker.nodeLimit = 0;
  // Within the budget the poll only moves pollNodes.
  worker.stop.store(0);
  worker.infinite.store(0);
  worker.softLimit = 1;
  worker.hardLimit = 1000000;
  worker.startTime = ClockMs() - 1000;
  worker.pollNodes = 5000;
  worker.nodes = 5301;
  worker.CheckTime();
  EXPECT_EQ(worker.stop.load(), 0);
  EXPECT_EQ(worker.pollNodes, worker.nodes);
  worker.softLimit = worker.hardLimit = 0;
}

}  // namespace
