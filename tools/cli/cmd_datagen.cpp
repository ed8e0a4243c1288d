// datagen OUT [--games N] [--shards N] [--threads N] [--nodes N] [--seed N] [--random-plies N]
// [--openings FILE]: self-play training data (see tools/datagen.h), as binary shards in the
// folder OUT, or as one text file when OUT ends in ".txt".
// convert IN.txt OUT.bin: "FEN | score | result" lines into a binary shard.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tools/cli/commands.h"
#include "tools/cli/option_arguments.h"
#include "tools/datagen.h"
#include "tools/training_data.h"

namespace {

constexpr const char* kOpeningsFile = "tests/data/openings-8ply.epd";

// The FEN fields of each line of an EPD file (the first four words; operations dropped).
bool ReadOpenings(const char* path, std::vector<std::string>& openings) {
  FILE* file = fopen(path, "r");
  if (!file) return false;
  char line[512];
  while (fgets(line, sizeof line, file)) {
    std::string fen;
    int fields = 0;
    for (char* cursor = line; *cursor && fields < 4;) {
      while (*cursor == ' ' || *cursor == '\t' || *cursor == '\n' || *cursor == '\r') ++cursor;
      if (!*cursor) break;
      if (fields) fen += ' ';
      while (*cursor && *cursor != ' ' && *cursor != '\t' && *cursor != '\n' && *cursor != '\r')
        fen += *cursor++;
      ++fields;
    }
    if (fields == 4) openings.push_back(fen);
  }
  fclose(file);
  return true;
}

// The openings file of the repo, found from the program's own place (build/ or a copy under
// .cache/ beside the repo's folders) and then from the folder it was built from, whatever the
// working directory.
std::string DefaultOpeningsPath() {
  std::vector<std::string> candidates;
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    exe[n] = 0;
    std::filesystem::path folder = std::filesystem::path(exe).parent_path();
    for (int up = 0; up < 3; ++up, folder = folder.parent_path())
      candidates.push_back((folder / kOpeningsFile).string());
  }
  candidates.push_back(std::string(QUORVIN_SOURCE_DIR) + "/" + kOpeningsFile);
  std::error_code ec;
  for (const std::string& path : candidates)
    if (std::filesystem::is_regular_file(path, ec)) return path;
  return candidates.back();
}

bool EndsWith(const std::string& text, const char* tail) {
  const size_t n = strlen(tail);
  return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

void PrintSummary(const char* what, const DatagenResult& r) {
  fprintf(stderr, "datagen: %s: %d games, %llu positions", what, r.games,
          (unsigned long long)r.positions);
  if (r.duplicates) fprintf(stderr, " (%llu repeated dropped)", (unsigned long long)r.duplicates);
  fprintf(stderr, " in %.1f s, %.0f positions/s", r.seconds,
          r.seconds > 0 ? double(r.positions) / r.seconds : 0.0);
  if (r.discarded) {
    fprintf(stderr, "; %d unplayed:", r.discarded);
    for (const auto& [reason, count] : r.unplayed)
      fprintf(stderr, " %d %s;", count, reason.c_str());
  }
  fprintf(stderr, "\n");
}

// The seeds of the shards already in a folder, binary or text.
std::vector<int64_t> SeedsInFolder(const std::string& folder) {
  std::vector<int64_t> seeds;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const int64_t seed = ShardSeed(entry.path().filename().string());
    if (seed >= 0) seeds.push_back(seed);
  }
  return seeds;
}

int WriteText(const char* outPath, const DatagenOptions& options,
              const std::vector<std::string>& openings) {
  FILE* out = fopen(outPath, "w");
  if (!out) {
    fprintf(stderr, "quorvin-tools datagen: cannot open %s\n", outPath);
    return 1;
  }
  const DatagenResult r = GenerateData(options, openings, out);
  const bool written = fclose(out) == 0;
  PrintSummary(outPath, r);
  if (!written) {
    fprintf(stderr, "quorvin-tools datagen: cannot write %s\n", outPath);
    return 1;
  }
  return 0;
}

int WriteShards(const std::string& folder, DatagenOptions options, int64_t shards, bool seedGiven,
                const std::vector<std::string>& openings) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec)) {
    fprintf(stderr, "quorvin-tools datagen: cannot make the folder %s\n", folder.c_str());
    return 1;
  }
  const std::vector<int64_t> taken = SeedsInFolder(folder);
  if (!seedGiven)  // go on after the shards already there
    options.seed = taken.empty() ? 1 : uint64_t(*std::max_element(taken.begin(), taken.end()) + 1);
  std::vector<uint64_t> seeds;
  for (int64_t k = 0; k < shards; ++k) {
    const uint64_t seed = options.seed + uint64_t(k);
    if (std::find(taken.begin(), taken.end(), int64_t(seed)) != taken.end())
      fprintf(stderr, "datagen: seed %llu already has a shard in %s: skipped\n",
              (unsigned long long)seed, folder.c_str());
    else
      seeds.push_back(seed);
  }
  for (size_t k = 0; k < seeds.size(); ++k) {
    DatagenOptions shard = options;
    shard.seed = seeds[k];
    const std::string name = ShardName(shard.seed, shard.nodes, shard.games);
    shard.label = name + " (" + std::to_string(k + 1) + "/" + std::to_string(seeds.size()) + ")";
    shard.gamesAfter = uint64_t(seeds.size() - k - 1) * uint64_t(shard.games);
    std::vector<uint8_t> records;
    const DatagenResult r = GenerateRecords(shard, openings, records);
    std::string error;
    if (!WriteShard(folder + "/" + name, records, error)) {
      fprintf(stderr, "quorvin-tools datagen: %s\n", error.c_str());
      return 1;
    }
    PrintSummary(name.c_str(), r);
  }
  return 0;
}

