// Threads and MultiPV through the binary: one thread and one line search exactly as before,
// helper threads come and go between searches, and the lines of a MultiPV search.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "board/move_text.h"
#include "board/position.h"
#include "engine_process.h"
#include "fixtures.h"
#include "report_line.h"

namespace {

int Ms(int ms) { return EngineProcess::Scale(ms); }

// Coordinate texts of the legal moves of a position.
std::set<std::string> LegalMoves(const char* fen) {
  Position d;
  d.SetFen(fen);
  d.GenerateLegal();
  std::set<std::string> r;
  for (int i = 0; i < d.moveCount; i++) r.insert(MoveText(d.moves[i]));
  return r;
}

// One report line: its multipv number (0 = none), score and first move.
struct Line {
  int depth = 0, multipv = 0;
  long long nodes = 0;
  std::string score, firstMove;
};

// A score as a number that orders like the scores: mates beyond every centipawn value.
int ScoreOrder(const std::string& score) {
  const int v = std::stoi(score.substr(score.find(' ') + 1));
  if (score.rfind("mate", 0) != 0) return v;
  return v > 0 ? 1000000 - v : -1000000 - v;
}

bool ReadLine(const std::string& l, Line* r) {
  reporttest::ReportLine report;
  if (!reporttest::ReadReportLine(l, &report)) return false;
  r->depth = report.depth;
  r->multipv = report.multipv;
  r->score = report.score;
  r->nodes = (long long)report.nodes;
  r->firstMove = report.pv.substr(0, report.pv.find(' '));
  return true;
}

class ThreadsProcess : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(e.Stderr().find("Sanitizer"), std::string::npos) << e.Stderr();
  }
  // Sends the lines and returns everything up to and including the next bestmove line.
  std::vector<std::string> Search(const std::string& lines) {
    e.Send(lines);
    std::vector<std::string> seen;
    EXPECT_TRUE(e.WaitFor("bestmove", Ms(60000), &seen)) << lines;
    return seen;
  }
  EngineProcess e;
};

// Threads 1 and MultiPV 1, also after other values, search node for node as the engine with
// its defaults: the same lines, the same counts.
TEST(OneThreadOneLine, OneThreadAndOneLineKeepEveryCount) {
  const char* search = "position startpos moves e2e4 c7c5\ngo depth 9";
  std::vector<std::string> base;
  {
    EngineProcess e;
    e.Send(search);
    ASSERT_TRUE(e.WaitFor("bestmove", Ms(60000), &base));
  }
  const char* before[] = {
      "setoption name Threads value 1",
      "setoption name Threads value 4\nsetoption name Threads value 1",
      "setoption name MultiPV value 3\nsetoption name MultiPV value 1",
      // One element of two literals (parenthesised: not a missing comma).
      ("setoption name Threads value 3\nsetoption name MultiPV value 2\nposition startpos\n"
       "go depth 3\nsetoption name Threads value 1\nsetoption name MultiPV value 1\nucinewgame"),
  };
  for (const char* a : before) {
    EngineProcess e;
    e.Send(a);
    if (std::string(a).find("go depth") != std::string::npos) {
      ASSERT_TRUE(e.WaitFor("bestmove", Ms(60000)));
    }
    e.Send(search);
    std::vector<std::string> seen;
    ASSERT_TRUE(e.WaitFor("bestmove", Ms(60000), &seen)) << a;
    // The time and nps fields differ from run to run: compare the rest.
    auto withoutTimes = [](std::vector<std::string> v) {
      for (std::string& l : v) l = reporttest::WithoutTimes(l);
      return v;
    };
    EXPECT_EQ(withoutTimes(seen), withoutTimes(base)) << a;
  }
}

