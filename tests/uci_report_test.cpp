// What a search tells its controller, through the binary: the report line's fields and
// order, the closing report before every bestmove, go nodes, the wall clock on a CPU shared
// with a busy loop, a held result that costs no CPU, and `quorvin bench`.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine_process.h"
#include "fixtures.h"
#include "report_line.h"
#include "search/bench.h"
#include "search/engine.h"
#include "search/search_worker.h"

namespace {

int Ms(int ms) { return EngineProcess::Scale(ms); }

using reporttest::IsProgressLine;

// One report of a single-line search: pv last, single spaces, no trailing space; no pv field
// for an empty one.
using PrintReport = reporttest::ReportLine;

bool Read(const std::string& l, PrintReport* r) {
  return reporttest::ReadReportLine(l, r) && r->multipv == 0;
}

class Reports : public ::testing::Test {
 protected:
  void SetUp() override {
    if (threads != 1) e.Send("setoption name Threads value " + std::to_string(threads));
  }
  void TearDown() override {
    EXPECT_EQ(e.Stderr().find("Sanitizer"), std::string::npos) << e.Stderr();
  }
  // Runs one search to its bestmove; checks every info line's form and that the line just
  // before the bestmove is a report; returns that report and the bestmove line.
  PrintReport Search(const std::string& position, const std::string& go, std::string* bestmove) {
    std::vector<std::string> seen;
    e.Send(position);
    e.Send(go);
    EXPECT_TRUE(e.WaitFor("bestmove", Ms(20000), &seen)) << go;
    PrintReport final;
    if (seen.size() < 2) {
      ADD_FAILURE() << go << ": no report before the bestmove";
      return final;
    }
    *bestmove = seen.back();
    for (size_t i = 0; i + 1 < seen.size(); i++) {
      const std::string& l = seen[i];
      PrintReport r;
      EXPECT_TRUE(l.rfind("info string ", 0) == 0 || IsProgressLine(l) || Read(l, &r))
          << go << ": " << l;
      if (Read(l, &r)) {
        EXPECT_EQ(r.nps, r.nodes * 1000 / (r.time > 0 ? r.time : 1)) << l;
        EXPECT_LE(r.hashfull, 1000) << l;
      }
    }
    EXPECT_TRUE(Read(seen[seen.size() - 2], &final)) << go << ": " << seen[seen.size() - 2];
    return final;
  }
  int threads = 1;
  EngineProcess e;
};

// The cases that hold with any number of search threads run with one and with four.
class ReportsPerThreadCount : public Reports, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    threads = GetParam();
    Reports::SetUp();
  }
};

