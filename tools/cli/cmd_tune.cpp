// tune DATA [--epochs N] [--batch N] [--threads N] [--rate R] [--result-weight W] [--k K]
// [--limit N] [--seed N] [--min-positions N] [--file-symmetry 0|1] [--out DIR]: the Texel tuner
// over a datagen file (see tools/tuner.h). Writes DIR/param_list.h and DIR/pst_tables.cpp,
// which replace the files of eval/.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/cli/commands.h"
#include "tools/cli/option_arguments.h"
#include "tools/tuner.h"

namespace {

// Whether files can be written into the folder: a scratch file is made there and removed, so
// that a missing or read-only folder fails before the fit, not after it.
bool CanWriteInto(const char* folder) {
  struct stat st;
  if (stat(folder, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  std::string probe = std::string(folder) + "/.quorvin-tune-XXXXXX";
  const int fd = mkstemp(&probe[0]);
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

}  // namespace

int CmdTune(int argc, char** argv) {
  if (argc < 1 || argv[0][0] == '-') {
    fprintf(stderr, "quorvin-tools tune: usage: tune DATA [--epochs N] [--out DIR] ...\n");
    return 2;
  }
  const char* dataPath = argv[0];
  int64_t epochs = 20, batch = 16384, threads = 1, limit = 0, seed = 1, minPositions = 0;
  int64_t fileSymmetry = 1;
  double rate = 1, resultWeight = 1, k = 0;
  const char* outDir = "tuned";
  const NamedArgument named[] = {
      {"epochs", NamedArgument::kInteger, &epochs, 0, 100000},
      {"batch", NamedArgument::kInteger, &batch, 1, 1e9},
      {"threads", NamedArgument::kInteger, &threads, 1, 256},
      {"limit", NamedArgument::kInteger, &limit, 0, 1e12},
      {"seed", NamedArgument::kInteger, &seed, 0, 1e18},
      {"min-positions", NamedArgument::kInteger, &minPositions, 0, 1e12},
      {"file-symmetry", NamedArgument::kInteger, &fileSymmetry, 0, 1},
      {"rate", NamedArgument::kReal, &rate, 1e-6, 1000},
      {"result-weight", NamedArgument::kReal, &resultWeight, 0, 1},
      {"k", NamedArgument::kReal, &k, 0, 100},
      {"out", NamedArgument::kText, &outDir, 0, 0},
  };
  if (!ParseNamedArguments("tune", argc - 1, argv + 1, named, sizeof named / sizeof *named))
    return 2;

  const auto start = std::chrono::steady_clock::now();
  auto seconds = [&start] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  if (!CanWriteInto(outDir)) {
    fprintf(stderr,
            "quorvin-tools tune: cannot write into the output folder %s (create it, or name "
            "another with --out)\n",
            outDir);
    return 1;
  }
  TuneSet set;
  TuneLoadCounts counts;
  if (!set.Load(dataPath, uint64_t(limit), counts)) {
    fprintf(stderr, "quorvin-tools tune: cannot open %s\n", dataPath);
    return 1;
  }
  auto printed = [](uint64_t count) { return (unsigned long long)count; };
  printf("tune: %zu positions from %llu lines, %zu trace entries, loaded in %.1f s\n",
         set.positions.size(), printed(counts.lines), set.entries.size(), seconds());
  printf(
      "tune: %llu lines skipped: %llu malformed, %llu with a bad FEN, %llu unplayable, %llu "
      "decided by a rule, %llu beyond the trace's range\n",
      printed(counts.Skipped()), printed(counts.malformed), printed(counts.badFen),
      printed(counts.unplayable), printed(counts.decided), printed(counts.outOfRange));
  if (set.positions.empty()) {
    fprintf(stderr, "quorvin-tools tune: no position to tune on in %s\n", dataPath);
    return 1;
  }

  std::vector<int32_t> current(kWeightCount);
  CurrentWeights(current.data());
  std::vector<double> weights(current.begin(), current.end());
  TuneOptions options;
  options.k = k;
  options.resultWeight = resultWeight;
  options.epochs = int(epochs);
  options.batchSize = int(batch);
  options.threads = int(threads);
  options.rate = rate;
  options.seed = uint64_t(seed);
  options.log = stdout;
  options.fileSymmetry = fileSymmetry != 0;
  // A weight seen in few positions is left as it is: its gradient is mostly noise.
  std::vector<uint64_t> seen(kWeightCount, 0);
  for (const TunePosition& p : set.positions) {
    for (uint32_t i = p.first; i < p.first + p.count; ++i) ++seen[set.entries[i].weight];
    for (int c = 0; c < 2; ++c)
      for (int a = 0; a < kAttackWeightCount; ++a)
        seen[kAttackWeightKnight + a] += p.attackerWeights[c][a] != 0;
  }
  options.active.assign(kWeightCount, true);
  int frozen = 0;
  for (int w = 0; w < kWeightCount; ++w) {
    // With file symmetry an entry and its mirror count together.
    const bool mirrored = options.fileSymmetry && w >= kPstWeightBase;
    const uint64_t count = mirrored ? seen[w] + seen[MirroredFileWeight(w)] : seen[w];
    if (count < uint64_t(minPositions)) options.active[w] = false, ++frozen;
  }
  if (minPositions > 0)
    printf("tune: %d weights seen in fewer than %lld positions are left as they are\n", frozen,
           (long long)minPositions);
  const double usedK = Tune(set, weights, options);
  const std::vector<int32_t> rounded = RoundWeights(weights);
  const std::vector<double> roundedReal(rounded.begin(), rounded.end());
  printf("tune: loss %.7f with the weights rounded, after %.1f s\n",
         TuneLoss(set, roundedReal, usedK, resultWeight, int(threads)), seconds());

  int changed = 0;
  for (int w = 0; w < kWeightCount; ++w) changed += rounded[w] != current[w];
  const std::string paramPath = std::string(outDir) + "/param_list.h";
  const std::string pstPath = std::string(outDir) + "/pst_tables.cpp";
  if (!WriteParamSource(paramPath.c_str(), rounded)) {
    fprintf(stderr, "quorvin-tools tune: cannot write %s\n", paramPath.c_str());
    return 1;
  }
  if (!WritePstSource(pstPath.c_str(), rounded)) {
    fprintf(stderr, "quorvin-tools tune: cannot write %s\n", pstPath.c_str());
    return 1;
  }
  printf("tune: %d of %d weights changed; wrote %s and %s\n", changed, int(kWeightCount),
         paramPath.c_str(), pstPath.c_str());
  return 0;
}
