// The go command: its arguments, the time budget, and the search thread seen through the
// binary (one bestmove per search, stop, ponder, quit and the end of input during a search).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/types.h"
#include "engine_process.h"
#include "search/engine.h"
#include "uci/go_command.h"
#include "uci/time_manager.h"
#include "uci/uci.h"

namespace {

GoCommand Parse(const char* args) {
  Engine engine;  // the reader drives an engine; only the line is read here
  std::unique_ptr<UciProtocol> uci(new UciProtocol(engine));  // large buffer: on the heap
  strncpy(uci->line, args, sizeof uci->line - 1);
  uci->lineStart = true;
  GoCommand o;
  ReadGoCommand(*uci, o);
  return o;
}

// Soft and hard limits of the go lines: with the default overhead of 50 ms, a clock keeps a
// reserve of 50 ms, three increments and a twentieth of itself; the soft limit is a sixteenth
// (a thirtieth without increment, or 1 / movestogo) of the clock above it plus 3/4 of the
// increment, the hard limit four times that, at most half way from the soft limit to the
// reserve.
TEST(GoBudget, Table) {
  const struct {
    const char* args;
    int color;
    int depthLimit, softLimit, hardLimit, infinite;
  } cases[] = {
      {"movetime 1000 wtime 5 btime 99999", kWhite, 0, 950, 950, 0},  // less the overhead
      {"wtime 500 btime 500", kBlack, 0, 14, 56, 0},                  // (500 - 75) / 30
      {"wtime 500 btime 90000", kWhite, 0, 14, 56, 0},
      {"wtime 90000 btime 500 winc 0 binc 0", kBlack, 0, 14, 56, 0},
      {"wtime 3000  \t btime 3000 Depth 4", kWhite, 0, 93, 372, 0},
      {"wtime 60000 winc -1000", kWhite, 0, 1898, 7592, 0},
      {"wtime 60000 winc 1000", kWhite, 0, 4121, 16484, 0},  // 53950 / 16 + 750
      {"wtime 10000 winc 100", kWhite, 0, 646, 2584, 0},     // a 10+0.1 game's first move
      {"wtime 1000 winc 100", kWhite, 0, 112, 356, 0},       // hard: (600 + 112) / 2
      // A clock down to a few increments plans less than one: it grows back.
      {"wtime 400 winc 100", kWhite, 0, 76, 76, 0},
      {"wtime 100 winc 10", kWhite, 0, 7, 11, 0},
      {"wtime 100 winc 50", kWhite, 0, 25, 25, 0},  // inside the reserve: half of 50
      {"btime 60 binc 50", kBlack, 0, 5, 5, 0},
      {"wtime 40 winc 50", kWhite, 0, 1, 1, 0},
      {"wtime 1000 winc 100000", kWhite, 0, 475, 475, 0},  // never more than half of 950
      // movestogo divides the clock above the reserve; from 30 moves on (16 with an increment)
      // it is sudden death.
      {"btime 30000 movestogo 45", kBlack, 0, 948, 3792, 0},
      {"btime 30000 movestogo 10", kBlack, 0, 2845, 11380, 0},
      {"btime 2000 movestogo 3", kBlack, 0, 616, 1233, 0},
      {"btime 30000 movestogo 1", kBlack, 0, 28450, 28450, 0},
      {"wtime 300 movestogo 1", kWhite, 0, 235, 235, 0},
      {"wtime 300 movestogo 1 movetime 280", kWhite, 0, 230, 230, 0},
      // A ponder search is timed from its go: 1.4 times the soft limit.
      {"wtime 60000 ponder", kWhite, 0, 2657, 10628, 1},
      {"wtime 60000 infinite", kWhite, 0, 2657, 10628, 1},
      {"wtime 1000 movestogo 7 ponder", kWhite, 0, 179, 539, 1},
      // A clock that leaves nothing still limits the search.
      {"wtime 33", kWhite, 0, 1, 1, 0},
      {"wtime 30", kWhite, 0, 1, 1, 0},
      // A limit that cannot be searched, or one whose value cannot be read: depth 1 and
      // nothing else.
      {"wtime 0 btime 0", kWhite, 1, 0, 0, 0},
      {"wtime -20", kWhite, 1, 0, 0, 0},
      {"wtime 0 btime 500", kBlack, 0, 14, 56, 0},  // only the mover's clock counts
      {"movetime 0", kWhite, 1, 0, 0, 0},
      {"movetime 500 wtime 0", kWhite, 0, 450, 450, 0},  // movetime comes first
      {"depth abc wtime 12x", kWhite, 1, 0, 0, 0},
      {"wtime 60000 depth", kWhite, 1, 0, 0, 0},
      {"nodes 0 wtime 60000", kWhite, 1, 0, 0, 0},
      {"mate 0", kWhite, 1, 0, 0, 0},
      {"infinite depth -1", kWhite, 1, 0, 0, 1},
      {"wtime 99999999999 winc 99999999999", kWhite, 0, 1073741798, 1073741798, 0},
      {"wtime 100000", kBlack, 0, 0, 0, 0},  // no clock for the side to move
      {"", kWhite, 0, 0, 0, 0},
      {"infinite", kWhite, 0, 0, 0, 1},
      {"depth 7", kWhite, 7, 0, 0, 0},
      {"depth 0", kWhite, 1, 0, 0, 0},
      {"depth -3 mate 2", kWhite, 1, 0, 0, 0},
      {"mate 3", kWhite, 5, 0, 0, 0},
      {"mate 3 depth 9", kWhite, 9, 0, 0, 0},
      {"mate 99999999999", kWhite, INT_MAX, 0, 0, 0},
      {"depth 99999999999", kWhite, INT_MAX, 0, 0, 0},
      {"nodes 5000 depth 4", kWhite, 4, 0, 0, 0},
      // The words after a searchmoves list are read as usual.
      {"searchmoves e2e4 d2d4 depth 5", kWhite, 5, 0, 0, 0},
      {"depth 6 searchmoves e2e4 wtime 300", kWhite, 6, 7, 28, 0},
      {"searchmoves e2e4 infinite", kWhite, 0, 0, 0, 1},
      {"depth", kWhite, 1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SearchLimits l = ComputeLimits(Parse(c.args), c.color, kOverheadDefault);
    EXPECT_EQ(l.depthLimit, c.depthLimit) << c.args;
    EXPECT_EQ(l.softLimit, c.softLimit) << c.args;
    EXPECT_EQ(l.hardLimit, c.hardLimit) << c.args;
    EXPECT_EQ(l.infinite, c.infinite) << c.args;
  }
}

// The Move Overhead: the part of the clock the limits leave alone, and what a movetime loses.
TEST(GoBudget, MoveOverhead) {
  const struct {
    const char* args;
    int overhead;
    int softLimit, hardLimit;
  } cases[] = {
      {"movetime 1000", 0, 1000, 1000},
      {"movetime 1000", 200, 800, 800},
      {"movetime 30", 50, 1, 1},
      {"movetime 5000", 5000, 1, 1},
      {"movetime 5001", 5000, 1, 1},
      {"wtime 100 winc 50", 0, 37, 37},
      {"wtime 100 winc 50", 90, 5, 5},
      {"wtime 100 winc 50", 200, 1, 1},
      {"wtime 1000 winc 50", 0, 87, 348},
      {"wtime 60000", 5000, 1733, 6932},  // the overhead is part of the reserve
      {"wtime 6000", 5000, 23, 92},
      {"wtime 5100", 5000, 1, 1},  // no clock above the reserve, no increment
      {"wtime 300 movestogo 1", 0, 285, 285},
      {"wtime 300 movestogo 1", 100, 185, 185},
  };
  for (const auto& c : cases) {
    const SearchLimits l = ComputeLimits(Parse(c.args), kWhite, c.overhead);
    EXPECT_EQ(l.softLimit, c.softLimit) << c.args << " overhead " << c.overhead;
    EXPECT_EQ(l.hardLimit, c.hardLimit) << c.args << " overhead " << c.overhead;
  }
}

// Over a grid of clocks, increments, overheads and movestogo: the soft limit is at most the
// hard one, neither touches the overhead, the hard limit stays out of the reserve whenever the
// soft one does, and without a near control a clock within six increments of its overhead
// plans less than one.
TEST(GoBudget, LimitsKeepTheReserve) {
  for (int clock : {-5, 0, 1, 49, 51, 80, 130, 400, 1000, 9999, 60000, 3600000})
    for (int inc : {0, 10, 100, 1000})
      for (int overhead : {0, 50, 300})
        for (int movestogo : {0, 1, 2, 10, 15, 16, 40}) {
          GoCommand o;
          o.wtime = clock;
          o.hasWtime = true;
          o.winc = inc;
          o.movestogo = movestogo;
          const SearchLimits l = ComputeLimits(o, kWhite, overhead);
          const std::string where = std::to_string(clock) + "+" + std::to_string(inc) + " " +
                                    std::to_string(overhead) + " " + std::to_string(movestogo);
          if (clock <= 0) {  // no time at all: the first iteration answers
            EXPECT_EQ(l.depthLimit, 1) << where;
            EXPECT_EQ(l.hardLimit, 0) << where;
            continue;
          }
          EXPECT_GE(l.softLimit, 1) << where;
          EXPECT_LE(l.softLimit, l.hardLimit) << where;
          EXPECT_LE(l.hardLimit, std::max(1, clock - overhead)) << where;
          const int64_t reserve = overhead + 3 * int64_t(inc) + clock / 20;
          if (l.softLimit <= clock - reserve) {
            EXPECT_LE(l.hardLimit, clock - reserve) << where;
          }
          if (inc > 0 && (movestogo == 0 || movestogo >= 16) && clock <= overhead + 6 * inc) {
            EXPECT_LT(l.softLimit, inc) << where;
          }
        }
}

TEST(GoArguments, NodesAndSearchmoves) {
  const struct {
    const char* args;
    uint64_t nodeLimit;
    std::vector<std::string> moves;
  } cases[] = {
      {"nodes 10000", 10000, {}},
      {"nodes 0", 0, {}},
      {"nodes -5 depth 3", 0, {}},
      {"searchmoves e2e4 d2d4 depth 5", 0, {"e2e4", "d2d4"}},
      {"searchmoves a2a3 movetime 500", 0, {"a2a3"}},
      {"searchmoves  e7e8q \t g1f3", 0, {"e7e8q", "g1f3"}},
      {"searchmoves abcdefghij e2e4", 0, {"e2e4"}},  // too long for a move
      {"searchmoves", 0, {}},
      {"nodes 5000 searchmoves g1f3 nodes 7", 7, {"g1f3"}},
      {"searchmoves e2e4 searchmoves d2d4", 0, {"e2e4", "d2d4"}},
  };
  for (const auto& c : cases) {
    const GoCommand o = Parse(c.args);
    EXPECT_EQ(ComputeLimits(o, kWhite, kOverheadDefault).nodeLimit, c.nodeLimit) << c.args;
    std::vector<std::string> moves(o.searchMoveTexts, o.searchMoveTexts + o.searchMoveTextCount);
    EXPECT_EQ(moves, c.moves) << c.args;
  }
  // A list longer than any position's moves keeps kMaxRootMoves of them.
  std::string longText = "searchmoves";
  for (int i = 0; i < kMaxRootMoves + 40; i++) longText += " a2a3";
  longText += " depth 2";
  const GoCommand o = Parse(longText.c_str());
  EXPECT_EQ(o.searchMoveTextCount, int(kMaxRootMoves));
  EXPECT_EQ(o.depth, 2);
}

TEST(GoBudget, NumbersAreClampedToTheIntRange) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"123", 123},
      {"+45", 45},
      {"-45", -45},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"99999999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999999999999999", INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInt(c.text), c.value) << c.text;
  EXPECT_EQ(ParseInt(nullptr), 0);
}