TEST_P(ReportsPerThreadCount, EverySearchEndsWithAReport) {
  const std::string fen = "position fen ";
  const struct {
    std::string position;
    const char* go;
    int depth;          // of the closing report; 0 = not checked
    const char* score;  // "" = not checked
    bool pv;
    const char* best;  // "" = not checked
  } cases[] = {
      {"position startpos", "go depth 1", 1, "", true, ""},
      {"position startpos", "go depth 2", 2, "", true, ""},
      {"position startpos", "go depth 3", 3, "", true, ""},
      {"position startpos", "go depth 4", 4, "", true, ""},
      {"position startpos", "go depth 7", 7, "", true, ""},
      {"position startpos moves e2e4", "go movetime 300", 0, "", true, ""},
      {"position startpos", "go wtime 3000 btime 3000", 0, "", true, ""},
      {"position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "go depth 3", 3, "mate 1", true, "a1a8"},
      {"position startpos", "go mate 2", 3, "", true, ""},
      {fen + fix::kMateInTwo, "go mate 5", 9, "mate 2", true, "g3g6"},
      {fen + fix::kCheckmated, "go depth 5", 0, "mate 0", false, "0000"},
      {fen + fix::kStalemate, "go movetime 100", 0, "cp 0", false, "0000"},
  };
  for (const auto& c : cases) {
    std::string best;
    const PrintReport r = Search(c.position, c.go, &best);
    if (c.depth) {
      EXPECT_EQ(r.depth, c.depth) << c.go;
    }
    if (c.score[0]) {
      EXPECT_EQ(r.score, c.score) << c.position << " " << c.go;
    }
    EXPECT_EQ(!r.pv.empty(), c.pv) << c.position << " " << c.go;
    if (c.best[0]) {
      EXPECT_EQ(best.substr(0, 9 + strlen(c.best)), std::string("bestmove ") + c.best);
    }
    if (c.pv) {  // the report is of the move played
      EXPECT_EQ(best.substr(9, r.pv.find(' ')), r.pv.substr(0, r.pv.find(' '))) << best;
    }
  }
}

// UCI_ShowWDL puts the chances after the score of every report while it is on, and only then:
// three numbers that sum to 1000, a mate's all on one side.
TEST_P(ReportsPerThreadCount, ShowWdlAddsTheChancesToEveryReport) {
  const struct {
    const char* setting;  // "" leaves the option as it stands
    std::string position;
    bool shown;
    int win;  // of the closing report; -1 = not checked
  } cases[] = {
      {"", "position startpos", false, -1},
      {"setoption name UCI_ShowWDL value true", "position startpos", true, -1},
      {"", "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", true, 1000},
      {"", "position fen 6k1/5ppp/8/8/8/8/8/R5K1 b - - 0 1", true, -1},
      {"", std::string("position fen ") + fix::kCheckmated, true, 0},
      {"setoption name UCI_ShowWDL value false", "position startpos", false, -1},
  };
  for (const auto& c : cases) {
    if (c.setting[0]) e.Send(c.setting);
    std::vector<std::string> seen;
    e.Send(c.position);
    e.Send("go depth 6");
    ASSERT_TRUE(e.WaitFor("bestmove", Ms(20000), &seen)) << c.position;
    PrintReport last;
    for (const std::string& l : seen) {
      PrintReport r;
      if (!reporttest::ReadReportLine(l, &r)) continue;
      EXPECT_EQ(r.hasWdl, c.shown) << l;
      if (r.hasWdl) {
        EXPECT_EQ(r.wdl[0] + r.wdl[1] + r.wdl[2], 1000) << l;
      }
      last = r;
    }
    ASSERT_GT(last.depth, 0) << c.position;
    if (c.win >= 0) {
      EXPECT_EQ(last.wdl[0], c.win) << c.position;
      EXPECT_EQ(last.wdl[1], 0) << c.position;
    }
  }
}

TEST_P(ReportsPerThreadCount, HashfullCountsTheTableInUse) {
  std::string best;
  const PrintReport shortRun = Search("ucinewgame\nposition startpos", "go depth 1", &best);
  EXPECT_EQ(shortRun.hashfull, 0);
  const PrintReport longRun = Search("position startpos", "go movetime 500", &best);
  EXPECT_GT(longRun.hashfull, 0);
}

// The node limit is exact and, from a cleared table, gives the same search every time.
TEST_F(Reports, GoNodesStopsAtTheLimitAndRepeats) {
  for (const char* fen : {fix::kStart, fix::kKiwipete}) {
    std::vector<std::string> outcomes;
    for (int repeat = 0; repeat < 3; repeat++) {
      std::string best;
      const PrintReport r =
          Search(std::string("ucinewgame\nposition fen ") + fen, "go nodes 20000", &best);
      EXPECT_EQ(r.nodes, 20000u) << fen;
      outcomes.push_back(best + " / " + std::to_string(r.depth) + " " + r.score + " " + r.pv);
    }
    EXPECT_EQ(outcomes[0], outcomes[1]) << fen;
    EXPECT_EQ(outcomes[0], outcomes[2]) << fen;
  }
  // A limit below the first iteration's size still answers with a legal move.
  e.Send("position startpos\ngo nodes 1");
  std::vector<std::string> seen;
  ASSERT_TRUE(e.WaitFor("bestmove", Ms(5000), &seen));
  EXPECT_NE(seen.back(), "bestmove 0000");
}

// With several threads the limit counts the nodes of all of them: the search stops once their
// sum reaches it (the others may pass it by the few nodes before they see the stop), and
// reports that sum. One thread stops at the limit exactly (above).
TEST_P(ReportsPerThreadCount, GoNodesCountsEveryThread) {
  for (const unsigned limit : {30000u, 300000u}) {
    std::string best;
    const PrintReport r =
        Search("ucinewgame\nposition startpos", "go nodes " + std::to_string(limit), &best);
    // A node handed over to the quiescence search is counted there, and a quiescence node
    // that meets the stop counts nothing: each other thread may end one node short.
    EXPECT_GE(r.nodes, limit - unsigned(threads - 1));
    EXPECT_LE(r.nodes, limit + 64u * unsigned(threads - 1));
    EXPECT_NE(best, "bestmove 0000");
  }
}

// CPU time of a process in milliseconds, from /proc; -1 when it cannot be read.
long long CpuMs(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  char buf[1024];
  const size_t n = fread(buf, 1, sizeof buf - 1, f);
  fclose(f);
  buf[n] = 0;
  const char* p = strrchr(buf, ')');  // the command name may hold spaces
  if (!p) return -1;
  unsigned long utime = 0, stime = 0;
  // Fields after the name: state(3) ... utime(14) stime(15).
  if (sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
    return -1;
  return (long long)(utime + stime) * 1000 / sysconf(_SC_CLK_TCK);
}

TEST_P(ReportsPerThreadCount, AHeldResultWaitsWithoutBurningACore) {
  for (const char* go : {"go infinite depth 3", "go ponder depth 3 wtime 1000 btime 1000"}) {
    e.Send("position startpos");
    e.Send(go);
    e.Send("isready");
    ASSERT_TRUE(e.WaitFor("readyok", Ms(5000)));
    // Depth 3 is over in a few milliseconds; from then on the search thread only waits.
    usleep(200 * 1000);
    const long long before = CpuMs(e.pid());
    if (before < 0) GTEST_SKIP() << "no /proc to read the engine's CPU time from";
    usleep(500 * 1000);
    const long long after = CpuMs(e.pid());
    EXPECT_LT(after - before, 100) << go << ": CPU ms used while holding the result";
    e.Send("stop");
    EXPECT_TRUE(e.WaitFor("bestmove", Ms(5000))) << go;
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, ReportsPerThreadCount, ::testing::Values(1, 4),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return "T" + std::to_string(i.param);
                         });

// A busy loop bound to one CPU, as long as the object lives.
class BusyLoop {
 public:
  explicit BusyLoop(int cpu) {
    pid_ = fork();
    if (pid_ == 0) {
      cpu_set_t s;
      CPU_ZERO(&s);
      CPU_SET(cpu, &s);
      sched_setaffinity(0, sizeof s, &s);
      for (volatile unsigned long i = 0;; i = i + 1) {
      }
    }
  }
  ~BusyLoop() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  pid_t pid_;
};

// The highest-numbered CPU this process may run on; -1 when that cannot be found out.
int LastAllowedCpu() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
  for (int i = CPU_SETSIZE - 1; i >= 0; i--)
    if (CPU_ISSET(i, &allowed)) return i;
  return -1;
}

// Sets up the start position, then answers the wall-clock milliseconds from sending `go` to
// its bestmove line; -1 when none came within 10 s.
long long MsToBestmove(EngineProcess& e, const std::string& go) {
  e.Send("position startpos");
  e.Send("isready");
  if (!e.WaitFor("readyok", 10000)) return -1;
  const auto t0 = std::chrono::steady_clock::now();
  e.Send(go);
  if (!e.WaitFor("bestmove", 10000)) return -1;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               t0)
      .count();
}

