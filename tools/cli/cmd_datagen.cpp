// datagen OUT [--games N] [--threads N] [--nodes N] [--seed N] [--random-plies N]
// [--openings FILE]: self-play training data (see tools/datagen.h).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/cli/commands.h"
#include "tools/cli/option_arguments.h"
#include "tools/datagen.h"

namespace {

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

}  // namespace

int CmdDatagen(int argc, char** argv) {
  if (argc < 1 || argv[0][0] == '-') {
    fprintf(stderr, "quorvin-tools datagen: usage: datagen OUT [--games N] [--threads N] ...\n");
    return 2;
  }
  const char* outPath = argv[0];
  int64_t games = 100, threads = 1, nodes = 6000, seed = 1, randomPlies = 4;
  const char* openingsPath = "tests/data/openings-8ply.epd";
  const NamedArgument named[] = {
      {"games", NamedArgument::kInteger, &games, 1, 10000000},
      {"threads", NamedArgument::kInteger, &threads, 1, 256},
      {"nodes", NamedArgument::kInteger, &nodes, 100, 100000000},
      {"seed", NamedArgument::kInteger, &seed, 0, 1e18},
      {"random-plies", NamedArgument::kInteger, &randomPlies, 0, 40},
      {"openings", NamedArgument::kText, &openingsPath, 0, 0},
  };
  if (!ParseNamedArguments("datagen", argc - 1, argv + 1, named, sizeof named / sizeof *named))
    return 2;

  std::vector<std::string> openings;
  if (!ReadOpenings(openingsPath, openings)) {
    fprintf(stderr, "quorvin-tools datagen: cannot open %s\n", openingsPath);
    return 1;
  }
  if (openings.empty()) {
    fprintf(stderr, "quorvin-tools datagen: no position in %s\n", openingsPath);
    return 1;
  }
  FILE* out = fopen(outPath, "w");
  if (!out) {
    fprintf(stderr, "quorvin-tools datagen: cannot open %s\n", outPath);
    return 1;
  }
  DatagenOptions options;
  options.games = int(games);
  options.threads = int(threads);
  options.nodes = uint64_t(nodes);
  options.seed = uint64_t(seed);
  options.randomPlies = int(randomPlies);
  const DatagenResult result = GenerateData(options, openings, out);
  const bool written = fclose(out) == 0;
  fprintf(stderr, "datagen: %d games (%d unplayed), %llu positions in %.1f s\n", result.games,
          result.discarded, (unsigned long long)result.positions, result.seconds);
  if (!written) {
    fprintf(stderr, "quorvin-tools datagen: cannot write %s\n", outPath);
    return 1;
  }
  return 0;
}