// The strict reading of option values and go limits: the whole text or nothing.
TEST(GoBudget, IntegersAreWholeTexts) {
  const struct {
    const char* text;
    bool read;
    int64_t value;
  } cases[] = {
      {"123", true, 123},
      {"+45", true, 45},
      {"-45", true, -45},
      {"0", true, 0},
      {"007", true, 7},
      {"99999999999999999999999", true, 1000000000000000000},
      {"-99999999999999999999999", true, -1000000000000000000},
      {"12abc", false, 0},
      {"2.5", false, 0},
      {"abc", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"--5", false, 0},
      {" 5", false, 0},
      {"0x10", false, 0},
  };
  for (const auto& c : cases) {
    int64_t value = 0;
    EXPECT_EQ(ParseInteger(c.text, value), c.read) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  int64_t untouched = 0;
  EXPECT_FALSE(ParseInteger(nullptr, untouched));
}

// ---- through the binary ----

const int kReply = 5000;

int Ms(int ms) { return EngineProcess::Scale(ms); }

// Sends isready and collects everything up to its readyok (the readyok itself dropped).
std::vector<std::string> UpToReady(EngineProcess& e) {
  std::vector<std::string> seen;
  e.Send("isready");
  EXPECT_TRUE(e.WaitFor("readyok", Ms(kReply), &seen));
  if (!seen.empty()) seen.pop_back();
  return seen;
}

// Every protocol case runs with one search thread and with four: the helpers must change
// nothing of what the controller sees.
class GoProcess : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (GetParam() != 1) e.Send("setoption name Threads value " + std::to_string(GetParam()));
  }
  void TearDown() override {
    EXPECT_EQ(e.Stderr().find("Sanitizer"), std::string::npos) << e.Stderr();
  }
  // Waits for the next bestmove line and returns it ("" at the deadline).
  std::string NextBestmove(int ms, std::vector<std::string>* seen = nullptr) {
    std::vector<std::string> lines;
    if (!e.WaitFor("bestmove", Ms(ms), &lines)) return "";
    if (seen) seen->insert(seen->end(), lines.begin(), lines.end());
    return lines.back();
  }
  // Everything printed within the next ms (a bounded look for what must not come).
  std::vector<std::string> LinesFor(int ms) {
    std::vector<std::string> seen;
    e.ReadToEof(ms, &seen);
    return seen;
  }
  EngineProcess e;
};

