// The tuning dumps: piece-square tables and parameter list as source text, and the scaled
// installation of a piece-square pair.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "eval/packed_score.h"
#include "eval/param.h"
#include "eval/pst.h"
#include "folder_helpers.h"
#include "param_list_text.h"
#include "tools/dumps.h"

namespace {

// Checks the dumps by reading their text back and comparing it with the tables and parameters in
// memory. ReadTables turns a dump into Table records, which are matched by order, name and value.
// The scaled variants are tested twice, as text from DumpScaledPst and as entries that
// InstallScaledPst puts in the global pstTable. The file-writing tests run in a TempFolder because
// the dump paths are relative.
struct Table {
  std::string name;
  std::vector<int> values;
};

// Reads back every "char NAME[64] = {" ... "};" array of a dump.
std::vector<Table> ReadTables(const std::string& text) {
  std::vector<Table> v;
  const std::string arrayPrefix = "char ";
  for (size_t p = text.find(arrayPrefix); p != std::string::npos;
       p = text.find(arrayPrefix, p + 1)) {
    Table t;
    size_t bracket = text.find("[64] = {\n", p);
    // The name is what lies between "char " and the opening bracket.
    t.name = text.substr(p + arrayPrefix.size(), bracket - p - arrayPrefix.size());
    size_t end = text.find("};\n", bracket);
    // The text "[64] = {\n" is 9 characters long, so this is the first value.
    const char* c = text.c_str() + bracket + 9;
    const char* last = text.c_str() + end;
    while (c < last) {
      char* parseEnd = nullptr;
      long x = strtol(c, &parseEnd, 10);
      // strtol consumed nothing, so there is no number here; without the break the loop would not
      // end.
      if (parseEnd == c) break;
      t.values.push_back(int(x));
      c = parseEnd + 1;  // the comma
      while (c < last && *c == '\n') c++;
    }
    v.push_back(t);
  }
  return v;
}

TEST(DumpPst, WritesTheTwelveTablesRookEndgameDoubled) {
  toolstest::TempFolder folder;
  folder.MakeFolder("train");
  ASSERT_TRUE(DumpPst());
  std::string text = toolstest::Read("train/pst.h");
  // rfind with position 0 can match only at the start, so this says the dump begins with the pawn
  // table.
  EXPECT_EQ(text.rfind("char kPstPawnMg[64] = {\n0,0,0,0,0,0,0,0,\n", 0), 0u);
  std::string rookRow = "char kPstRookEg[64] = {\n";
  // The first row is built by hand with the factor 2, independently of ReadTables.
  for (int f = 0; f < 8; ++f) rookRow += std::to_string(2 * kPstRookEg[f]) + ",";
  EXPECT_NE(text.find(rookRow + "\n"), std::string::npos);

  struct ExpectedTable {
    const char* name;
    const int8_t* table;
    // What the dumped value is multiplied by relative to the table in memory; only the rook
    // endgame table has 2.
    int factor;
  } expectations[] = {
      {"kPstPawnMg", kPstPawnMg, 1},     {"kPstPawnEg", kPstPawnEg, 1},
      {"kPstKnightMg", kPstKnightMg, 1}, {"kPstKnightEg", kPstKnightEg, 1},
      {"kPstBishopMg", kPstBishopMg, 1}, {"kPstBishopEg", kPstBishopEg, 1},
      {"kPstRookMg", kPstRookMg, 1},     {"kPstRookEg", kPstRookEg, 2},
      {"kPstQueenMg", kPstQueenMg, 1},   {"kPstQueenEg", kPstQueenEg, 1},
      {"kPstKingMg", kPstKingMg, 1},     {"kPstKingEg", kPstKingEg, 1},
  };
  std::vector<Table> tablesRead = ReadTables(text);
  // Fatal on a mismatch, since the loop below indexes twelve entries.
  ASSERT_EQ(tablesRead.size(), 12u);
  for (size_t i = 0; i < 12; i++) {
    EXPECT_EQ(tablesRead[i].name, expectations[i].name);
    ASSERT_EQ(tablesRead[i].values.size(), 64u) << expectations[i].name;
    for (int s = 0; s < 64; s++)
      EXPECT_EQ(tablesRead[i].values[size_t(s)], expectations[i].table[s] * expectations[i].factor)
          << expectations[i].name << " " << s;
  }
  // Eight values to a line: 8 lines per table plus its header and closer.
  EXPECT_EQ(toolstest::Lines(text).size(), 12u * 10u);
}

TEST(DumpPst, MissingFolderWritesNothing) {
  toolstest::TempFolder folder;
  // The folder "train" does not exist here; DumpPst must report failure and not create it.
  EXPECT_FALSE(DumpPst());
  EXPECT_FALSE(toolstest::Exists("train"));
}

TEST(DumpParam, WritesTheListWithTheValuesInUse) {
  toolstest::TempFolder folder;
  ASSERT_TRUE(DumpParam("param_list.h"));
  const std::string text = toolstest::Read("param_list.h");
  EXPECT_EQ(text.rfind("// The evaluation's parameters, one EVAL_PARAM(name, value) line each.", 0),
            0u);
  EXPECT_EQ(toolstest::ParamListEntries(text), toolstest::ParamListLines());
  // A second dump replaces the first.
  ASSERT_TRUE(DumpParam("param_list.h"));
  EXPECT_EQ(toolstest::Read("param_list.h"), text);
}

TEST(DumpParam, UnopenablePathWritesNothing) {
  toolstest::TempFolder folder;
  EXPECT_FALSE(DumpParam("no/such/folder/param.txt"));
  EXPECT_FALSE(DumpParam(""));
  EXPECT_FALSE(toolstest::Exists("no"));
}

TEST(DumpScaledPst, ScaleAndOffsetTruncateTowardZero) {
  int8_t opp[64] = {}, eg[64] = {};
  // Only the first two entries and the last are set, which covers both signs, both ends of the
  // array and the int8_t limits.
  opp[0] = -3;
  opp[1] = 3;
  opp[63] = 127;
  eg[0] = -3;
  eg[1] = 5;
  eg[63] = -128;
  struct Case {
    // An entry is value * scale / 256 plus the offset, so 256 is unit scale. The offset comes
    // after the division: -3 at scale 128 with offset 10 gives -1 + 10 = 9, whereas truncating 8.5
    // would give 8. In the same case 127 gives 63 + 10 = 73, and -128 at scale 100 with offset -4
    // gives -50 - 4 = -54.
    int scaleOpp, scaleEG, offsetOpp, offsetEG;
    const char* expected;
  } cases[] = {
      {256, 256, 0, 0,
       "char A[64] = {\n-3,3,0,0,0,0,0,0,\n"
       "0,0,0,0,0,0,0,0,\n0,0,0,0,0,0,0,0,\n"
       "0,0,0,0,0,0,0,0,\n0,0,0,0,0,0,0,0,\n0,0,0,0,0,0,0,0,\n0,0,0,0,0,0,0,0,\n"
       "0,0,0,0,0,0,0,127,\n};\n"
       "char B[64] = {\n-3,5,0,0,0,0,0,0,\n"
       "0,0,0,0,0,0,0,0,\n0,0,0,0,0,0,0,0,\n"
       "0,0,0,0,0,0,0,0,\n0,0,0,0,0,0,0,0,\n0,0,0,0,0,0,0,0,\n0,0,0,0,0,0,0,0,\n"
       "0,0,0,0,0,0,0,-128,\n};\n"},
      // -3 * 128 / 256 is -1.5: truncated to -1, not -2; 5 * 100 / 256 = 1.95 gives 1.
      {128, 100, 10, -4,
       "char A[64] = {\n9,11,10,10,10,10,10,10,\n"
       "10,10,10,10,10,10,10,10,\n"
       "10,10,10,10,10,10,10,10,\n10,10,10,10,10,10,10,10,\n10,10,10,10,10,10,10,10,\n"
       "10,10,10,10,10,10,10,10,\n10,10,10,10,10,10,10,10,\n10,10,10,10,10,10,10,73,\n};\n"
       "char B[64] = {\n-5,-3,-4,-4,-4,-4,-4,-4,\n"
       "-4,-4,-4,-4,-4,-4,-4,-4,\n"
       "-4,-4,-4,-4,-4,-4,-4,-4,\n-4,-4,-4,-4,-4,-4,-4,-4,\n-4,-4,-4,-4,-4,-4,-4,-4,\n"
       "-4,-4,-4,-4,-4,-4,-4,-4,\n-4,-4,-4,-4,-4,-4,-4,-4,\n-4,-4,-4,-4,-4,-4,-4,-54,\n};\n"},
  };
  for (const Case& c : cases) {
    std::string t = toolstest::CaptureOutput([&](FILE* f) {
      DumpScaledPst(f, "A", "B", opp, eg, c.scaleOpp, c.scaleEG, c.offsetOpp, c.offsetEG);
    });
    EXPECT_EQ(t, c.expected) << c.scaleOpp << " " << c.scaleEG;
  }
}

// Every test starts from and leaves the tables InitPst installs.
class ScaledPstInstall : public ::testing::Test {
 protected:
  void SetUp() override { InitPst(); }
  // pstTable is global, so scaled entries left behind would change the evaluation seen by later
  // tests in the same binary.
  void TearDown() override { InitPst(); }
};

TEST_F(ScaledPstInstall, UnitScaleInstallsWhatInstallPstDoes) {
  InitPst();
  static PackedScore before[16][64];
  memcpy(before, pstTable, sizeof before);
  // Cleared so that an install that does nothing cannot pass. The comparison covers all 16 rows,
  // so rows without a piece must be zero after InitPst too.
  memset(pstTable, 0, sizeof pstTable);
  // Indexed by piece type; entry 0 is a placeholder, as the loop starts at kPawn.
  const int8_t* pairs[7][2] = {{nullptr, nullptr},           {kPstPawnMg, kPstPawnEg},
                               {kPstKnightMg, kPstKnightEg}, {kPstBishopMg, kPstBishopEg},
                               {kPstRookMg, kPstRookEg},     {kPstQueenMg, kPstQueenEg},
                               {kPstKingMg, kPstKingEg}};
  for (int t = kPawn; t <= kKing; t++)
    InstallScaledPst(t, pairs[t][0], pairs[t][1], 256, 256, 0, 0);
  EXPECT_EQ(memcmp(before, pstTable, sizeof before), 0);
}

TEST_F(ScaledPstInstall, ScaledPairAndItsBlackMirror) {
  // Opening 10 + 512 * v / 256, endgame -3 + 128 * v / 256, truncated toward zero: knights on
  // b1 and a8 and the black knight on b8, the mirror of b1.
  InstallScaledPst(kKnight, kPstKnightMg, kPstKnightEg, 512, 128, 10, -3);
  for (int sq : {1, 56}) {
    EXPECT_EQ(MgHalf(pstTable[kKnight][sq]), 10 + 512 * kPstKnightMg[sq] / 256) << sq;
    EXPECT_EQ(EgHalf(pstTable[kKnight][sq]), -3 + 128 * kPstKnightEg[sq] / 256) << sq;
  }
  // A black row is the type with the colour in bit 3. Square 57 is square 1 with the rank flipped
  // (1 + 56), and both halves change sign.
  EXPECT_EQ(MgHalf(pstTable[kKnight | kBlack << 3][57]), -(10 + 512 * kPstKnightMg[1] / 256));
  EXPECT_EQ(EgHalf(pstTable[kKnight | kBlack << 3][57]), -(-3 + 128 * kPstKnightEg[1] / 256));
  // The other pieces keep their entries.
  EXPECT_EQ(pstTable[kBishop][2], Pack(kPstBishopMg[2], kPstBishopEg[2]));
}

TEST_F(ScaledPstInstall, TypeOutsidePiecesChangesNothing) {
  InitPst();
  static PackedScore before[16][64];
  memcpy(before, pstTable, sizeof before);
  // Besides 0 and 7, the values 8 to 15 are refused although pstTable has such rows: the type must
  // come without a colour. -1 and 100 lie outside the table altogether.
  for (int t : {-1, 0, 7, 8, 14, 15, 100})
    InstallScaledPst(t, kPstKnightMg, kPstKnightEg, 256, 256, 50, 50);
  EXPECT_EQ(memcmp(before, pstTable, sizeof before), 0);
}

TEST(TableMean, MeanTruncatesTowardZero) {
  struct Case {
    // The table holds first once and rest 63 times, and the sum is divided by 64: {64, 1} sums to
    // 127, which is 1.98 and gives 1.
    int first, rest, mean;
  } cases[] = {
      {0, 0, 0},   {5, 5, 5},          {-100, 0, -1},  // -1.56 gives -1, not -2
      {127, 0, 1}, {-128, -128, -128}, {-63, 0, 0},   {64, 1, 1},
  };
  for (const Case& c : cases) {
    int8_t t[64];
    for (int8_t& x : t) x = int8_t(c.rest);
    t[0] = int8_t(c.first);
    EXPECT_EQ(TableMean(t), c.mean) << c.first << " " << c.rest;
  }
}

}  // namespace
