// The Syzygy tables through Fathom: table names and files, what a load says of each folder,
// the WDL probe, the ranking of the root moves, the search's scores of table results, and the
// probes of searches under the probe options. Every position's result and best root moves were
// found with python-chess's chess.syzygy and Debian's fathom on the shared tables (the best
// moves by the outcome, then the plies to the next capture or pawn move).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "board/move_text.h"
#include "search/score.h"
#include "search/tablebases.h"
#include "search_helpers.h"
#include "tablebase_helpers.h"

namespace {

using tables::SharedTables;

TEST(TablebaseNames, ReadAsTheTablesAreNamed) {
  const struct {
    const char* name;
    bool table;
    int pieces;
    bool wdl;
  } cases[] = {
      {"KQvK.rtbw", true, 3, true},        {"KRvKN.rtbz", true, 4, false},
      {"KQRBNvKP.rtbw", true, 7, true},    {"KQQQQQvK.rtbz", true, 7, false},
      {"KvKQ.rtbw", true, 3, true},         // either side may come first in a name
      {"KQRBNPvKP.rtbw", false, 0, false},  // eight pieces
      {"KvK.rtbw", false, 0, false},        // two
      {"KQvK.rtbx", false, 0, false},      {"KQvK", false, 0, false},
      {".rtbw", false, 0, false},          {"KQK.rtbw", false, 0, false},
      {"KQvvK.rtbw", false, 0, false},     {"KQvKvK.rtbw", false, 0, false},
      {"QKvK.rtbw", false, 0, false},      {"KKvK.rtbw", false, 0, false},
      {"KXvK.rtbw", false, 0, false},      {"kqvk.rtbw", false, 0, false},
      {"KQvK.rtbw.part", false, 0, false},
  };
  for (const auto& c : cases) {
    int pieces = 0;
    bool wdl = false;
    ASSERT_EQ(ReadTablebaseName(c.name, pieces, wdl), c.table) << c.name;
    if (!c.table) continue;
    EXPECT_EQ(pieces, c.pieces) << c.name;
    EXPECT_EQ(wdl, c.wdl) << c.name;
  }
}

TEST(TablebaseFiles, ProblemsOfAFile) {
  REQUIRE_SHARED_TABLES();
  tables::TempFolder temp;
  const struct {
    std::string path;
    bool wdl;
    std::string problem;
  } cases[] = {
      {temp.Copy("KQvK.rtbw"), true, ""},
      {temp.Copy("KRvKN.rtbz"), false, ""},
      {temp.Copy("KRvKN.rtbw", 50001, false, "KRvKB.rtbw"), true, "truncated (50001 bytes)"},
      {temp.Copy("KQvK.rtbz", 0, false, "KQvKN.rtbz"), false, "truncated (0 bytes)"},
      {temp.Copy("KQvK.rtbw", -1, true, "KQvKB.rtbw"), true, "corrupt (no WDL table header)"},
      {temp.Copy("KQvK.rtbz", -1, false, "KRvK.rtbw"), true, "corrupt (no WDL table header)"},
      {temp.Copy("KQvK.rtbw", -1, false, "KRvK.rtbz"), false, "corrupt (no DTZ table header)"},
      {temp.Folder("KBvK.rtbw"), true, "not a regular file"},
      {temp.path + "/KNvK.rtbw", true, "not a regular file"},  // missing
  };
  for (const auto& c : cases) EXPECT_EQ(TablebaseFileProblem(c.path, c.wdl), c.problem) << c.path;
}

// What a load says of each folder of the path, and what it loads: a folder with one bad table
// file is left out whole, the tables of the good ones are loaded (each name counted once), and
// a path of no good folder turns the probes off.
TEST(TablebaseLoad, SaysWhatCameOfEachFolder) {
  REQUIRE_SHARED_TABLES();
  tables::TempFolder temp;
  const std::string shared = SharedTables();
  const std::string empty = temp.Folder("empty");
  const std::string rookOnly = temp.Folder("rook");
  temp.Copy("KRvK.rtbw", -1, false, "rook/KRvK.rtbw");
  temp.Copy("KRvK.rtbz", -1, false, "rook/KRvK.rtbz");
  const std::string bad = temp.Folder("bad");
  temp.Copy("KRvK.rtbw", -1, false, "bad/KRvK.rtbw");
  temp.Copy("KQvK.rtbw", 100, false, "bad/KQvK.rtbw");
  const std::string file = temp.Copy("KQvK.rtbz");
  const std::string missing = temp.path + "/missing";
  const std::string longName(5000, 'x');
  const std::string all = "35 WDL and 35 DTZ tables, up to 4 pieces";
  const std::string none = "no tables in use";
  const struct {
    std::string path;
    std::vector<std::string> messages;
    int largest;
  } cases[] = {
      {shared, {all}, 4},
      {"", {none}, 0},
      {missing, {missing + ": no such folder", none}, 0},
      {shared, {all}, 4},
      {":", {none}, 0},
      {file, {file + ": not a folder", none}, 0},
      {empty, {empty + ": no table files", none}, 0},
      {bad,
       {bad + "/KQvK.rtbw: truncated (100 bytes); the tables of " + bad + " are left out", none},
       0},
      {rookOnly, {"1 WDL and 1 DTZ tables, up to 3 pieces"}, 3},
      {missing + "::" + shared + ":" + shared + ":" + rookOnly,
       {missing + ": no such folder", all},
       4},
      {bad + ":" + rookOnly,
       {bad + "/KQvK.rtbw: truncated (100 bytes); the tables of " + bad + " are left out",
        "1 WDL and 1 DTZ tables, up to 3 pieces"},
       3},
      {"/" + longName, {"/" + longName + ": cannot be read (File name too long)", none}, 0},
  };
  Tablebases tablebases;
  for (const auto& c : cases) {
    std::vector<std::string> messages;
    tablebases.Load(c.path, messages);
    EXPECT_EQ(messages, c.messages) << c.path.substr(0, 200);
    EXPECT_EQ(tablebases.Largest(), c.largest) << c.path.substr(0, 200);
  }
}

// A loaded set of tables: the shared ones, or those of a test's own.
class Tables : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tables::HaveSharedTables()) GTEST_SKIP() << "no Syzygy tables at " << SharedTables();
    std::vector<std::string> messages;
    tablebases.Load(SharedTables(), messages);
    ASSERT_EQ(tablebases.Largest(), 4);
  }

  static Position Board(const char* fen) {
    Position pos;
    pos.SetFen(fen);
    pos.GenerateLegal();
    return pos;
  }

  Tablebases tablebases;
};