// The engine keeps its time in wall-clock milliseconds, as the controller does: on a CPU it
// shares with a busy loop, it gets about half the CPU and must still answer in time.
TEST(WallClock, AnswersInTimeOnACpuSharedWithABusyLoop) {
  if (getenv("QUORVIN_RUNNER") && *getenv("QUORVIN_RUNNER"))
    GTEST_SKIP() << "under an emulator the engine's timing is not the machine's";
  const int cpu = LastAllowedCpu();
  if (cpu < 0) GTEST_SKIP() << "sched_getaffinity failed";

  BusyLoop busyLoop(cpu);
  ASSERT_GT(busyLoop.pid_, 0);
  EngineProcess e("", {}, cpu);
  e.Send("uci");
  ASSERT_TRUE(e.WaitFor("uciok", 10000));
  const struct {
    const char* go;
    int budget;  // the engine's hard limit, ms
  } cases[] = {
      {"go movetime 300", 300},
      {"go wtime 2000 btime 2000", 460},  // four times (2000 - 150) / 16
      {"go movetime 300", 300},
      {"go wtime 2000 btime 2000", 460},
  };
  for (const auto& c : cases) {
    const long long ms = MsToBestmove(e, c.go);
    ASSERT_GE(ms, 0) << c.go;
    EXPECT_LE(ms, c.budget + 50) << c.go << " on CPU " << cpu;
  }
}