// Splits "FEN | score | result" into its labels; false for any other line.
bool ParseTextLine(const char* line, Position& position, int& score, int& result) {
  const char* bar = strstr(line, " | ");
  if (!bar) return false;
  const char* last = strstr(bar + 3, " | ");
  if (!last) return false;
  char* end = nullptr;
  const long value = strtol(bar + 3, &end, 10);
  if (end != last || value < -32767 || value > 32767) return false;
  const std::string resultText(last + 3, strcspn(last + 3, "\r\n"));
  if (resultText == "1.0" || resultText == "1")
    result = kResultWin;
  else if (resultText == "0.5" || resultText == "1/2")
    result = kResultDraw;
  else if (resultText == "0.0" || resultText == "0")
    result = kResultLoss;
  else
    return false;
  score = int(value);
  const std::string fen(line, size_t(bar - line));
  return position.SetFen(fen.c_str()) && position.UnplayableReason() == nullptr;
}

}  // namespace

int CmdDatagen(int argc, char** argv) {
  if (argc < 1 || argv[0][0] == '-') {
    fprintf(stderr, "quorvin-tools datagen: usage: datagen OUT [--games N] [--shards N] ...\n");
    return 2;
  }
  const std::string outPath = argv[0];
  const unsigned cores = std::thread::hardware_concurrency();
  int64_t games = 100, shards = 1, threads = cores > 1 ? int64_t(cores) - 1 : 1, nodes = 6000,
          seed = -1, randomPlies = 4;
  const std::string defaultOpenings = DefaultOpeningsPath();
  const char* openingsPath = defaultOpenings.c_str();
  const NamedArgument named[] = {
      {"games", NamedArgument::kInteger, &games, 1, 10000000},
      {"shards", NamedArgument::kInteger, &shards, 1, 1000000},
      {"threads", NamedArgument::kInteger, &threads, 1, 256},
      {"nodes", NamedArgument::kInteger, &nodes, 100, 100000000},
      {"seed", NamedArgument::kInteger, &seed, 0, 1e15},
      {"random-plies", NamedArgument::kInteger, &randomPlies, 0, 40},
      {"openings", NamedArgument::kText, &openingsPath, 0, 0},
  };
  if (!ParseNamedArguments("datagen", argc - 1, argv + 1, named, sizeof named / sizeof *named))
    return 2;
  const bool text = EndsWith(outPath, ".txt");
  if (text && shards != 1) {
    fprintf(stderr, "quorvin-tools datagen: --shards needs a folder, not a .txt file\n");
    return 2;
  }

  std::vector<std::string> openings;
  if (!ReadOpenings(openingsPath, openings)) {
    fprintf(stderr, "quorvin-tools datagen: cannot open %s\n", openingsPath);
    return 1;
  }
  if (openings.empty()) {
    fprintf(stderr, "quorvin-tools datagen: no position in %s\n", openingsPath);
    return 1;
  }
  DatagenOptions options;
  options.games = int(games);
  options.threads = int(threads);
  options.nodes = uint64_t(nodes);
  options.seed = seed < 0 ? 1 : uint64_t(seed);
  options.randomPlies = int(randomPlies);
  if (text) return WriteText(outPath.c_str(), options, openings);
  return WriteShards(outPath, options, shards, seed >= 0, openings);
}

int CmdConvert(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "quorvin-tools convert: usage: convert IN.txt OUT.bin\n");
    return 2;
  }
  FILE* in = fopen(argv[0], "r");
  if (!in) {
    fprintf(stderr, "quorvin-tools convert: cannot open %s\n", argv[0]);
    return 1;
  }
  std::vector<uint8_t> records;
  uint64_t lines = 0, malformed = 0;
  Position position;
  char line[512];
  while (fgets(line, sizeof line, in)) {
    ++lines;
    int score = 0, result = kResultDraw;
    uint8_t record[kRecordBytes];
    if (!ParseTextLine(line, position, score, result) ||
        !PackRecord(position, score, result, record)) {
      ++malformed;
      continue;
    }
    records.insert(records.end(), record, record + kRecordBytes);
  }
  fclose(in);
  const uint64_t duplicates = DropDuplicatePositions(records);
  std::string error;
  if (!WriteShard(argv[1], records, error)) {
    fprintf(stderr, "quorvin-tools convert: %s\n", error.c_str());
    return 1;
  }
  fprintf(stderr, "convert: %llu lines, %llu records written, %llu repeated, %llu malformed\n",
          (unsigned long long)lines, (unsigned long long)(records.size() / kRecordBytes),
          (unsigned long long)duplicates, (unsigned long long)malformed);
  return 0;
}
