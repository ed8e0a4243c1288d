// Training data from self-play: games searched to a fixed node count per move, from the
// balanced openings plus a few random plies. Each kept position becomes a line of text
// ("FEN | score | result") or a 32-byte record of a binary shard (tools/training_data.h).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

struct DatagenOptions {
  int games = 100;
  int threads = 1;
  uint64_t nodes = 6000;  // per move
  uint64_t seed = 1;
  int randomPlies = 4;   // after the opening
  int hashMb = 8;        // each game's own table
  bool progress = true;  // a progress line on stderr every few seconds
  // For the progress line of a run of several shards: the shard's name and the games still
  // to play after this shard (for the time left).
  std::string label;
  uint64_t gamesAfter = 0;
};

// One game's output: its kept positions as text lines and as records, in game order.
struct DataGame {
  const char* unplayedReason = nullptr;  // why the opening was left unplayed; null if played
  std::string text;
  std::vector<uint8_t> records;
  uint64_t positions = 0;
};

struct DatagenResult {
  int games = 0;                                      // games played to the end
  int discarded = 0;                                  // openings left unplayed
  std::vector<std::pair<std::string, int>> unplayed;  // each reason with its count
  uint64_t positions = 0;                             // positions kept
  uint64_t duplicates = 0;                            // of them dropped as repeated (shards)
  double seconds = 0;
};

// One game (game number index of the seed) played on the calling thread. Left out of its
// positions: those in check, with a mate score, or whose best move is a capture or a
// promotion. Scores and results are from White's side.
DataGame PlayDataGame(const DatagenOptions& options, const std::vector<std::string>& openings,
                      int index);

// Plays options.games games over options.threads threads and writes the kept positions of
// each game to out as text lines, in game order. The same options write the same file
// whatever the thread count.
DatagenResult GenerateData(const DatagenOptions& options, const std::vector<std::string>& openings,
                           FILE* out);
// The same games as records, in game order, with the positions met before in the shard
// dropped: the records of one binary shard.
DatagenResult GenerateRecords(const DatagenOptions& options,
                              const std::vector<std::string>& openings,
                              std::vector<uint8_t>& records);

// Shard files of a folder: "shard-SEED-nNODES-gGAMES.bin". ShardSeed answers the seed of a
// shard's file name (text shards "....txt" too), or -1 for another name.
std::string ShardName(uint64_t seed, uint64_t nodes, int games);
int64_t ShardSeed(const std::string& fileName);