TEST_P(GoProcess, GoBeforeAnyPositionSearchesTheStartPosition) {
  e.Send("go depth 3");
  std::string b = NextBestmove(20000);
  ASSERT_GE(b.size(), 13u) << b;
  EXPECT_TRUE(b[10] == '1' || b[10] == '2') << "white move expected: " << b;
  e.Send("stop");
  EXPECT_EQ(CountPrefix(UpToReady(e), "bestmove"), 0);
}

TEST_P(GoProcess, OnePositionOneGoOneBestmove) {
  e.Send("position startpos\ngo depth 3");
  std::string b = NextBestmove(20000);
  EXPECT_EQ(b.compare(0, 9, "bestmove "), 0) << b;
  EXPECT_NE(b, "bestmove 0000");
  // stop after the bestmove prints nothing, and nothing else follows.
  e.Send("stop");
  EXPECT_EQ(UpToReady(e), std::vector<std::string>{});
}

// A go during a search stops it (its bestmove comes out) and then runs: one bestmove per go.
TEST_P(GoProcess, EveryGoGetsItsOwnBestmove) {
  const char* lines[] = {
      "position startpos\ngo wtime 100000 btime 100000\ngo depth 2",
      "position startpos\ngo infinite\ngo depth 2",
      "position startpos\ngo ponder wtime 100000 btime 100000\ngo movetime 20",
      "position startpos\ngo depth 1\ngo depth 1\ngo depth 1",
  };
  for (const char* l : lines) {
    e.Send(l);
    int expectedValues = 0;
    for (const char* p = l; (p = strstr(p, "go ")) != nullptr; p += 3) expectedValues++;
    for (int i = 0; i < expectedValues; i++) EXPECT_NE(NextBestmove(20000), "") << l << " #" << i;
    EXPECT_EQ(CountPrefix(UpToReady(e), "bestmove"), 0) << l;
  }
}

