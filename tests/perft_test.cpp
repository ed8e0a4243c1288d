// Perft: legal move paths counted in bulk with the legal generator and in full through the
// picker with make/unmake and the legality test; both walks must give every count. All
// counts confirmed with stockfish (go perft N); the deep ones are in scripts/perft_deep.sh.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "board/move_text.h"
#include "board/position.h"
#include "engine_process.h"
#include "fixtures.h"
#include "search/perft.h"
#if QUORVIN_TOOLS
#include "tools/folder_helpers.h"
#include "tools/tools_process.h"
#endif

namespace {

struct PerftCase {
  const char* fen;
  std::vector<u64> counts;  // depth 1, 2, ...
};

void CheckPerftCase(const PerftCase& c) {
  static Position d;
  d.sideToMove = kWhite;
  d.SetFen(c.fen);
  d.GetHash();
  const std::string before = d.GetFen();
  const u64 key = d.GetHash();
  for (size_t i = 0; i < c.counts.size(); ++i) {
    EXPECT_EQ(Perft(d, int(i + 1)), c.counts[i]) << c.fen << " depth " << i + 1;
    EXPECT_EQ(PerftFull(d, int(i + 1)), c.counts[i])
        << c.fen << " depth " << i + 1 << ", full walk";
  }
  EXPECT_EQ(std::string(d.GetFen()), before);
  EXPECT_EQ(d.GetHash(), key);
}

}  // namespace

TEST(Perft, StandardPositions) {
  const PerftCase cases[] = {
      {fix::kStart, {20, 400, 8902, 197281}},
      {fix::kKiwipete, {48, 2039, 97862}},
      {fix::kPos3, {14, 191, 2812, 43238, 674624}},
      {fix::kPos4, {6, 264, 9467, 422333}},
      {fix::kPos5, {44, 1486, 62379}},
      {fix::kPos6, {46, 2079, 89890}},
  };
  for (const PerftCase& c : cases) CheckPerftCase(c);
}

// Crowded positions that fill the lists and every slot group.
TEST(Perft, CrowdedPositions) {
  const PerftCase cases[] = {
      {"R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1", {218, 99}},
      {"1Q1Q1Q2/8/Q1Q1Q1Q1/8/2Q1Q3/8/6pp/K5bk w - - 0 1", {129, 688, 74429}},
      {"k5BK/6PP/8/2q1q3/8/q1q1q1q1/8/1q1q1q2 b - - 0 1", {129, 688, 74429}},
      {"N1N1N3/1N1N4/N1N1N3/1N6/8/4b1b1/2b1b1bb/K2kbbbb w - - 0 1", {48, 2035, 83774}},
      {"N1N1N3/1N1N4/N1N1N3/1N6/8/4b1b1/2b1b1bb/K2kbbbb b - - 0 1", {44, 1965}},
      {"7k/8/8/8/RRRRR3/8/RRRRR3/4K3 w - - 0 1", {43, 108, 5552}},
      {"7k/8/8/8/RRRRR3/8/RRRRR3/4K3 b - - 0 1", {3, 129, 648}},
      // Promotions add an eleventh knight, a tenth queen.
      {"7k/PPPPP3/8/8/8/NNNNN3/NNNNN3/7K w - - 0 1", {70, 198, 13730}},
      {"7k/P5pp/8/8/8/QQQQ4/QQQQQ3/RRRRR2K w - - 0 1", {72, 123, 10618}},
  };
  for (const PerftCase& c : cases) CheckPerftCase(c);
}

TEST(Perft, DepthZeroIsOnePath) {
  static Position d;
  d.sideToMove = kWhite;
  d.SetFen(fix::kStart);
  EXPECT_EQ(Perft(d, 0), 1u);
  EXPECT_EQ(PerftFull(d, 0), 1u);
}

// Divide: the root moves of either walk, each with the count below it, sum to the total.
TEST(Perft, DivideSplitsTheCountByRootMove) {
  static Position d;
  static std::vector<std::pair<std::string, u64>> lines;
  for (bool full : {false, true}) {
    d.sideToMove = kWhite;
    d.SetFen(fix::kKiwipete);
    lines.clear();
    const u64 total =
        Divide(d, 3, full, [](Move m, u64 n, void*) { lines.emplace_back(MoveText(m), n); });
    EXPECT_EQ(total, 97862u);
    ASSERT_EQ(lines.size(), 48u);
    u64 sum = 0;
    for (const auto& l : lines) sum += l.second;
    EXPECT_EQ(sum, 97862u);
    // stockfish: e1g1 2059, e2a6 1907, d5e6 2241
    const std::map<std::string, u64> counts(lines.begin(), lines.end());
    EXPECT_EQ(counts.at("e1g1"), 2059u);
    EXPECT_EQ(counts.at("e2a6"), 1907u);
    EXPECT_EQ(counts.at("d5e6"), 2241u);
  }
}

