// What the search reports, read from its report structs, and the clock poll: the time and speed
// of a report, hashfull, which reports a search hands out and when, CheckTime's exemptions,
// the time after which no iteration starts. The text of the lines is uci/'s (uci_report_*).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>
#include <vector>

#include "fixtures.h"
#include "search/clock.h"
#include "search_helpers.h"

namespace {

class SearchClock : public search::EngineTest {};
class SearchInfo : public search::EngineTest {};

// A report of a root line with the clock showing `ms` elapsed since the search started;
// retries when the clock ticks between setting the start and reading it.
IterationReport ReportAfter(SearchTestAccess& worker, const RootLine& line, uint64_t nodes,
                            int64_t ms) {
  for (int attempt = 0; attempt < 50; attempt++) {
    const int64_t now = ClockMs();
    worker.nodes = nodes;
    worker.startTime = now - ms;
    const IterationReport r = worker.MakeReport(line, 2);
    if (ClockMs() == now) return r;
  }
  ADD_FAILURE() << "clock kept moving";
  return IterationReport();
}

// A report carries its line and the nodes and wall-clock time of the search so far, the speed
// from the milliseconds (never whole seconds), at least one millisecond of time.
TEST_F(SearchInfo, ReportCarriesTheLineWithTheNodesAndTimeSoFar) {
  worker.hashTable.Clear();  // hashfull 0
  const RootLine line = {7, 11, -42, search::LineFromText(fix::kStart, "e2e4 e7e5 g1f3")};
  const struct {
    uint64_t nodes;
    int64_t ms;
    int64_t timeMs;
    uint64_t nps;
  } cases[] = {
      {1500, 3, 3, 500000},
      {3000000, 1500, 1500, 2000000},
      {8987654, 1793, 1793, 5012634},
      {700, 0, 1, 700000},                         // elapsed 0 counts as 1 ms
      {6000000000ull, 3000, 3000, 2000000000ull},  // counts beyond 32 bits
  };
  for (const auto& c : cases) {
    const IterationReport r = ReportAfter(worker, line, c.nodes, c.ms);
    EXPECT_EQ(r.nodes, c.nodes);
    EXPECT_EQ(r.timeMs, c.timeMs) << c.nodes;
    EXPECT_EQ(r.nps, c.nps) << c.nodes;
    EXPECT_EQ(r.hashFull, 0);
    EXPECT_EQ(r.depth, 7);
    EXPECT_EQ(r.selDepth, 11);
    EXPECT_EQ(r.multiPv, 2);
    EXPECT_EQ(r.score, -42);
    EXPECT_EQ(search::LineText(r.pv), "e2e4 e7e5 g1f3");
  }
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

// Which reports a search hands out: a search of one line reports its iterations and the root's
// new best moves from depth 5 on and announces the iterations from depth 6 on; one that ends
// with the report of its last completed iteration does not repeat it; every search closes with
// a report, then the answer. A MultiPV search reports every completed iteration's lines.
TEST_F(SearchInfo, ReportsFromDepthFiveAnnouncementsFromDepthSixAndAClosingReport) {
  const struct {
    int depth;
    int multiPv;
    std::vector<std::string> events;  // empty: checked below
  } cases[] = {
      {3, 1, {"report 3", "bestmove"}},  // no report along the way, only the closing one
      {6, 1, {}},
      {3,
       3,
       {"report 1 multipv 1", "report 1 multipv 2", "report 1 multipv 3", "report 2 multipv 1",
        "report 2 multipv 2", "report 2 multipv 3", "report 3 multipv 1", "report 3 multipv 2",
        "report 3 multipv 3", "bestmove"}},
  };
  for (const auto& c : cases) {
    SetUpGame(fix::kStart);
    engine.SetMultiPv(c.multiPv);
    search::RecordingReporter recorder;
    SearchLimits limits;
    limits.depthLimit = c.depth;
    const SearchResult result = engine.Search(limits, &recorder);
    const std::vector<std::string>& e = recorder.events;
    ASSERT_GE(e.size(), 2u);
    EXPECT_EQ(e.back(), "bestmove");
    EXPECT_EQ(recorder.answer.best.word, result.best.word);
    EXPECT_EQ(recorder.answer.ponder.word, result.ponder.word);
    // The closing report (the best of the closing lines) is of the move played, with the nodes
    // of the whole search.
    const IterationReport& last = recorder.reports[recorder.reports.size() - size_t(c.multiPv)];
    EXPECT_TRUE(SameMove(last.pv.First(), result.best));
    EXPECT_EQ(last.nodes, result.nodes);
    EXPECT_EQ(last.depth, c.depth);
    EXPECT_EQ(last.multiPv, c.multiPv > 1 ? 1 : 0);
    if (!c.events.empty()) {
      EXPECT_EQ(e, c.events) << c.depth << " " << c.multiPv;
      continue;
    }
    for (const std::string& event : e)
      for (const char* early : {"report 1", "report 2", "report 3", "report 4", "start 1",
                                "start 2", "start 3", "start 4", "start 5"})
        EXPECT_NE(event, early);
    const auto at = [&](const std::string& event) {
      return std::find(e.begin(), e.end(), event) - e.begin();
    };
    EXPECT_LT(at("report 5"), at("start 6"));
    EXPECT_LT(at("start 6"), at("report 6"));
    EXPECT_LT(at("report 6"), ptrdiff_t(e.size()));
  }
  engine.SetMultiPv(1);
}

// A search stopped inside an iteration closes with a report of the move it plays, with the
// nodes of the whole search: a node limit stops it exactly there.
TEST_F(SearchInfo, StoppedSearchClosesWithAReportOfTheMovePlayed) {
  for (const char* fen : {fix::kStart, fix::kKiwipete, fix::kPos3}) {
    SetUpGame(fen);
    search::RecordingReporter recorder;
    SearchLimits limits;
    limits.nodeLimit = 20000;
    const SearchResult result = engine.Search(limits, &recorder);
    ASSERT_FALSE(recorder.reports.empty()) << fen;
    const IterationReport& last = recorder.reports.back();
    EXPECT_EQ(last.nodes, 20000u) << fen;
    EXPECT_EQ(result.nodes, 20000u) << fen;
    EXPECT_TRUE(SameMove(last.pv.First(), result.best)) << fen;
    EXPECT_EQ(recorder.events.back(), "bestmove") << fen;
  }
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
    bool firstIterationDone;  // by the main worker
    int hardLimit;
    bool infinite;
    uint64_t sincePoll;
    uint64_t nodeLimit;
    bool stop;
  } cases[] = {
      {true, 0, false, 100000, 0, false},  // no limit
      {true, 1, true, 100000, 0, false},   // infinite or ponder
      {true, 1, false, 300, 0, false},     // not yet 301 nodes since the last poll
      {true, 1, false, 301, 0, true},
      // The node limit holds at every node, whatever the clock and the mode.
      {true, 0, false, 7, 5007, true},
      {true, 0, false, 6, 5007, false},
      {true, 0, true, 7, 5007, true},
      {true, 1000000, false, 8, 5007, true},
      // Neither limit cuts the first iteration short: every search answers with a score.
      {false, 1, false, 100000, 0, false},
      {false, 0, false, 100000, 5007, false},
  };
  for (const auto& c : cases) {
    worker.stop.store(false);
    worker.firstIterationDone.store(c.firstIterationDone);
    worker.limits.nodeLimit = c.nodeLimit;
    worker.limits.softLimit = 1;  // past already: the soft limit never stops a search in the tree
    worker.limits.hardLimit = c.hardLimit;
    worker.infinite.store(c.infinite);
    worker.startTime = ClockMs() - 1000;
    worker.pollNodes = 5000;
    worker.nodes = 5000 + c.sincePoll;
    worker.CheckTime();
    EXPECT_EQ(worker.stop.load(), c.stop) << c.firstIterationDone << " " << c.hardLimit << " "
                                          << c.infinite << " " << c.sincePoll << " " << c.nodeLimit;
  }
  worker.limits.nodeLimit = 0;
  // Within the budget the poll only moves pollNodes.
  worker.stop.store(false);
  worker.firstIterationDone.store(true);
  worker.infinite.store(false);
  worker.limits.softLimit = 1;
  worker.limits.hardLimit = 1000000;
  worker.startTime = ClockMs() - 1000;
  worker.pollNodes = 5000;
  worker.nodes = 5301;
  worker.CheckTime();
  EXPECT_FALSE(worker.stop.load());
  EXPECT_EQ(worker.pollNodes, worker.nodes);
  worker.limits = SearchLimits();
}

}  // namespace