TEST_P(GoProcess, PositionAndGoDuringASearchGiveTwoBestmovesInOrder) {
  e.Send("position startpos\ngo infinite");
  e.Send("position startpos moves e2e4\ngo depth 2");
  std::string first = NextBestmove(20000);
  std::string second = NextBestmove(20000);
  ASSERT_GE(first.size(), 13u) << first;
  ASSERT_GE(second.size(), 13u) << second;
  EXPECT_TRUE(first[10] == '1' || first[10] == '2') << "white move expected: " << first;
  EXPECT_TRUE(second[10] == '7' || second[10] == '8') << "black move expected: " << second;
  EXPECT_EQ(CountPrefix(UpToReady(e), "bestmove"), 0);
}

TEST_P(GoProcess, InfiniteSearchReportsOnlyAfterStop) {
  e.Send("position startpos\ngo infinite depth 2");
  // The two iterations end at once; the result is held. isready is answered meanwhile.
  EXPECT_EQ(CountPrefix(UpToReady(e), "bestmove"), 0);
  EXPECT_EQ(CountPrefix(LinesFor(300), "bestmove"), 0);
  e.Send("stop");
  EXPECT_NE(NextBestmove(kReply), "");
  EXPECT_EQ(CountPrefix(UpToReady(e), "bestmove"), 0);
}

