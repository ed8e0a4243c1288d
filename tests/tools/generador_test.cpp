// The attack-table generator: its text, read back, must equal the tables the engine uses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "board/bitboard.h"
#include "carpeta.h"
#include "tools/generador.h"
#include "board/salida.h"

namespace {

// The numbers written as 0x... between a table's header line and its closing "};".
std::vector<u64> Valores(const std::string& log, const std::string& cabecera) {
  std::vector<u64> v;
  size_t ini = log.find(cabecera);
  // A missing header gives an empty vector, which the size checks of the callers then report.
  if (ini == std::string::npos) return v;
  ini += cabecera.size();
  size_t fin = log.find("};", ini);
  // Rows close with "}," and only the table with "};", so the range spans all rows. The loop also
  // stops when no further number exists, because npos is not below fin. strtoull accepts the 0x
  // prefix and stops at the suffix or comma.
  for (size_t p = log.find("0x", ini); p < fin; p = log.find("0x", p + 2))
    v.push_back(strtoull(log.c_str() + p, nullptr, 16));
  return v;
}

// Runs the generator in a scratch folder with the log folder present; answers the log text.
std::string Genera() {
  herr::CarpetaTemporal carpeta;
  carpeta.Crea("c:/test");
  GeneraTablas();
  // The text is copied into the return value before carpeta is destroyed.
  return herr::Lee("c:/test/log.txt");
}

class Generador : public ::testing::Test {
 protected:
  // The generator runs once for the whole suite, and the tests only read the shared text.
  static void SetUpTestSuite() {
    log_ = new std::string(Genera());
  }
  static void TearDownTestSuite() { delete log_; }
  static std::string* log_;
};
std::string* Generador::log_ = nullptr;

// The headers must match to the last space and newline, because Valores and the first-line test
// continue right after them.
const char kDiag[] = "const u64 diagonalMask[64] = { \n";
const char kAnti[] = "const u64 antidiagMask[64] = { \n";
const char kPrimera[] = "const u8 firstRankAttacks[64][8] = { // [occ64][file] \n";
const char kRelleno[] = "const u64 fillUpAttacks[64][8] = { // [occ64][file] \n";
const char kColumnaA[] = "const u64 aFileAttacks[64][8] = { // [occ64][file] \n";

TEST_F(Generador, FirstLinesOfEachTable) {
  struct Caso {
    const char* cabecera;
    // With no occupancy, a piece on the first file reaches the other seven squares, hence 0xfe,
    // and one on the last file gives 0x7f. The a-file entry likewise leaves out only its own
    // square.
    const char* siguiente;
  } casos[] = {
      {kDiag, "\t 0x8040201008040201ull,\n"},
      {kAnti, "\t 0x0000000000000001ull,\n\t 0x0000000000000102ull,\n"},
      {kPrimera, "\t{  // occ == 0 \n0xfe,0xfd,0xfb,0xf7,0xef,0xdf,0xbf,0x7f,\t},\n"},
      {kRelleno, "\t{ 0xfefefefefefefefeull,0xfdfdfdfdfdfdfdfdull,"},
      {kColumnaA, "\t{ 0x0101010101010100ull,"},
  };
  for (const Caso& c : casos) {
    size_t p = log_->find(c.cabecera);
    ASSERT_NE(p, std::string::npos) << c.cabecera;
    EXPECT_EQ(log_->compare(p + strlen(c.cabecera), strlen(c.siguiente), c.siguiente), 0)
        << c.cabecera;
  }
  // The tables come in this order and nothing else is written.
  EXPECT_EQ(log_->find(kDiag), 0u);
  EXPECT_LT(log_->find(kAnti), log_->find(kPrimera));
  EXPECT_LT(log_->find(kPrimera), log_->find(kRelleno));
  EXPECT_LT(log_->find(kRelleno), log_->find(kColumnaA));
  ASSERT_GE(log_->size(), 6u);
  // The last six characters close the final row and the final table, so nothing follows them.
  EXPECT_EQ(log_->substr(log_->size() - 6), "},\n};\n");
}

TEST_F(Generador, MasksEqualTheEngineTables) {
  std::vector<u64> d = Valores(*log_, kDiag), a = Valores(*log_, kAnti);
  ASSERT_EQ(d.size(), 64u);
  ASSERT_EQ(a.size(), 64u);
  for (int s = 0; s < 64; s++) {
    EXPECT_EQ(d[size_t(s)], diagonalMask[s]) << s;
    EXPECT_EQ(a[size_t(s)], antidiagMask[s]) << s;
  }
}

TEST_F(Generador, LineTablesEqualTheEngineAttacks) {
  std::vector<u64> p = Valores(*log_, kPrimera), r = Valores(*log_, kRelleno),
                   c = Valores(*log_, kColumnaA);
  // 64 occupancies times 8 squares.
  ASSERT_EQ(p.size(), 512u);
  ASSERT_EQ(r.size(), 512u);
  ASSERT_EQ(c.size(), 512u);
  for (int occ = 0; occ < 64; occ++) {
    // The a-file occupancy of index occ: bit k stands for square (6 - k) * 8.
    u64 columna = 0;
    // Only a2 to a7 are represented; a1 and a8 do not enter the index. For occ = 5, bits 0 and 2
    // give squares 48 and 32, which are a7 and a5.
    for (int k = 0; k < 6; k++)
      if (occ & (1 << k)) columna |= u64(1) << ((6 - k) * 8);
    for (int i = 0; i < 8; i++) {
      size_t n = size_t(occ * 8 + i);
      EXPECT_EQ(p[n], firstRankAttacks[occ][i]) << occ << " " << i;
      // The multiplication copies the rank byte into all eight ranks: 0xfe becomes
      // 0xfefefefefefefefe.
      EXPECT_EQ(r[n], u64(firstRankAttacks[occ][i]) * 0x0101010101010101ull) << occ << " " << i;
      // Here i counts ranks, so i * 8 walks up the a-file.
      EXPECT_EQ(c[n], AtaquesColumna(columna, i * 8)) << occ << " " << i;
    }
  }
}

TEST(GeneradorLog, WriterIsOffAfterwardsWhateverItWasBefore) {
  for (int antes : {0, 1}) {
    herr::CarpetaTemporal carpeta;
    carpeta.Crea("c:/test");
    // Both starting states are tried, since the generator must end with the log off and not
    // restore the earlier setting.
    logEnabled = antes;
    GeneraTablas();
    EXPECT_EQ(logEnabled, 0) << antes;
    // With the writer off this text must not reach the file.
    LogPrint("after\n");
    std::string log = herr::Lee("c:/test/log.txt");
    EXPECT_EQ(log.find("after"), std::string::npos);
  }
}

TEST(GeneradorLog, MissingLogFolderLosesTheTextQuietly) {
  herr::CarpetaTemporal carpeta;
  // Without "c:/test" the call must still return, switch the log off and create no folder.
  GeneraTablas();
  EXPECT_EQ(logEnabled, 0);
  EXPECT_FALSE(herr::Existe("c:"));
}

}  // namespace
