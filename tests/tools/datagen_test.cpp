// Self-play data: the same seed writes the same file on one thread or several, and every line
// is a position the data is meant to hold, scored from White's side.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "board/position.h"
#include "search/score.h"
#include "tools/datagen.h"

namespace {

// Runs GenerateData on small fixed-seed games and inspects the text it writes to a temporary
// stream. SmallRun fixes every option but the thread count, and Generate turns one run into a
// string plus its DatagenResult. The tests then compare whole files, take lines apart field by
// field, or check that unplayable openings leave the stream empty.
const std::vector<std::string> kOpenings = {
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -",
    "rnbqkb1r/pppppppp/5n2/8/2PP4/8/PP2PPPP/RNBQKBNR b KQkq -",
    "r1bqkbnr/pp1ppppp/2n5/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -",
};

// The counters go out through r and the text is the return value. A failed tmpfile is recorded
// with EXPECT, because ASSERT cannot be used in a function that returns a value; r is then left as
// it was.
std::string Generate(const DatagenOptions& options, DatagenResult& r) {
  FILE* f = tmpfile();
  EXPECT_NE(f, nullptr);
  if (!f) return "";
  r = GenerateData(options, kOpenings, f);
  std::string text;
  rewind(f);
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  fclose(f);
  return text;
}

DatagenOptions SmallRun(int threads) {
  DatagenOptions options;
  options.games = 4;
  options.threads = threads;
  options.nodes = 1500;
  options.seed = 11;
  options.progress = false;
  return options;
}

TEST(Datagen, SameSeedSameFileOnAnyThreadCount) {
  DatagenResult one, three;
  const std::string a = Generate(SmallRun(1), one);
  const std::string b = Generate(SmallRun(3), three);
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_EQ(one.positions, three.positions);
  // A requested game counts as either played or discarded, so the two must add up to
  // options.games.
  EXPECT_EQ(one.games + one.discarded, 4);
  DatagenOptions other = SmallRun(1);
  other.seed = 12;
  DatagenResult r;
  EXPECT_NE(Generate(other, r), a);
}

TEST(Datagen, LinesAreQuietPositionsWithScoreAndResultFromWhitesSide) {
  DatagenResult r;
  const std::string text = Generate(SmallRun(2), r);
  std::istringstream lines(text);
  uint64_t count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    // A line reads "fen | score | result". If the first and last separators coincide, the score
    // field is missing.
    const size_t bar = line.find(" | "), last = line.rfind(" | ");
    ASSERT_NE(bar, std::string::npos) << line;
    ASSERT_NE(bar, last) << line;
    const std::string fen = line.substr(0, bar), result = line.substr(last + 3);
    // Skips the three characters of the separator; atoi stops at the space after the number.
    const int score = atoi(line.c_str() + bar + 3);
    EXPECT_TRUE(result == "1.0" || result == "0.5" || result == "0.0") << line;
    EXPECT_LT(std::abs(score), kMateThreshold) << line;
    Position p;
    p.SetFen(fen.c_str());
    EXPECT_EQ(p.UnplayableReason(), nullptr) << line;
    EXPECT_FALSE(p.InCheck()) << line;
  }
  EXPECT_EQ(count, r.positions);
  // Without this, an empty file would pass the loop unchecked.
  EXPECT_GT(count, 0u);
}

TEST(Datagen, OpeningsTheBoardCannotPlayAreLeftUnplayed) {
  // The first two have only four ranks, the second also a bad side to move, and the third has two
  // white kings and no black one.
  const std::vector<std::string> openings = {"8/8/8/8 w - -", "rnbqkbnr/pppppppp/8/8 x",
                                             "K7/8/8/8/8/8/8/7K w - -"};
  FILE* f = tmpfile();
  ASSERT_NE(f, nullptr);
  DatagenOptions options = SmallRun(1);
  options.games = 3;
  const DatagenResult r = GenerateData(options, openings, f);
  EXPECT_EQ(r.positions, 0u);
  EXPECT_EQ(r.games + r.discarded, 3);
  EXPECT_EQ(ftell(f), 0L);
  fclose(f);
}

}  // namespace