TEST_P(GoProcess, IsreadyDuringASearchIsAnsweredAtOnce) {
  e.Send("position startpos\ngo infinite");
  std::vector<std::string> seen = UpToReady(e);
  EXPECT_EQ(CountPrefix(seen, "bestmove"), 0);
  e.Send("stop");
  EXPECT_NE(NextBestmove(kReply), "");
}

TEST_P(GoProcess, PonderhitHandsTheSearchToTheClock) {
  e.Send("position startpos moves e2e4\ngo ponder wtime 3000 btime 3000");
  EXPECT_EQ(CountPrefix(LinesFor(300), "bestmove"), 0);
  EXPECT_EQ(CountPrefix(UpToReady(e), "bestmove"), 0);
  e.Send("ponderhit");
  // From the go: soft limit 1.4 * (3000 - 200) / 30 = 130 ms, hard limit 522 ms.
  std::string b = NextBestmove(10000);
  ASSERT_GE(b.size(), 13u) << b;
  EXPECT_TRUE(b[10] == '7' || b[10] == '8') << b;
}

TEST_P(GoProcess, StopEndsAPonderSearch) {
  e.Send("position startpos\ngo ponder wtime 100000 btime 100000");
  EXPECT_EQ(CountPrefix(UpToReady(e), "bestmove"), 0);
  e.Send("stop");
  EXPECT_NE(NextBestmove(kReply), "");
}

TEST_P(GoProcess, LowAndHugeClocksEndTheSearch) {
  // 30 ms without increment rounds to no budget at all; the search still ends at once.
  e.Send("position startpos\ngo wtime 30 btime 30");
  EXPECT_NE(NextBestmove(10000), "");
  e.Send("position startpos\ngo movetime 50");
  EXPECT_NE(NextBestmove(10000), "");
  e.Send("position startpos\ngo wtime 99999999999 btime 99999999999 winc 99999999999");
  EXPECT_EQ(CountPrefix(UpToReady(e), "bestmove"), 0);
  e.Send("stop");
  EXPECT_NE(NextBestmove(kReply), "");
}

