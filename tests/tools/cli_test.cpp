// quorvin-tools driven from outside: arguments, messages, exit statuses and the files written.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "folder_helpers.h"
#include "tools_process.h"

namespace {

using Args = std::vector<std::string>;

// A bench summary line: its label, then a number and nothing else.
bool IsSummaryLine(const std::string& line, const std::string& label) {
  if (line.rfind(label, 0) != 0 || line.size() == label.size()) return false;
  return line.find_first_not_of("0123456789", label.size()) == std::string::npos;
}

TEST(QuorvinTools, BadArgumentsGetOneLineAndStatusTwo) {
  toolstest::TempFolder folder;
  const Args cases[] = {
      {"bench", "x"},
      {"bench", "0"},
      {"bench", "65"},
      {"bench", "3x"},
      {"bench", "3", "1"},
      {"bench", "3", "99999"},
      {"bench", "1", "8", "0"},
      {"bench", "1", "8", "257"},
      {"bench", "1", "8", "2", "1"},
      {"gentables", "a", "b"},
      {"dumppst", "y"},
      {"dumpparam"},
      {"dumpparam", "a", "b"},
      {"show", "8/8/8 w - -"},
      {"show", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq -"},
      {"show", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "x"},
      {"show", std::string(300, '8')},
      {"datagen"},
      {"datagen", "--games", "3"},
      {"datagen", "out.txt", "--games", "0"},
      {"datagen", "out.txt", "--games"},
      {"datagen", "out.txt", "--nodes", "12x"},
      {"datagen", "out.txt", "--colour", "white"},
      {"tune"},
      {"tune", "--epochs", "1"},
      {"tune", "data.txt", "--rate", "0"},
      {"tune", "data.txt", "--result-weight", "1.5"},
  };
  for (const Args& a : cases) {
    toolstest::Output s = toolstest::Execute(folder.Path(), a);
    std::string text;
    for (const std::string& x : a) text += x + " ";
    EXPECT_EQ(s.state, 2) << text;
    EXPECT_EQ(toolstest::Lines(s.err).size(), 1u) << text << "\n" << s.err;
    EXPECT_EQ(s.out, "") << text;
  }
}

// A FEN argument is checked as the position command checks its FEN: the message names the
// first field at fault and why, the counters included.
TEST(QuorvinTools, BadFenArgumentsNameTheFieldAtFault) {
  toolstest::TempFolder folder;
  const struct {
    Args args;
    const char* message;
  } cases[] = {
      {{"show", "8/8/8", "w"}, "quorvin-tools show: bad board field 8/8/8: fewer than 8 ranks\n"},
      {{"eval", "4k3/8/8/8/8/8/8/4K3", "x"},
       "quorvin-tools eval: bad side to move field x: w or b expected\n"},
      {{"perft", "2", "4k3/8/8/8/8/8/8/4K3 w - - 0 x"},
       "quorvin-tools perft: bad full-move number field x: a whole number expected\n"},
      {{"divide", "1", "4k3/8/8/8/8/8/8/4K2R w B - 0 1"},
       "quorvin-tools divide: bad castling field B: a file letter without that rook, or a king "
       "off its home rank\n"},
  };
  for (const auto& c : cases) {
    const toolstest::Output s = toolstest::Execute(folder.Path(), c.args);
    EXPECT_EQ(s.state, 2) << c.message;
    EXPECT_EQ(s.err, c.message);
    EXPECT_EQ(s.out, "") << c.message;
  }
}

TEST(QuorvinTools, ShowPrintsTheDiagramAndTheFen) {
  toolstest::TempFolder folder;
  toolstest::Output s = toolstest::Execute(folder.Path(), {"show"});
  EXPECT_EQ(s.state, 0);
  // Black's pieces stand between dashes, White's between angle brackets as in <P> below; without a
  // FEN argument the start position is shown.
  EXPECT_NE(s.out.find("    8  |-T-|-C-|-A-|-D-|-R-|-A-|-C-|-T-|\n"), std::string::npos);
  EXPECT_NE(s.out.find("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - \n"),
            std::string::npos);
  // The fields may come as separate words.
  s = toolstest::Execute(folder.Path(), {"show", "4k3/8/8/8/4P3/8/8/4K3", "b", "-", "e3"});
  EXPECT_EQ(s.state, 0);
  // Empty dark squares carry a dot and light ones stay blank: a4 is blank, b4 dotted, and the pawn
  // fills the light square e4.
  EXPECT_NE(s.out.find("    4  |   | . |   | . |<P>| . |   | . |\n"), std::string::npos);
  // The e3 square is kept although Black has only a king and nothing could capture there.
  EXPECT_NE(s.out.find("4k3/8/8/8/4P3/8/8/4K3 b - e3 \n"), std::string::npos);
}

// gentables writes to standard output, or to the file it is given, and to nowhere else.
TEST(QuorvinTools, GenTablesWritesToStandardOutputOrTheNamedFile) {
  toolstest::TempFolder folder;
  const char kFirstLine[] = "const u64 diagonalMask[64] = { \n";
  toolstest::Output s = toolstest::Execute(folder.Path(), {"gentables"});
  EXPECT_EQ(s.state, 0) << s.err;
  EXPECT_EQ(s.out.rfind(kFirstLine, 0), 0u);
  EXPECT_FALSE(toolstest::Exists("c:"));

  s = toolstest::Execute(folder.Path(), {"gentables", "tables.txt"});
  EXPECT_EQ(s.state, 0) << s.err;
  EXPECT_NE(s.out.find("tables.txt"), std::string::npos) << s.out;
  const std::string written = toolstest::Read("tables.txt");
  EXPECT_EQ(written.rfind(kFirstLine, 0), 0u);
  EXPECT_EQ(written, toolstest::Execute(folder.Path(), {"gentables"}).out);

  s = toolstest::Execute(folder.Path(), {"gentables", "missing/tables.txt"});
  EXPECT_EQ(s.state, 1);
  EXPECT_NE(s.err.find("missing/tables.txt"), std::string::npos) << s.err;
  EXPECT_EQ(s.out, "");
}

TEST(QuorvinTools, DumpsNameTheirFileOrSayTheyCouldNotOpenIt) {
  toolstest::TempFolder folder;
  struct Case {
    Args args;
    const char* fileName;
    const char* beginning;
  } cases[] = {
      {{"dumppst"}, "train/pst.h", "char kPstPawnMg[64] = {\n"},
      {{"dumpparam", "out/param_list.h"}, "out/param_list.h", "// The evaluation's parameters,"},
  };
  for (const Case& c : cases) {
    toolstest::Output s = toolstest::Execute(folder.Path(), c.args);
    EXPECT_NE(s.state, 0) << c.fileName;
    EXPECT_NE(s.err.find(c.fileName), std::string::npos) << s.err;
    EXPECT_FALSE(toolstest::Exists(c.fileName));
  }
  folder.MakeFolder("train");
  folder.MakeFolder("out");
  for (const Case& c : cases) {
    toolstest::Output s = toolstest::Execute(folder.Path(), c.args);
    EXPECT_EQ(s.state, 0) << c.fileName << " " << s.err;
    EXPECT_NE(s.out.find(c.fileName), std::string::npos) << s.out;
    EXPECT_EQ(toolstest::Read(c.fileName).rfind(c.beginning, 0), 0u) << c.fileName;
  }
}

// tune checks its output folder before it reads or fits anything, and says how many lines it
// left out and why.
TEST(QuorvinTools, TuneChecksItsOutputFolderFirstAndCountsWhatItSkips) {
  toolstest::TempFolder folder;
  {
    std::ofstream data(folder.Path() + "/data.txt");
    data << "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 | 20 | 0.5\n"
            "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1 | -30 | 1.0\n"
            "no bars at all\n"
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 | 20 | 1.5\n"
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 | twenty | 0.5\n"
            "8/8/8/8/8/8/8 w - - 0 1 | 0 | 0.5\n"
            "8/8/8/8/8/8/8/4K3 w - - 0 1 | 0 | 0.5\n"
            "4k3/8/8/8/8/8/8/4K3 w - - 0 1 | 0 | 0.5\n";
  }
  toolstest::Output s =
      toolstest::Execute(folder.Path(), {"tune", "data.txt", "--epochs", "1", "--out", "out"});
  EXPECT_EQ(s.state, 1);
  EXPECT_EQ(toolstest::Lines(s.err).size(), 1u) << s.err;
  EXPECT_NE(s.err.find("output folder out"), std::string::npos) << s.err;
  EXPECT_EQ(s.out, "");  // nothing was read or fitted
  EXPECT_FALSE(toolstest::Exists("out"));

  folder.MakeFolder("out");
  s = toolstest::Execute(folder.Path(), {"tune", "data.txt", "--epochs", "1", "--out", "out"});
  EXPECT_EQ(s.state, 0) << s.err;
  EXPECT_NE(s.out.find("tune: 2 positions from 8 lines"), std::string::npos) << s.out;
  EXPECT_NE(s.out.find("tune: 6 lines skipped: 3 malformed, 1 with a bad FEN, 1 unplayable, 1 "
                       "decided by a rule, 0 beyond the trace's range"),
            std::string::npos)
      << s.out;
  EXPECT_TRUE(toolstest::Exists("out/param_list.h"));
  EXPECT_TRUE(toolstest::Exists("out/pst_tables.cpp"));
}

TEST(QuorvinTools, BenchEndsWithTheThreeSummaryLines) {
  toolstest::TempFolder folder;
  toolstest::Output a = toolstest::Execute(folder.Path(), {"bench", "2", "4"});
  toolstest::Output b = toolstest::Execute(folder.Path(), {"bench", "2", "4"});
  ASSERT_EQ(a.state, 0) << a.err;
  std::vector<std::string> l = toolstest::Lines(a.out);
  ASSERT_GE(l.size(), 3u);
  size_t n = l.size();
  EXPECT_TRUE(IsSummaryLine(l[n - 3], "Total time (ms) : ")) << l[n - 3];
  EXPECT_TRUE(IsSummaryLine(l[n - 2], "Nodes searched  : ")) << l[n - 2];
  EXPECT_NE(l[n - 2], "Nodes searched  : 0");
  EXPECT_TRUE(IsSummaryLine(l[n - 1], "Nodes/second    : ")) << l[n - 1];
  // The signature does not change between runs.
  std::vector<std::string> m = toolstest::Lines(b.out);
  ASSERT_EQ(m.size(), n);
  EXPECT_EQ(m[n - 2], l[n - 2]);
}

}  // namespace