// Divide makes and unmakes every root move itself: castling and en passant come back too.
TEST(Perft, DivideLeavesThePositionAsItWas) {
  static Position d;
  for (bool full : {false, true}) {
    d.sideToMove = kWhite;
    d.SetFen("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
    const u64 key = d.GetHash();
    const std::string before = d.GetFen();
    EXPECT_EQ(Divide(d, 2, full, [](Move, u64, void*) {}), Perft(d, 2));
    EXPECT_EQ(std::string(d.GetFen()), before);
    EXPECT_EQ(d.GetHash(), key);
  }
}

#if QUORVIN_TOOLS
TEST(PerftTool, PerftPrintsTheCountLast) {
  toolstest::TempFolder dir;
  toolstest::Output s = toolstest::Execute(dir.Path(), {"perft", "3"});
  EXPECT_EQ(s.state, 0) << s.err;
  EXPECT_EQ(s.out, "Nodes searched: 8902\n");
  s = toolstest::Execute(dir.Path(), {"perft", "2", fix::kKiwipete});
  EXPECT_EQ(s.state, 0) << s.err;
  EXPECT_EQ(s.out, "Nodes searched: 2039\n");
  // A FEN in several words reads the same.
  s = toolstest::Execute(
      dir.Path(),
      {"perft", "2", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", "w", "KQkq", "-"});
  EXPECT_EQ(s.state, 0) << s.err;
  EXPECT_EQ(s.out, "Nodes searched: 2039\n");
  // The full walk through the picker counts the same.
  s = toolstest::Execute(dir.Path(), {"perft", "--full", "3", fix::kPos4});
  EXPECT_EQ(s.state, 0) << s.err;
  EXPECT_EQ(s.out, "Nodes searched: 9467\n");
}

TEST(PerftTool, DivideListsEveryRootMove) {
  toolstest::TempFolder dir;
  const std::vector<std::vector<std::string>> cases = {{"divide", "2", fix::kPos3},
                                                       {"divide", "--full", "2", fix::kPos3}};
  for (const auto& args : cases) {
    const toolstest::Output s = toolstest::Execute(dir.Path(), args);
    ASSERT_EQ(s.state, 0) << s.err;
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < s.out.size()) {
      const size_t f = s.out.find('\n', i);
      lines.push_back(s.out.substr(i, f - i));
      i = f == std::string::npos ? s.out.size() : f + 1;
    }
    ASSERT_EQ(lines.size(), 15u);  // 14 root moves and the total
    u64 sum = 0;
    for (size_t k = 0; k + 1 < lines.size(); ++k) {
      const size_t second = lines[k].find(": ");
      ASSERT_TRUE(second == 4 || second == 5) << lines[k];
      sum += std::stoull(lines[k].substr(second + 2));
    }
    EXPECT_EQ(sum, 191u);
    EXPECT_EQ(lines.back(), "Nodes searched: 191");
    EXPECT_NE(s.out.find("b4f4: "), std::string::npos);
  }
}

TEST(PerftTool, BadArgumentsExitWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"perft"},
      {"perft", "x"},
      {"perft", "0"},
      {"perft", "-3"},
      {"perft", "3x"},
      {"perft", "99"},
      {"divide", ""},
      {"perft", "2", "8/8/8/8/8/8/8/8 w - -"},                                   // no kings
      {"perft", "2", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x"},           // bad side
      {"perft", "2", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq -"},     // short rank
      {"divide", "2", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq -"},  // long rank
      {"perft", "2", "4k3/8/8/8/8/8/8/4K2R w - - 0 1", "extra", std::string(300, 'x')},
      {"perft", "2", "4k3/4R3/8/8/8/8/8/4K3 w - - 0 1"},  // side not to move in check
      {"perft", "--full"},
      {"divide", "--full", "x"},
      {"perft", "--fast", "2"},
  };
  toolstest::TempFolder dir;
  for (const auto& args : cases) {
    const toolstest::Output s = toolstest::Execute(dir.Path(), args);
    EXPECT_EQ(s.state, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_EQ(s.out, "");
    EXPECT_EQ(std::count(s.err.begin(), s.err.end(), '\n'), 1) << s.err;
  }
}
#endif

// go perft N in the engine: stockfish's layout, on the position of the last position
// command, and no bestmove; bad depths and unplayable positions are answered too.
TEST(GoPerft, CountsTheGamePositionLikeStockfish) {
  EngineProcess e;
  ASSERT_TRUE(e.started());
  e.Send("position startpos moves e2e4 e7e5");
  e.Send("go perft 2");
  std::vector<std::string> v;
  ASSERT_TRUE(e.WaitFor("Nodes searched", EngineProcess::Scale(5000), &v));
  ASSERT_EQ(v.size(), 31u);  // 29 root moves (stockfish), a blank line, the total
  u64 sum = 0;
  for (size_t k = 0; k + 2 < v.size(); ++k) {
    const size_t second = v[k].find(": ");
    ASSERT_EQ(second, 4u) << v[k];
    sum += std::stoull(v[k].substr(second + 2));
  }
  EXPECT_EQ(v[v.size() - 2], "");
  EXPECT_EQ(v.back(), "Nodes searched: 835");  // stockfish: go perft 2 after e2e4 e7e5
  EXPECT_EQ(sum, 835u);
  std::string l;
  ASSERT_TRUE(e.ReadLine(&l, EngineProcess::Scale(2000)));
  EXPECT_EQ(l, "");
  e.Send("go perft 0");
  e.Send("go perft 99");
  e.Send("position fen 8/8/8/8/8/8/8/8 w - -");
  e.Send("go perft 1");
  e.Send("isready");
  v.clear();
  ASSERT_TRUE(e.WaitFor("readyok", EngineProcess::Scale(5000), &v));
  EXPECT_EQ(CountPrefix(v, "info string perft depth"), 2);
  EXPECT_EQ(CountPrefix(v, "Nodes searched: 0"), 1);
  EXPECT_EQ(CountPrefix(v, "bestmove"), 0);
  // A search still runs after a count.
  e.Send("position startpos");
  e.Send("go depth 2");
  EXPECT_TRUE(e.WaitFor("bestmove", EngineProcess::Scale(5000)));
}