// Four threads sharing one CPU: the helpers could have it for whole time slices before the
// main worker completes its first iteration, during which no limit applies. The node limit
// still holds: the sum of all threads' nodes stops within a few nodes per helper of it, and a
// limit below the first iteration ends the search with that iteration's nodes.
TEST(NodeLimit, HoldsWithFourThreadsOnOneCpu) {
  const int cpu = LastAllowedCpu();
  if (cpu < 0) GTEST_SKIP() << "sched_getaffinity failed";
  constexpr int kThreads = 4;
  constexpr unsigned kSlack = 64u * (kThreads - 1);
  EngineProcess e("", {}, cpu);
  const auto nodesOf = [&e](const std::string& go) {
    std::vector<std::string> seen;
    e.Send("position startpos");
    e.Send(go);
    EXPECT_TRUE(e.WaitFor("bestmove", Ms(20000), &seen)) << go;
    PrintReport report;
    if (seen.size() < 2 || !Read(seen[seen.size() - 2], &report)) ADD_FAILURE() << go;
    return report.nodes;
  };
  const unsigned firstIteration = unsigned(nodesOf("go nodes 1"));  // one thread
  e.Send("setoption name Threads value " + std::to_string(kThreads));
  for (int repeat = 0; repeat < 10; repeat++) {
    EXPECT_LE(nodesOf("go nodes 1"), firstIteration + kSlack) << "repeat " << repeat;
    EXPECT_LE(nodesOf("go nodes 30000"), 30000u + kSlack) << "repeat " << repeat;
  }
}

// Move Overhead through the protocol: a movetime search plans movetime less the overhead.
TEST(WallClock, MoveOverheadShortensAMovetimeSearch) {
  if (getenv("QUORVIN_RUNNER") && *getenv("QUORVIN_RUNNER"))
    GTEST_SKIP() << "under an emulator the engine's timing is not the machine's";
  EngineProcess e;
  const struct {
    int overhead;
    const char* go;
    int minMs, maxMs;  // wall time from go to bestmove
  } cases[] = {
      {350, "go movetime 400", 0, 50 + 50},
      {0, "go movetime 200", 200, 200 + 50},
      {5000, "go movetime 300", 0, 1 + 50},
  };
  for (const auto& c : cases) {
    e.Send("setoption name Move Overhead value " + std::to_string(c.overhead));
    const long long ms = MsToBestmove(e, c.go);
    ASSERT_GE(ms, 0) << c.go;
    EXPECT_GE(ms, c.minMs) << c.go << " overhead " << c.overhead;
    EXPECT_LE(ms, c.maxMs) << c.go << " overhead " << c.overhead;
  }
}

TEST(EngineBench, PrintsTheSignatureOfTheCoreBench) {
  Engine engine;
  const BenchResult r = Bench(engine, 2, 4, nullptr);
  EngineProcess e("", {"bench", "2", "4"});
  std::vector<std::string> seen;
  ASSERT_TRUE(e.ReadToEof(Ms(60000), &seen));
  EXPECT_EQ(e.WaitExit(Ms(5000)), 0);
  const std::string signature = "Nodes searched  : " + std::to_string(r.nodes);
  EXPECT_EQ(CountPrefix(seen, signature), 1) << signature;
  EXPECT_EQ(CountPrefix(seen, "Nodes/second    : "), 1);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().rfind("Nodes/second    : ", 0), 0u) << seen.back();
}

TEST(EngineBench, BadArgumentsAreRefused) {
  const std::vector<std::vector<std::string>> cases = {
      {"bench", "0"},           {"bench", "x"},           {"bench", "3", "1"},
      {"bench", "1", "4", "0"}, {"bench", "1", "4", "x"}, {"bench", "1", "4", "2", "9"}};
  for (const auto& args : cases) {
    EngineProcess e("", args);
    std::vector<std::string> seen;
    EXPECT_TRUE(e.ReadToEof(Ms(5000), &seen));
    EXPECT_EQ(e.WaitExit(Ms(5000)), 2) << args[1];
    EXPECT_NE(e.Stderr().find("quorvin bench: "), std::string::npos) << e.Stderr();
  }
}

}  // namespace
