// The attack-table generator: its text, read back, must equal the tables the engine uses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/bitboard.h"
#include "tools/table_generator.h"

namespace {

// The numbers written as 0x... between a table's header line and its closing "};".
std::vector<u64> HexValues(const std::string& log, const std::string& header) {
  std::vector<u64> v;
  size_t start = log.find(header);
  if (start == std::string::npos) return v;
  start += header.size();
  size_t end = log.find("};", start);
  for (size_t p = log.find("0x", start); p < end; p = log.find("0x", p + 2))
    v.push_back(strtoull(log.c_str() + p, nullptr, 16));
  return v;
}

// Runs the generator into a scratch file; answers its text.
std::string GeneratedLog() {
  FILE* f = tmpfile();
  if (!f) return "";
  GenerateAttackTables(f);
  std::string text;
  rewind(f);
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  fclose(f);
  return text;
}

class TableGenerator : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { log_ = new std::string(GeneratedLog()); }
  static void TearDownTestSuite() { delete log_; }
  static std::string* log_;
};
std::string* TableGenerator::log_ = nullptr;

const char kDiagonalHeader[] = "const u64 diagonalMask[64] = { \n";
const char kAntidiagHeader[] = "const u64 antidiagMask[64] = { \n";
const char kFirstRankHeader[] = "const u8 firstRankAttacks[64][8] = { // [occ64][file] \n";
const char kFillUpHeader[] = "const u64 fillUpAttacks[64][8] = { // [occ64][file] \n";
const char kFileA[] = "const u64 aFileAttacks[64][8] = { // [occ64][file] \n";

TEST_F(TableGenerator, FirstLinesOfEachTable) {
  struct Case {
    const char* header;
    const char* expectedStart;
  } cases[] = {
      {kDiagonalHeader, "\t 0x8040201008040201ull,\n"},
      {kAntidiagHeader, "\t 0x0000000000000001ull,\n\t 0x0000000000000102ull,\n"},
      {kFirstRankHeader, "\t{  // occ == 0 \n0xfe,0xfd,0xfb,0xf7,0xef,0xdf,0xbf,0x7f,\t},\n"},
      {kFillUpHeader, "\t{ 0xfefefefefefefefeull,0xfdfdfdfdfdfdfdfdull,"},
      {kFileA, "\t{ 0x0101010101010100ull,"},
  };
  for (const Case& c : cases) {
    size_t p = log_->find(c.header);
    ASSERT_NE(p, std::string::npos) << c.header;
    EXPECT_EQ(log_->compare(p + strlen(c.header), strlen(c.expectedStart), c.expectedStart), 0)
        << c.header;
  }
  // The tables come in this order and nothing else is written.
  EXPECT_EQ(log_->find(kDiagonalHeader), 0u);
  EXPECT_LT(log_->find(kAntidiagHeader), log_->find(kFirstRankHeader));
  EXPECT_LT(log_->find(kFirstRankHeader), log_->find(kFillUpHeader));
  EXPECT_LT(log_->find(kFillUpHeader), log_->find(kFileA));
  ASSERT_GE(log_->size(), 6u);
  EXPECT_EQ(log_->substr(log_->size() - 6), "},\n};\n");
}

TEST_F(TableGenerator, MasksEqualTheEngineTables) {
  std::vector<u64> d = HexValues(*log_, kDiagonalHeader), a = HexValues(*log_, kAntidiagHeader);
  ASSERT_EQ(d.size(), 64u);
  ASSERT_EQ(a.size(), 64u);
  for (int s = 0; s < 64; s++) {
    EXPECT_EQ(d[size_t(s)], diagonalMask[s]) << s;
    EXPECT_EQ(a[size_t(s)], antidiagMask[s]) << s;
  }
}

TEST_F(TableGenerator, LineTablesEqualTheEngineAttacks) {
  std::vector<u64> p = HexValues(*log_, kFirstRankHeader), r = HexValues(*log_, kFillUpHeader),
                   c = HexValues(*log_, kFileA);
  ASSERT_EQ(p.size(), 512u);
  ASSERT_EQ(r.size(), 512u);
  ASSERT_EQ(c.size(), 512u);
  for (int occ = 0; occ < 64; occ++) {
    // The a-file occupancy of index occ: bit k stands for square (6 - k) * 8.
    u64 file = 0;
    for (int k = 0; k < 6; k++)
      if (occ & (1 << k)) file |= u64(1) << ((6 - k) * 8);
    for (int i = 0; i < 8; i++) {
      size_t n = size_t(occ * 8 + i);
      EXPECT_EQ(p[n], firstRankAttacks[occ][i]) << occ << " " << i;
      EXPECT_EQ(r[n], u64(firstRankAttacks[occ][i]) * 0x0101010101010101ull) << occ << " " << i;
      EXPECT_EQ(c[n], FileAttacks(file, i * 8)) << occ << " " << i;
    }
  }
}

}  // namespace