// The thread count changes between searches (helpers joined and started anew, out-of-range
// values clamped); every search still answers once, with a legal move.
TEST_F(ThreadsProcess, ThreadCountChangesBetweenSearches) {
  const std::set<std::string> legalMoves = LegalMoves(fix::kKiwipete);
  const char* counts[] = {"4", "1", "8", "2", "0", "3", "300", "x", "4", "1"};
  for (const char* n : counts) {
    for (const char* go : {"go depth 6", "go movetime 50", "go nodes 5000"}) {
      std::vector<std::string> seen = Search(std::string("setoption name Threads value ") + n +
                                             "\nposition fen " + fix::kKiwipete + "\n" + go);
      ASSERT_FALSE(seen.empty());
      const std::string b = seen.back();
      ASSERT_GE(b.size(), 13u) << b;
      const std::string m = b.substr(9, b.find(' ', 9) - 9);
      EXPECT_EQ(legalMoves.count(m), 1u) << "Threads " << n << " " << go << ": " << b;
      EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                              [](const std::string& l) { return l.rfind("bestmove", 0) == 0; }),
                1);
    }
  }
  e.Send("isready");
  std::vector<std::string> rest;
  ASSERT_TRUE(e.WaitFor("readyok", Ms(5000), &rest));
  EXPECT_EQ(CountPrefix(rest, "bestmove"), 0);
}

// A search with many helpers is stopped by the next command at any moment of its start, and
// quit with the helpers searching stops them, prints the bestmove and ends the process.
TEST_F(ThreadsProcess, StopsAndQuitWithHelpersRunning) {
  e.Send("setoption name Threads value 6");
  for (int i = 0; i < 10; i++) {
    e.Send("position startpos\ngo infinite\nstop");
    EXPECT_TRUE(e.WaitFor("bestmove", Ms(5000))) << "round " << i;
    e.Send("position startpos\ngo infinite\nsetoption name Threads value " +
           std::to_string(1 + i % 4));
    EXPECT_TRUE(e.WaitFor("bestmove", Ms(5000))) << "round " << i;
  }
  e.Send("setoption name Threads value 6\nposition startpos\ngo infinite");
  e.Send("isready");
  ASSERT_TRUE(e.WaitFor("readyok", Ms(5000)));
  e.Send("quit");
  std::vector<std::string> rest;
  EXPECT_TRUE(e.ReadToEof(Ms(5000), &rest));
  EXPECT_EQ(CountPrefix(rest, "bestmove"), 1);
  EXPECT_EQ(e.WaitExit(Ms(5000)), 0);
}

