// The Syzygy options through the binary: SyzygyPath names what it found in each folder and the
// tables in use, refuses nothing whatever the path (and the engine searches on), loads again
// after searches that probed, and the other options are clamped to their ranges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_process.h"
#include "report_line.h"
#include "tablebase_helpers.h"

namespace {

int Ms(int ms) { return EngineProcess::Scale(ms); }

// The lines a command wrote up to the readyok that follows it.
std::vector<std::string> Reply(EngineProcess& e, const std::string& command) {
  e.Send(command);
  e.Send("isready");
  std::vector<std::string> seen;
  EXPECT_TRUE(e.WaitFor("readyok", Ms(10000), &seen)) << command.substr(0, 200);
  if (!seen.empty()) seen.pop_back();
  return seen;
}

// A search's bestmove, and whether every report line of it reads and the last counts hits.
struct Searched {
  std::string best;
  bool reportsRead = true;
  unsigned long long tbHits = 0;
};

Searched Search(EngineProcess& e, const std::string& fen, int depth) {
  e.Send("position fen " + fen);
  e.Send("go depth " + std::to_string(depth));
  std::vector<std::string> seen;
  Searched searched;
  EXPECT_TRUE(e.WaitFor("bestmove", Ms(20000), &seen)) << fen;
  for (const std::string& line : seen) {
    reporttest::ReportLine report;
    if (line.rfind("info depth", 0) != 0 || reporttest::IsProgressLine(line)) continue;
    if (!reporttest::ReadReportLine(line, &report)) searched.reportsRead = false;
    searched.tbHits = report.tbhits;
  }
  if (!seen.empty()) searched.best = seen.back().substr(9, seen.back().find(' ', 9) - 9);
  return searched;
}

TEST(SyzygyProcess, PathsOfEveryKindAreAnsweredAndTheEngineSearchesOn) {
  tables::TempFolder temp;
  const std::string file = temp.Write("notes.txt", {'x'});
  const std::string empty = temp.Folder("empty");
  const std::string none = "info string SyzygyPath: no tables in use";
  const struct {
    std::string value;
    std::vector<std::string> reply;
  } cases[] = {
      {"", {none}},
      {"<empty>", {none}},
      {":", {none}},
      {"::::", {none}},
      {temp.path + "/absent",
       {"info string SyzygyPath: " + temp.path + "/absent: no such folder", none}},
      {file, {"info string SyzygyPath: " + file + ": not a folder", none}},
      {file + "/below",
       {"info string SyzygyPath: " + file + "/below: cannot be read (Not a directory)", none}},
      {empty, {"info string SyzygyPath: " + empty + ": no table files", none}},
      {empty + ":" + empty,
       {"info string SyzygyPath: " + empty + ": no table files",
        "info string SyzygyPath: " + empty + ": no table files", none}},
      {"/", {"info string SyzygyPath: /: no table files", none}},
  };
  EngineProcess e;
  ASSERT_TRUE(e.started());
  for (const auto& c : cases)
    EXPECT_EQ(Reply(e, "setoption name SyzygyPath value " + c.value), c.reply) << c.value;
  // A path as long as a line may be: one folder name far beyond what the system takes.
  const std::vector<std::string> longReply =
      Reply(e, "setoption name SyzygyPath value /" + std::string(30000, 'q'));
  ASSERT_EQ(longReply.size(), 2u);
  EXPECT_NE(longReply[0].find(": cannot be read (File name too long)"), std::string::npos);
  EXPECT_EQ(longReply[1], none);
  const Searched searched = Search(e, "8/8/8/4k3/8/8/8/R3K1n1 w - - 0 1", 6);
  EXPECT_FALSE(searched.best.empty());
  EXPECT_TRUE(searched.reportsRead);
  EXPECT_EQ(searched.tbHits, 0u);
  EXPECT_EQ(e.Stderr(), "");
}

TEST(SyzygyProcess, SpinAndCheckValuesAreClampedOrRefused) {
  const struct {
    const char* command;
    std::vector<std::string> reply;
  } cases[] = {
      {"setoption name SyzygyProbeLimit value 9", {"info string SyzygyProbeLimit: 7"}},
      {"setoption name SyzygyProbeLimit value -3", {"info string SyzygyProbeLimit: 0"}},
      {"setoption name SyzygyProbeLimit value 5", {}},
      {"setoption name SyzygyProbeDepth value 0", {"info string SyzygyProbeDepth: 1"}},
      {"setoption name SyzygyProbeDepth value 1000", {"info string SyzygyProbeDepth: 100"}},
      {"setoption name SyzygyProbeDepth value deep",
       {"info string SyzygyProbeDepth: deep is not an integer from 1 to 100"}},
      {"setoption name Syzygy50MoveRule value false", {}},
      {"setoption name Syzygy50MoveRule value maybe",
       {"info string Syzygy50MoveRule: maybe is not true or false"}},
  };
  EngineProcess e;
  ASSERT_TRUE(e.started());
  for (const auto& c : cases) EXPECT_EQ(Reply(e, c.command), c.reply) << c.command;
}

// The tables in play: a won KRvKN is played by its DTZ-best moves with hits in every report; a
// load after searches that probed (Fathom lets the old tables go) writes nothing to standard
// error, and a folder with a truncated table is named and left out while the others load.
TEST(SyzygyProcess, TablesPlayAndLoadAgain) {
  REQUIRE_SHARED_TABLES();
  tables::TempFolder temp;
  const std::string shared = tables::SharedTables();
  const std::string bad = temp.Folder("bad");
  temp.Copy("KRvKN.rtbw", -1, false, "bad/KRvKN.rtbw");
  temp.Copy("KRvKN.rtbz", 1000, false, "bad/KRvKN.rtbz");
  const std::string all = "info string SyzygyPath: 35 WDL and 35 DTZ tables, up to 4 pieces";
  EngineProcess e;
  ASSERT_TRUE(e.started());
  for (int round = 0; round < 3; round++) {
    EXPECT_EQ(Reply(e, "setoption name SyzygyPath value " + shared), std::vector<std::string>{all});
    const Searched searched = Search(e, "6k1/8/8/8/3K4/8/R7/4n3 w - - 0 1", 8);
    EXPECT_TRUE(searched.best == "d4e3" || searched.best == "d4e4") << searched.best;
    EXPECT_TRUE(searched.reportsRead);
    EXPECT_GT(searched.tbHits, 0u);
  }
  EXPECT_EQ(Reply(e, "setoption name SyzygyPath value " + bad + ":" + shared),
            (std::vector<std::string>{"info string SyzygyPath: " + bad +
                                          "/KRvKN.rtbz: truncated (1000 bytes); the tables of " +
                                          bad + " are left out",
                                      all}));
  EXPECT_GT(Search(e, "6k1/8/8/8/3K4/8/R7/4n3 w - - 0 1", 6).tbHits, 0u);
  EXPECT_EQ(Reply(e, "setoption name SyzygyPath value"),
            std::vector<std::string>{"info string SyzygyPath: no tables in use"});
  EXPECT_EQ(Search(e, "6k1/8/8/8/3K4/8/R7/4n3 w - - 0 1", 6).tbHits, 0u);
  EXPECT_EQ(e.Stderr(), "");
}

}  // namespace