TEST_P(GoProcess, SearchmovesRestrictsTheRootAndKeepsTheLimitsAfterIt) {
  const struct {
    const char* go;
    std::vector<std::string> allowed;  // empty: any legal move
  } cases[] = {
      {"go searchmoves a2a3 movetime 500", {"a2a3"}},
      {"go depth 5 searchmoves h2h3 g2g4", {"h2h3", "g2g4"}},
      {"go searchmoves e2e5 a2a3 zzzz depth 4", {"a2a3"}},  // illegal ones ignored
      {"go searchmoves e2e5 e7e5 depth 3", {}},             // none legal: the whole root
  };
  for (const auto& c : cases) {
    e.Send("ucinewgame\nposition startpos");
    e.Send(c.go);
    std::vector<std::string> seen;
    std::string b = NextBestmove(10000, &seen);  // the limit after the list ends the search
    ASSERT_GE(b.size(), 13u) << c.go;
    const std::string move = b.substr(9, b.find(' ', 9) - 9);
    if (c.allowed.empty()) {
      EXPECT_TRUE(b[10] == '1' || b[10] == '2') << c.go << ": " << b;
      EXPECT_NE(move, "0000") << c.go;
    } else {
      EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), move), c.allowed.end())
          << c.go << ": " << b;
      for (const std::string& l : seen) {
        const size_t pv = l.find(" pv ");
        if (pv == std::string::npos) continue;
        const std::string firstMove = l.substr(pv + 4, l.find(' ', pv + 4) - pv - 4);
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), firstMove), c.allowed.end())
            << c.go << ": " << l;
      }
    }
  }
}

// A listed move that gives check is the same move as the one the search generates (their
// words differ in the gives-check flag): it is searched, and mates.
TEST_P(GoProcess, SearchmovesTakesAMoveThatGivesCheck) {
  e.Send("ucinewgame\nposition fen 6k1/5ppp/8/8/8/8/8/R2R2K1 w - - 0 1");
  e.Send("go depth 3 searchmoves d1d8");
  std::vector<std::string> seen;
  const std::string b = NextBestmove(10000, &seen);
  EXPECT_EQ(b.substr(0, 13), "bestmove d1d8") << b;
  ASSERT_GE(seen.size(), 2u);  // the closing report, then the bestmove line
  const std::string& report = seen[seen.size() - 2];
  EXPECT_NE(report.find(" score mate 1 "), std::string::npos) << report;
}

TEST_P(GoProcess, SearchmovesSwallowsTheRestOfTheLine) {
  e.Send("position startpos\ngo depth 2 searchmoves e2e4 isready");
  // isready after searchmoves is swallowed: the first readyok is that of the next line.
  std::vector<std::string> seen;
  e.Send("isready");
  ASSERT_TRUE(e.WaitFor("readyok", Ms(kReply), &seen));
  // The depth-2 search may have answered before the readyok.
  if (CountPrefix(seen, "bestmove") == 0) {
    EXPECT_NE(NextBestmove(20000, &seen), "");
  }
  EXPECT_EQ(CountPrefix(seen, "bestmove"), 1);
  std::vector<std::string> rest = UpToReady(e);
  EXPECT_EQ(CountPrefix(seen, "readyok") + CountPrefix(rest, "readyok"), 1);
}

// Commands that must wait for the search thread release a held infinite or ponder search.
TEST_P(GoProcess, WaitingCommandsReleaseAHeldSearch) {
  const char* waiting[] = {
      "position startpos moves d2d4",
      "ucinewgame",
      "setoption name Hash value 8",
      "setoption name Clear Hash",
  };
  for (const char* w : waiting) {
    for (const char* mode : {"go infinite depth 1", "go ponder depth 1 wtime 1000 btime 1000"}) {
      e.Send("position startpos");
      e.Send(mode);
      EXPECT_EQ(CountPrefix(UpToReady(e), "bestmove"), 0) << mode;
      e.Send(w);
      std::vector<std::string> seen = UpToReady(e);
      EXPECT_EQ(CountPrefix(seen, "bestmove"), 1) << w << " after " << mode;
    }
  }
}

// Black's twenty legal replies to 1. e4, the position of the quit cases below.
const std::set<std::string> kRepliesToE4 = [] {
  std::set<std::string> r = {"b8a6", "b8c6", "g8f6", "g8h6"};
  for (char f = 'a'; f <= 'h'; ++f) {
    r.insert(std::string{f, '7', f, '6'});
    r.insert(std::string{f, '7', f, '5'});
  }
  return r;
}();

