// quorvin-tools eval: the term table, the final line, and refused positions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "eval/param.h"
#include "eval_helpers.h"
#include "folder_helpers.h"
#include "tools_process.h"

namespace {

std::string LastLine(const std::string& out) {
  std::vector<std::string> l = toolstest::Lines(out);
  return l.empty() ? "" : l.back();
}

TEST(EvalCmd, PrintsEveryGroupAndTheFinalScore) {
  toolstest::TempFolder folder;
  // The start position is worth one development unit and the tempo to the side to move.
  const std::string start =
      "Final evaluation: " + std::to_string(ParamValue(kDevelopmentMg) + ParamValue(kTempoMg));
  struct Case {
    std::vector<std::string> args;
    std::string final;
  } const cases[] = {
      {{"eval"}, start},
      {{"eval", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"}, start},
      {{"eval", "4k3/8/4K3/4P3/8/8/8/8", "b", "-", "-"},
       "Final evaluation: -780"},  // fields one by one
      {{"eval", "4k3/8/8/8/8/8/8/4K3 w - -"}, "Final evaluation: 0"},
  };
  for (const Case& c : cases) {
    toolstest::Output s = toolstest::Execute(folder.Path(), c.args);
    EXPECT_EQ(s.state, 0) << s.err;
    EXPECT_EQ(LastLine(s.out), c.final) << s.out;
  }
  toolstest::Output s = toolstest::Execute(
      folder.Path(), {"eval", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"});
  for (const char* rank :
       {"material", "piece-square", "development", "tempo", "pawns", "knights", "bishops", "queens",
        "rooks", "threats", "king safety", "Phase:", "Blended"})
    EXPECT_NE(s.out.find(rank), std::string::npos) << rank << "\n" << s.out;
}

// The rows of the term table ("  name  opening  endgame") by name, and the final line.
struct TermRows {
  std::map<std::string, std::pair<int, int>> ranks;
  std::string final;
};

TermRows ReadTermRows(const std::string& out) {
  TermRows t;
  for (const std::string& l : toolstest::Lines(out)) {
    if (l.rfind("Final evaluation:", 0) == 0) t.final = l;
    if (l.size() < 33 || l.compare(0, 2, "  ") != 0) continue;
    std::string name = l.substr(2, 14);
    name.erase(name.find_last_not_of(' ') + 1);
    char* end = nullptr;
    const long op = std::strtol(l.c_str() + 16, &end, 10);
    const long eg = std::strtol(end, &end, 10);
    if (!name.empty() && *end == 0) t.ranks[name] = {int(op), int(eg)};
  }
  return t;
}

// Every term row of a position is the negation of its colour mirror's, and the final score
// (for the side to move) is the same. The positions have kings on the a- and h-files behind
// their pawns, where the shelter squares of the two colours once differed.
TEST(EvalCmd, EveryTermRowMirrorsWithTheColours) {
  toolstest::TempFolder folder;
  const char* const fens[] = {
      "1k1r1r2/p2pqp1n/2p1Q3/3Pb3/2B1P3/nPp5/R1PB1PPP/K6R b - -",
      "2r1k2r/1pp2pp1/1NP2n1p/2q3b1/1QP5/B7/6PP/7K b k -",
      "3rk2r/1pp3pp/3q2bN/BP1p1p2/B1P1n3/2bN4/P5PP/Rr1Q1R1K w k -",
      "N7/5p2/prp4k/Bp5p/1b5p/1B1Pr1Nb/P7/2R3K1 w - -",
      "1q1r1r1k/2p2pp1/p6p/np2pB2/PP5P/2pN4/3b1PP1/2R2R1K w - -",
      "3qr2k/nr3pp1/3B4/1p1p4/1R2PQ1p/P5Pb/1PP2P2/RN5K b - -",
      "r2r3k/1ppq1ppp/pbnp4/1B2pQB1/P3n1b1/2NP4/1PP1NPPP/R1R3K1 w - -",
  };
  for (const char* fen : fens) {
    const std::string mirrored = evaltest::MirroredFen(fen);
    const TermRows a = ReadTermRows(toolstest::Execute(folder.Path(), {"eval", fen}).out);
    const TermRows b = ReadTermRows(toolstest::Execute(folder.Path(), {"eval", mirrored}).out);
    ASSERT_GE(a.ranks.size(), 10u) << fen;
    EXPECT_EQ(a.ranks.size(), b.ranks.size()) << fen;
    for (const auto& f : a.ranks) {
      const auto it = b.ranks.find(f.first);
      ASSERT_NE(it, b.ranks.end()) << f.first << " in " << mirrored;
      EXPECT_EQ(f.second.first, -it->second.first) << f.first << " (opening) in " << fen;
      EXPECT_EQ(f.second.second, -it->second.second) << f.first << " (endgame) in " << fen;
    }
    EXPECT_EQ(a.final, b.final) << fen;
  }
}

TEST(EvalCmd, RefusesBadPositions) {
  toolstest::TempFolder folder;
  const std::vector<std::string> cases[] = {
      {"eval", "garbage"},
      {"eval", "8/8/8 w - -"},
      {"eval", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x"},
      {"eval", "8/8/8/8/8/8/8/8 w - -"},       // no kings
      {"eval", "4k3/8/8/8/8/8/8/4QK2 w - -"},  // black, not to move, in check
      {"eval", "P3k3/8/8/8/8/8/8/4K3 w - -"},  // pawn on the last rank
      {"eval", std::string(300, '8')},
  };
  for (const std::vector<std::string>& a : cases) {
    toolstest::Output s = toolstest::Execute(folder.Path(), a);
    EXPECT_EQ(s.state, 2) << a[1];
    EXPECT_EQ(toolstest::Lines(s.err).size(), 1u) << a[1] << "\n" << s.err;
    EXPECT_EQ(s.out, "") << a[1];
  }
}

}  // namespace
