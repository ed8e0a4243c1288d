// Training records and shards: a record gives back the position it packed, a shard reads back
// only when whole, binary datagen repeats itself for a seed on any thread count, and the
// commands resume a folder and convert the text format.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/position.h"
#include "folder_helpers.h"
#include "search/score.h"
#include "tools/datagen.h"
#include "tools/training_data.h"
#include "tools_process.h"

namespace {

// The FEN of a position without its move number (the record keeps the clock only).
std::string FenWithClock(Position& p) {
  std::string fen = p.GetFen();
  while (!fen.empty() && fen.back() == ' ') fen.pop_back();
  return fen + " " + std::to_string(p.rule50) + " 1";
}

TEST(TrainingRecord, GivesBackThePositionAndLabels) {
  struct Case {
    const char* fen;
    int score, result;
  };
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 31, kResultWin},
      {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", -32767, kResultLoss},
      {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 7 20", 32767, kResultDraw},
      {"8/8/3k4/8/8/4K3/8/8 b - - 99 80", 0, kResultDraw},
      {"1nbqkbn1/pppppppp/8/8/8/8/PPPPPPPP/1NBQKBN1 w - - 0 1", -150, kResultLoss},
  };
  for (const Case& c : cases) {
    Position p;
    ASSERT_TRUE(p.SetFen(c.fen)) << c.fen;
    uint8_t record[kRecordBytes];
    ASSERT_TRUE(PackRecord(p, c.score, c.result, record)) << c.fen;
    UnpackedRecord u;
    ASSERT_TRUE(UnpackRecord(record, u)) << c.fen;
    EXPECT_EQ(RecordFen(u), FenWithClock(p)) << c.fen;
    EXPECT_EQ(u.score, c.score) << c.fen;
    EXPECT_EQ(u.result, c.result) << c.fen;
  }
}

TEST(TrainingRecord, RejectsBytesNoPositionPacksTo) {
  Position p;
  p.SetFen(kStartFen);
  uint8_t good[kRecordBytes];
  ASSERT_TRUE(PackRecord(p, 0, kResultDraw, good));
  struct Fault {
    int byte;
    uint8_t value;
    const char* what;
  };
  const Fault faults[] = {
      {8, 0x07, "piece code 7 on a1"},
      {8, 0x0f, "piece code 15"},
      {23, 0x10, "a nibble past the last piece"},
      {0, 0x00, "a1..h1 empty: no white king"},
      {26, 3, "result 3"},
      {27, 2, "side to move 2"},
      {28, 64, "en-passant square 64"},
      {29, 16, "castling bit 4"},
      {31, 1, "reserved byte set"},
  };
  for (const Fault& f : faults) {
    uint8_t record[kRecordBytes];
    std::copy(good, good + kRecordBytes, record);
    record[f.byte] = f.value;
    UnpackedRecord u;
    EXPECT_FALSE(UnpackRecord(record, u)) << f.what;
  }
  // A white pawn moved to the first rank: occupancy a1 -> the pawn code there.
  uint8_t record[kRecordBytes];
  std::copy(good, good + kRecordBytes, record);
  record[8] = uint8_t((record[8] & 0xf0) | kPawn);
  UnpackedRecord u;
  EXPECT_FALSE(UnpackRecord(record, u));
}

std::vector<uint8_t> SomeRecords() {
  const char* const fens[] = {kStartFen, "8/8/3k4/8/8/4K3/8/8 b - - 0 1",
                              "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 7 20", kStartFen};
  std::vector<uint8_t> records;
  int score = 0;
  for (const char* fen : fens) {
    Position p;
    p.SetFen(fen);
    uint8_t record[kRecordBytes];
    PackRecord(p, score += 10, kResultDraw, record);
    records.insert(records.end(), record, record + kRecordBytes);
  }
  return records;
}

TEST(TrainingShard, ReadsBackWholeAndDropsRepeatedPositions) {
  toolstest::TempFolder folder;
  std::vector<uint8_t> records = SomeRecords();
  EXPECT_EQ(DropDuplicatePositions(records), 1u);  // the second start position, other score
  ASSERT_EQ(records.size(), 3u * kRecordBytes);
  std::string error;
  ASSERT_TRUE(WriteShard("a.bin", records, error)) << error;
  EXPECT_FALSE(toolstest::Exists("a.bin.part"));
  std::vector<uint8_t> back;
  ASSERT_TRUE(ReadShard("a.bin", back, error)) << error;
  EXPECT_EQ(back, records);
  EXPECT_EQ(ShardPaths(folder.Path()), std::vector<std::string>{folder.Path() + "/a.bin"});
}

TEST(TrainingShard, RejectsADamagedFileNamingIt) {
  toolstest::TempFolder folder;
  std::string error;
  ASSERT_TRUE(WriteShard("good.bin", SomeRecords(), error));
  const std::string image = toolstest::Read("good.bin");
  struct Damage {
    const char* name;
    std::string bytes;
    const char* message;
  };
  std::string flipped = image, badRecord = image, magic = image;
  flipped[kShardHeaderBytes + 5] ^= 1;
  magic[0] = 'X';
  const Damage damages[] = {
      {"short-header.bin", image.substr(0, 20), "truncated header"},
      {"magic.bin", magic, "not a training shard"},
      {"cut.bin", image.substr(0, image.size() - 1), "truncated (3 of 4 records)"},
      {"cut-at-record.bin", image.substr(0, image.size() - kRecordBytes),
       "truncated (3 of 4 records)"},
      {"long.bin", image + "x", "bytes after the last record"},
      {"flipped.bin", flipped, "corrupt (content hash mismatch)"},
  };
  for (const Damage& d : damages) {
    FILE* f = fopen(d.name, "wb");
    ASSERT_NE(f, nullptr);
    fwrite(d.bytes.data(), 1, d.bytes.size(), f);
    fclose(f);
    std::vector<uint8_t> records(7, 1);
    EXPECT_FALSE(ReadShard(d.name, records, error)) << d.name;
    EXPECT_EQ(error, std::string(d.name) + ": " + d.message);
    EXPECT_EQ(records.size(), 7u) << d.name;
  }
  std::vector<uint8_t> none;
  EXPECT_FALSE(ReadShard("missing.bin", none, error));
  EXPECT_EQ(error, "missing.bin: cannot open");
}

const std::vector<std::string> kOpenings = {
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -",
    "rnbqkb1r/pppppppp/5n2/8/2PP4/8/PP2PPPP/RNBQKBNR b KQkq -",
    "r1bqkbnr/pp1ppppp/2n5/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -",
};

TEST(BinaryDatagen, SameSeedSameRecordsOnAnyThreadCountAllQuietAndUnique) {
  DatagenOptions options;
  options.games = 4;
  options.nodes = 1500;
  options.seed = 11;
  options.progress = false;
  std::vector<uint8_t> one, three;
  options.threads = 1;
  const DatagenResult r = GenerateRecords(options, kOpenings, one);
  options.threads = 3;
  GenerateRecords(options, kOpenings, three);
  ASSERT_FALSE(one.empty());
  EXPECT_EQ(one, three);
  EXPECT_EQ(one.size(), r.positions * kRecordBytes);
  std::vector<uint8_t> copy = one;
  EXPECT_EQ(DropDuplicatePositions(copy), 0u);
  for (size_t i = 0; i < one.size(); i += kRecordBytes) {
    UnpackedRecord u;
    ASSERT_TRUE(UnpackRecord(one.data() + i, u));
    Position p;
    ASSERT_TRUE(p.SetFen(RecordFen(u).c_str()));
    EXPECT_FALSE(p.InCheck()) << RecordFen(u);
    EXPECT_LT(std::abs(u.score), kMateThreshold);
  }
}

TEST(BinaryDatagen, UnplayedOpeningsSayWhy) {
  DatagenOptions options;
  options.games = 2;
  options.nodes = 1500;
  options.progress = false;
  options.randomPlies = 0;
  std::vector<uint8_t> records;
  // White mates at once is no issue; a lopsided opening (a queen up) and a mated one are.
  const DatagenResult r = GenerateRecords(
      options, {"rnb1kbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -"}, records);
  ASSERT_EQ(r.unplayed.size(), 1u);
  EXPECT_EQ(r.unplayed[0].first, "opening lopsided (score beyond 400)");
  EXPECT_EQ(r.unplayed[0].second, 2);
  const DatagenResult mated = GenerateRecords(
      options, {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -"}, records);
  ASSERT_EQ(mated.unplayed.size(), 1u);
  EXPECT_EQ(mated.unplayed[0].first, "over after the random plies");
  EXPECT_TRUE(records.empty());
}

TEST(DatagenCommand, FillsAFolderWithShardsAndGoesOnWhereItStopped) {
  toolstest::TempFolder folder;
  const std::vector<std::string> base = {"datagen", "data", "--games",   "2",
                                         "--nodes", "800",  "--threads", "2"};
  std::vector<std::string> first = base;
  first.insert(first.end(), {"--shards", "2"});
  toolstest::Output s = toolstest::Execute(folder.Path(), first);
  ASSERT_EQ(s.state, 0) << s.err;
  EXPECT_NE(s.err.find("positions/s, ETA"), std::string::npos) << s.err;
  const std::string shard1 = "data/" + ShardName(1, 800, 2),
                    shard2 = "data/" + ShardName(2, 800, 2);
  EXPECT_TRUE(toolstest::Exists(shard1));
  EXPECT_TRUE(toolstest::Exists(shard2));
  const std::string image1 = toolstest::Read(shard1);
  // Without a seed the next run goes on after the highest one; with seeds it skips those taken.
  s = toolstest::Execute(folder.Path(), base);
  ASSERT_EQ(s.state, 0) << s.err;
  EXPECT_TRUE(toolstest::Exists("data/" + ShardName(3, 800, 2)));
  std::vector<std::string> again = base;
  again.insert(again.end(), {"--seed", "1", "--shards", "4"});
  s = toolstest::Execute(folder.Path(), again);
  ASSERT_EQ(s.state, 0) << s.err;
  EXPECT_NE(s.err.find("seed 1 already has a shard"), std::string::npos) << s.err;
  EXPECT_TRUE(toolstest::Exists("data/" + ShardName(4, 800, 2)));
  EXPECT_EQ(toolstest::Read(shard1), image1);
  std::vector<uint8_t> records;
  std::string error;
  for (const std::string& path : ShardPaths("data")) EXPECT_TRUE(ReadShard(path, records, error));
  EXPECT_EQ(ShardPaths("data").size(), 4u);
}

TEST(DatagenCommand, ConvertsTextLinesDroppingRepeatsAndMalformedLines) {
  toolstest::TempFolder folder;
  FILE* f = fopen("in.txt", "w");
  ASSERT_NE(f, nullptr);
  fputs("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 | 25 | 1.0\n", f);
  fputs("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 | 30 | 0.5\n", f);
  fputs("8/8/3k4/8/8/4K3/8/8 b - - 3 50 | -12 | 0.0\n", f);
  fputs("8/8/3k4/8/8/4K3/8/8 b - - | x | 0.0\n", f);
  fputs("no position here\n", f);
  fclose(f);
  toolstest::Output s = toolstest::Execute(folder.Path(), {"convert", "in.txt", "out.bin"});
  ASSERT_EQ(s.state, 0) << s.err;
  EXPECT_NE(s.err.find("5 lines, 2 records written, 1 repeated, 2 malformed"), std::string::npos)
      << s.err;
  std::vector<uint8_t> records;
  std::string error;
  ASSERT_TRUE(ReadShard(folder.Path() + "/out.bin", records, error)) << error;
  ASSERT_EQ(records.size(), 2u * kRecordBytes);
  UnpackedRecord u;
  ASSERT_TRUE(UnpackRecord(records.data() + kRecordBytes, u));
  EXPECT_EQ(RecordFen(u), "8/8/3k4/8/8/4K3/8/8 b - - 3 1");
  EXPECT_EQ(u.score, -12);
  EXPECT_EQ(u.result, kResultLoss);
  EXPECT_EQ(toolstest::Execute(folder.Path(), {"convert", "missing.txt", "o.bin"}).state, 1);
  EXPECT_EQ(toolstest::Execute(folder.Path(), {"convert", "in.txt"}).state, 2);
}

}  // namespace