// The move of the one bestmove line among `lines` ("" when there is not exactly one).
std::string OnlyBestmove(const std::vector<std::string>& lines) {
  if (CountPrefix(lines, "bestmove ") != 1) return "";
  for (const std::string& l : lines)
    if (l.rfind("bestmove ", 0) == 0) return l.substr(9, l.find(' ', 9) - 9);
  return "";
}

// quit, or the end of input, while a search runs or holds its result: the search stops, its
// bestmove (from what it completed) comes out, and only then does the process end, with
// status 0, as stockfish does. A held infinite or ponder search is let go, helpers wind down.
TEST_P(GoProcess, QuitAndEndOfInputAnswerTheSearchFirst) {
  const char* gos[] = {
      "go infinite",                                // searching
      "go wtime 600000 btime 600000",               // searching on a long clock
      "go infinite depth 1",                        // done and held
      "go ponder depth 1 wtime 60000 btime 60000",  // done and held
  };
  for (bool quit : {true, false}) {
    for (const char* go : gos) {
      SCOPED_TRACE(std::string(quit ? "quit" : "end of input") + " after " + go);
      EngineProcess p;
      if (GetParam() != 1) p.Send("setoption name Threads value " + std::to_string(GetParam()));
      p.Send("position startpos moves e2e4");
      p.Send(go);
      EXPECT_EQ(CountPrefix(UpToReady(p), "bestmove"), 0);
      if (quit) {
        p.Send("quit");
      } else {
        p.CloseInput();
      }
      std::vector<std::string> rest;
      EXPECT_TRUE(p.ReadToEof(Ms(kReply), &rest));
      EXPECT_EQ(kRepliesToE4.count(OnlyBestmove(rest)), 1u) << ::testing::PrintToString(rest);
      EXPECT_EQ(p.WaitExit(Ms(kReply)), 0);
      EXPECT_EQ(p.Stderr().find("Sanitizer"), std::string::npos) << p.Stderr();
    }
  }
}

// The session piped in at once through a pipe that closes after quit, as in
// `printf 'uci\nisready\nposition startpos moves e2e4\ngo depth 8\nquit\n' | quorvin`:
// quit arrives while the search runs, and the bestmove still comes, last.
TEST_P(GoProcess, PipedSessionGetsItsBestmove) {
  ASSERT_TRUE(e.SendRaw("uci\nisready\nposition startpos moves e2e4\ngo depth 8\nquit\n"));
  e.CloseInput();
  std::vector<std::string> lines;
  EXPECT_TRUE(e.ReadToEof(Ms(20000), &lines));
  EXPECT_EQ(CountPrefix(lines, "uciok"), 1);
  EXPECT_EQ(CountPrefix(lines, "readyok"), 1);
  EXPECT_EQ(kRepliesToE4.count(OnlyBestmove(lines)), 1u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines.empty() ? "" : lines.back().substr(0, 9), "bestmove ");
  EXPECT_EQ(e.WaitExit(Ms(kReply)), 0);
}

TEST_P(GoProcess, QuitRightAfterGoEndsCleanly) {
  // The search thread may be anywhere in its start when quit arrives; it still answers.
  e.Send("position startpos moves e2e4\ngo wtime 60000 btime 60000\nquit");
  std::vector<std::string> rest;
  EXPECT_TRUE(e.ReadToEof(Ms(kReply), &rest));
  EXPECT_EQ(kRepliesToE4.count(OnlyBestmove(rest)), 1u) << ::testing::PrintToString(rest);
  EXPECT_EQ(e.WaitExit(Ms(kReply)), 0);
}

TEST_P(GoProcess, StopRightAfterGoIsNeverLost) {
  // Sent in one piece, stop can reach the engine before the search has begun.
  for (int i = 0; i < 20; ++i) {
    e.Send("position startpos\ngo infinite\nstop");
    EXPECT_NE(NextBestmove(kReply), "") << "round " << i;
  }
  EXPECT_EQ(CountPrefix(UpToReady(e), "bestmove"), 0);
}

INSTANTIATE_TEST_SUITE_P(Threads, GoProcess, ::testing::Values(1, 4),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return "T" + std::to_string(i.param);
                         });

}  // namespace