// MultiPV K: each completed iteration reports min(K, legal moves) lines numbered 1.. in order,
// with different first moves, scores best first; the bestmove is the first line's move.
TEST_F(ThreadsProcess, MultiPVLines) {
  struct Case {
    const char* fen;
    int k, threads;
    const char* go;
    int lines;
    std::set<std::string> bestMoves;  // the first lines' moves, in any order; empty = not checked
  };
  // Checked with stockfish (MultiPV 3): two mates in one (Ra8, Rd8), two ways to take the
  // queen (Nexd5, Ncxd5), one mate in two (Qg6); the king alone in the corner has three moves.
  const char* kTwoMates = "6k1/5ppp/8/8/8/8/8/R2R2K1 w - - 0 1";
  const char* kTwoCaptures = "4k3/8/8/3q4/8/2N1N3/8/4K3 w - - 0 1";
  const char* kCornerKing = "7k/8/8/8/8/8/8/K7 w - - 0 1";
  const Case cases[] = {
      {fix::kStart, 3, 1, "go depth 6", 3, {}},
      {fix::kKiwipete, 4, 1, "go depth 5", 4, {}},
      {fix::kKiwipete, 4, 3, "go depth 6", 4, {}},
      {fix::kMateInTwo, 3, 1, "go depth 9", 3, {"g3g6"}},
      {kTwoMates, 2, 1, "go depth 4", 2, {"a1a8", "d1d8"}},
      {kTwoMates, 3, 4, "go depth 6", 3, {"a1a8", "d1d8"}},
      {kTwoCaptures, 3, 1, "go depth 6", 3, {"e3d5", "c3d5"}},
      {kCornerKing, 5, 1, "go depth 4", 3, {}},
      {kCornerKing, 256, 2, "go movetime 100", 3, {}},
      {fix::kStart, 2, 1, "go searchmoves e2e4 d2d4 g1f3 depth 5", 2, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> seen = Search(
        "setoption name MultiPV value " + std::to_string(c.k) + "\nsetoption name Threads value " +
        std::to_string(c.threads) + "\nposition fen " + c.fen + "\n" + c.go);
    const std::set<std::string> legalMoves = LegalMoves(c.fen);
    std::vector<Line> last;  // the lines of the last iteration reported
    for (const std::string& l : seen) {
      Line r;
      if (!ReadLine(l, &r)) continue;
      EXPECT_GT(r.multipv, 0) << l;
      if (r.multipv == 1) last.clear();
      EXPECT_EQ(r.multipv, int(last.size()) + 1) << l;
      last.push_back(r);
    }
    ASSERT_EQ(int(last.size()), c.lines) << c.fen << " " << c.go;
    std::set<std::string> firstMoves;
    for (size_t i = 0; i < last.size(); i++) {
      EXPECT_EQ(legalMoves.count(last[i].firstMove), 1u) << last[i].firstMove;
      firstMoves.insert(last[i].firstMove);
      EXPECT_EQ(last[i].depth, last[0].depth);
      if (i > 0) {
        EXPECT_LE(ScoreOrder(last[i].score), ScoreOrder(last[i - 1].score)) << c.fen;
      }
    }
    EXPECT_EQ(firstMoves.size(), last.size()) << c.fen;
    const std::string b = seen.back();
    EXPECT_EQ(b.substr(9, b.find(' ', 9) - 9), last[0].firstMove) << b;
    std::set<std::string> above;
    for (size_t i = 0; i < c.bestMoves.size() && i < last.size(); i++)
      above.insert(last[i].firstMove);
    EXPECT_EQ(above, c.bestMoves) << c.fen;
    if (std::string(c.go).find("searchmoves") != std::string::npos) {
      for (const std::string& m : firstMoves) {
        EXPECT_TRUE(m == "e2e4" || m == "d2d4" || m == "g1f3") << m;
      }
    }
  }
}

// With helpers a depth-limited search answers at the depth asked for, whichever thread gets
// there first: the last report has that depth, the reported depths never fall, and the
// bestmove is the last report's first move.
TEST_F(ThreadsProcess, HelpersAnswerAtTheDepthAsked) {
  for (const char* fen : {fix::kStart, fix::kKiwipete}) {
    for (const char* threads : {"2", "4", "7"}) {
      std::vector<std::string> seen = Search(std::string("setoption name Threads value ") +
                                             threads + "\nposition fen " + fen + "\ngo depth 11");
      int lastDepth = 0;
      std::string lastMove;
      for (const std::string& l : seen) {
        Line r;
        if (!ReadLine(l, &r)) continue;
        EXPECT_GE(r.depth, lastDepth) << l;
        lastDepth = r.depth;
        lastMove = r.firstMove;
      }
      EXPECT_EQ(lastDepth, 11) << fen << ", threads " << threads;
      const std::string b = seen.back();
      EXPECT_EQ(b.substr(9, b.find(' ', 9) - 9), lastMove) << b;
    }
  }
}

// The bench takes a thread count on the command line and answers as with one.
TEST(ThreadsBench, BenchWithThreads) {
  EngineProcess e("", {"bench", "3", "4", "3"});
  std::vector<std::string> seen;
  ASSERT_TRUE(e.ReadToEof(Ms(60000), &seen));
  EXPECT_EQ(e.WaitExit(Ms(5000)), 0);
  EXPECT_EQ(CountPrefix(seen, "Nodes searched  : "), 1);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().rfind("Nodes/second    : ", 0), 0u) << seen.back();
  EXPECT_EQ(e.Stderr().find("Sanitizer"), std::string::npos) << e.Stderr();
}

}  // namespace