// Positions and what the WDL tables give them (confirmed with python-chess's probe).
const struct WdlCase {
  const char* fen;
  TablebaseResult result;
} kWdlCases[] = {
    {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", kTablebaseWin},
    {"4k3/8/8/8/8/8/8/3QK3 b - - 0 1", kTablebaseLoss},
    {"8/8/4k3/8/8/8/8/4KN2 w - - 0 1", kTablebaseDraw},
    {"8/8/8/8/8/8/8/KBN4k w - - 0 1", kTablebaseWin},
    {"8/8/8/8/8/2k5/8/KQ5r b - - 0 1", kTablebaseDraw},  // the rook takes the queen
    // En passant: bxc6 wins where without it the pawns are blocked; bxa6 draws a lost one.
    {"8/1K5k/8/1Pp5/8/8/8/8 w - c6 0 1", kTablebaseWin},
    {"8/1K5k/8/1Pp5/8/8/8/8 w - - 0 1", kTablebaseDraw},
    {"8/7K/1k6/pP6/8/8/8/8 w - a6 0 1", kTablebaseDraw},
    {"8/7K/1k6/pP6/8/8/8/8 w - - 0 1", kTablebaseLoss},
    {"6k1/8/8/8/3K4/8/R7/4n3 w - - 0 1", kTablebaseWin},
    {"8/1k6/8/5K2/8/8/1N1p4/8 w - - 0 1", kTablebaseDraw},
    {"8/8/8/4k3/8/8/8/R3K1n1 b - - 0 1", kTablebaseDraw},
};
constexpr int kWdlCaseCount = int(sizeof kWdlCases / sizeof kWdlCases[0]);

TEST_F(Tables, WdlOfPositions) {
  for (const WdlCase& c : kWdlCases) {
    TablebaseResult result = kTablebaseDraw;
    ASSERT_TRUE(tablebases.ProbeWdl(Board(c.fen), result)) << c.fen;
    EXPECT_EQ(result, c.result) << c.fen;
  }
}

// Fresh tables probed first by many threads at once, each material's first probe racing the
// others' (Fathom maps a table on its first probe): every thread gets every result right. Each
// round loads the tables again, so that every table is mapped anew.
TEST_F(Tables, ThreadsProbingFreshTablesAtOnceAgree) {
  std::vector<Position> boards;
  for (const WdlCase& c : kWdlCases) boards.push_back(Board(c.fen));
  constexpr int kThreads = 8, kRounds = 20;
  for (int round = 0; round < kRounds; round++) {
    std::vector<std::string> messages;
    tablebases.Load(SharedTables(), messages);
    std::atomic<int> waiting{kThreads};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
      threads.emplace_back([&, t] {
        waiting--;
        while (waiting.load() > 0) std::this_thread::yield();
        for (int k = 0; k < kWdlCaseCount; k++) {
          const int i = (k + t) % kWdlCaseCount;  // each thread in another order
          TablebaseResult result = kTablebaseDraw;
          if (!tablebases.ProbeWdl(boards[i], result) || result != kWdlCases[i].result) wrong++;
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    ASSERT_EQ(wrong.load(), 0) << "round " << round;
  }
}

std::vector<std::string> Texts(const Move* moves, int count) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; i++) texts.push_back(MoveText(moves[i]));
  std::sort(texts.begin(), texts.end());
  return texts;
}

// The root moves kept, among all legal ones or those of a list; none of a position the tables
// do not hold (more pieces than loaded, castling rights, no table of its material).
TEST_F(Tables, RootMovesTheDtzTablesRankBest) {
  const struct {
    const char* fen;
    std::vector<std::string> candidates;  // empty: every legal move
    std::vector<std::string> kept;        // empty: the tables do not hold the position
  } cases[] = {
      {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", {}, {"d1d5", "d1d6", "e1d2", "e1e2", "e1f2"}},
      {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", {"e1f1", "d1d8", "e1f2", "d1d2"}, {"e1f2"}},
      {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", {"d1d8", "d1d7"}, {"d1d7", "d1d8"}},  // both draw
      {"4k3/8/8/8/8/8/8/3QK3 b - - 0 1", {}, {"e8e7", "e8f7"}},  // the longest resistance
      {"8/8/8/8/8/8/8/KBN4k w - - 0 1", {}, {"a1b2", "c1b3", "c1d3", "c1e2"}},
      {"8/8/8/8/8/8/8/KBN4k w - - 60 31", {}, {"a1b2", "c1b3", "c1d3", "c1e2"}},  // cursed now
      {"8/8/4k3/8/8/8/8/4KN2 w - - 0 1",
       {},
       {"e1d1", "e1d2", "e1e2", "e1f2", "f1d2", "f1e3", "f1g3", "f1h2"}},
      {"8/8/8/8/8/2k5/8/KQ5r w - - 0 1", {}, {"b1h1"}},
      {"8/8/8/8/8/2k5/8/KQ5r b - - 0 1", {}, {"h1b1"}},
      {"8/8/8/4k3/8/8/8/R3K1n1 w - - 0 1", {}, {"a1a3"}},
      {"6k1/8/8/8/3K4/8/R7/4n3 w - - 0 1", {}, {"d4e3", "d4e4"}},  // of 5 winning moves
      {"8/1k6/8/5K2/8/8/1N1p4/8 w - - 0 1",  // the 9 moves that keep the draw, of 12
       {},
       {"b2d1", "f5e4", "f5e5", "f5e6", "f5f4", "f5f6", "f5g4", "f5g5", "f5g6"}},
      {"8/1K5k/8/1Pp5/8/8/8/8 w - c6 0 1", {}, {"b5c6"}},
      {"8/7K/1k6/pP6/8/8/8/8 w - a6 0 1", {}, {"b5a6"}},
      {"8/8/8/4k3/8/8/8/R3K3 w Q - 0 1", {}, {}},     // castling right
      {"8/8/8/4k3/8/8/8/RN2K1n1 w - - 0 1", {}, {}},  // five pieces
  };
  for (const auto& c : cases) {
    Position pos = Board(c.fen);
    Move candidates[kMaxMoves];
    int count = 0;
    if (c.candidates.empty())
      for (int i = 0; i < pos.moveCount; i++) candidates[count++] = pos.moves[i];
    for (const std::string& text : c.candidates) {
      candidates[count] = ParseMoveText(pos, text.c_str());
      ASSERT_NE(candidates[count++], 0u) << text;
    }
    for (const bool useRule50 : {true, false}) {
      Move kept[kMaxMoves];
      const int keptCount = tablebases.RootMoves(pos, useRule50, candidates, count, kept);
      EXPECT_EQ(Texts(kept, keptCount), c.kept) << c.fen << " rule " << useRule50;
    }
  }
}

TEST(TablebaseScores, WdlResultsAsSearchScores) {
  const struct {
    TablebaseResult result;
    int ply;
    bool useRule50;
    int score;
    Bound bound;
  } cases[] = {
      {kTablebaseWin, 3, true, kTbWin - 3, kBoundLower},
      {kTablebaseLoss, 3, true, 3 - kTbWin, kBoundUpper},
      {kTablebaseWin, kMaxPly, false, kTbWin - kMaxPly, kBoundLower},
      {kTablebaseDraw, 7, true, 0, kBoundExact},
      {kTablebaseDraw, 7, false, 0, kBoundExact},
      {kTablebaseCursedWin, 5, true, kTbCursedWin, kBoundExact},
      {kTablebaseBlessedLoss, 5, true, -kTbCursedWin, kBoundExact},
      {kTablebaseCursedWin, 5, false, kTbWin - 5, kBoundLower},
      {kTablebaseBlessedLoss, 5, false, 5 - kTbWin, kBoundUpper},
  };
  for (const auto& c : cases) {
    Bound bound = kBoundNone;
    EXPECT_EQ(TablebaseScore(c.result, c.ply, c.useRule50, bound), c.score)
        << c.result << " " << c.ply;
    EXPECT_EQ(bound, c.bound) << c.result << " " << c.ply;
  }
}

// Pairs of root moves by outcome and plies to the next capture or pawn move: the first must
// rank above the second.
TEST(TablebaseScores, RootMoveRanks) {
  const struct {
    TablebaseResult better;
    int betterPlies;
    TablebaseResult worse;
    int worsePlies;
    bool useRule50;
  } cases[] = {
      {kTablebaseWin, 5, kTablebaseWin, 6, true},
      {kTablebaseWin, 4095, kTablebaseCursedWin, 1, true},
      {kTablebaseCursedWin, 1, kTablebaseWin, 90, false},  // without the rule a cursed win is a win
      {kTablebaseCursedWin, 200, kTablebaseDraw, 0, true},
      {kTablebaseDraw, 0, kTablebaseBlessedLoss, 300, true},
      {kTablebaseBlessedLoss, 300, kTablebaseLoss, 4095, true},
      {kTablebaseDraw, 0, kTablebaseBlessedLoss, 300, false},
      {kTablebaseBlessedLoss, 41, kTablebaseLoss, 40,
       false},  // without the rule a loss, resisted longer
      {kTablebaseLoss, 40, kTablebaseLoss, 39, true},
      {kTablebaseLoss, 4095, kTablebaseLoss, 1, false},
      {kTablebaseWin, 4095, kTablebaseDraw, 0, false},
      {kTablebaseDraw, 0, kTablebaseLoss, 4095, true},
  };
  for (const auto& c : cases)
    EXPECT_GT(RootMoveRank(c.better, c.betterPlies, c.useRule50),
              RootMoveRank(c.worse, c.worsePlies, c.useRule50))
        << c.better << "/" << c.betterPlies << " against " << c.worse << "/" << c.worsePlies
        << " rule " << c.useRule50;
}

class TablebaseSearch : public search::EngineTest {
 protected:
  void SetUp() override {
    if (!tables::HaveSharedTables()) GTEST_SKIP() << "no Syzygy tables at " << SharedTables();
    std::vector<std::string> messages;
    engine.SetSyzygyPath(SharedTables(), messages);
    ASSERT_EQ(engine.Tables().Largest(), 4);
  }
};

// A queen that takes the rook reaches a won KQvK: which probes a search makes under the probe
// limit and depth, and what it scores. Limit 4: the root is probed (its moves kept to the
// capture) and every 3-piece position after a capture at any depth; limit 3: the 3-piece
// positions only at the probe depth or more (the bare kings after two captures at any depth, so
// there are hits all the same, but no table score); limit 0 or no tables: nothing.
TEST_F(TablebaseSearch, ProbesUnderTheProbeOptions) {
  const char* const fen = "8/8/8/8/8/2k5/8/KQ5r w - - 0 1";
  const struct {
    bool loaded;
    int limit, depth;
    bool hits;
    bool tableScore;
  } cases[] = {
      {true, 4, 1, true, true},    {true, 4, 100, true, true}, {true, 3, 1, true, true},
      {true, 3, 100, true, false}, {true, 0, 1, false, false}, {false, 7, 1, false, false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> messages;
    engine.SetSyzygyPath(c.loaded ? SharedTables() : "", messages);
    engine.SetSyzygyProbeLimit(c.limit);
    engine.SetSyzygyProbeDepth(c.depth);
    SetUpGame(fen);
    const SearchResult result = engine.SearchFixedDepth(6);
    const std::string what = "limit " + std::to_string(c.limit) + " depth " +
                             std::to_string(c.depth) + (c.loaded ? "" : " unloaded");
    EXPECT_EQ(result.tbHits > 0, c.hits) << what;
    EXPECT_EQ(search::BestText(result.best), "b1h1") << what;
    if (c.tableScore)
      EXPECT_EQ(result.score, kTbWin - 1) << what;
    else
      EXPECT_LT(result.score, kTbWinThreshold) << what;
  }
}

// With the tables, searches on several threads (every one of them probing) keep to the moves
// the DTZ tables rank best, and count the hits of every thread.
TEST_F(TablebaseSearch, ThreadsKeepToTheRankedMoves) {
  const struct {
    const char* fen;
    std::vector<std::string> best;
  } cases[] = {
      {"8/8/8/8/8/8/8/KBN4k w - - 0 1", {"a1b2", "c1b3", "c1d3", "c1e2"}},
      {"4k3/8/8/8/8/8/8/3QK3 b - - 0 1", {"e8e7", "e8f7"}},
      {"6k1/8/8/8/3K4/8/R7/4n3 w - - 0 1", {"d4e3", "d4e4"}},
      {"8/1k6/8/5K2/8/8/1N1p4/8 w - - 0 1",
       {"b2d1", "f5e4", "f5e5", "f5e6", "f5f4", "f5f6", "f5g4", "f5g5", "f5g6"}},
  };
  engine.SetThreads(4);
  for (const auto& c : cases) {
    SetUpGame(c.fen);
    const SearchResult result = engine.SearchFixedDepth(10);
    const std::string best = search::BestText(result.best);
    EXPECT_NE(std::find(c.best.begin(), c.best.end(), best), c.best.end()) << c.fen << " " << best;
    EXPECT_GT(result.tbHits, 0u) << c.fen;
  }
  engine.SetThreads(1);
}

}  // namespace
