// wdlfit DATA... [--limit N]: fits the win-draw-loss model (search/wdl_model.h) to the records
// of binary shards (folders or files) and prints its constants as the engine's source spells
// them, the log-likelihood, and the predicted against the observed results by score.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/cli/commands.h"
#include "tools/cli/option_arguments.h"
#include "tools/training_data.h"
#include "tools/wdl_fit.h"

namespace {

// The score bins of the fit's report, by their lower edges (centipawns, side to move).
constexpr int kBinEdges[] = {
    -WdlCounts::kScoreLimit, -400, -200, -100, -50, -20, 20, 50, 100, 200, 400};
enum { kBins = sizeof kBinEdges / sizeof *kBinEdges };
// The material counts at which a and b are shown.
constexpr int kShownMaterials[] = {10, 20, 30, 40, 50, 60, 70, 78};

int BinOf(int score) {
  int bin = 0;
  while (bin + 1 < kBins && score >= kBinEdges[bin + 1]) ++bin;
  return bin;
}

void PrintCoefficients(const char* name, const double (&coefficients)[kWdlCoefficients]) {
  printf("constexpr int64_t %s[kWdlCoefficients] = {", name);
  for (int i = 0; i < kWdlCoefficients; ++i)
    printf("%s%" PRId64, i ? ", " : "", int64_t(std::llround(coefficients[i] * 1000)));
  printf("};\n");
}

void PrintQuality(const WdlFitResult& fit, const std::vector<WdlCounts::Cell>& cells,
                  uint64_t total) {
  double observed[kBins][3] = {}, predicted[kBins][3] = {}, games[kBins] = {};
  uint64_t shares[3] = {};
  for (const WdlCounts::Cell& cell : cells) {
    double chances[3];
    fit.model.Chances(cell.material, cell.score, chances);
    const int bin = BinOf(cell.score);
    for (int r = 0; r < 3; ++r) {
      const double n = double(cell.results[r]);
      observed[bin][r] += n;
      games[bin] += n;
      shares[r] += cell.results[r];
      for (int p = 0; p < 3; ++p) predicted[bin][p] += n * chances[p];
    }
  }
  // The model that knows nothing of the score: every position the overall shares.
  double constant = 0;
  for (int r = 0; r < 3; ++r)
    if (shares[r]) constant += double(shares[r]) * std::log(double(shares[r]) / double(total));
  printf("log-likelihood %.1f (%.5f a position); without the score %.1f (%.5f)\n",
         fit.logLikelihood, fit.logLikelihood / double(total), constant, constant / double(total));
  printf("score bin        positions   observed W/D/L %%      predicted W/D/L %%\n");
  for (int bin = 0; bin < kBins; ++bin) {
    if (games[bin] == 0) continue;
    const int high = bin + 1 < kBins ? kBinEdges[bin + 1] - 1 : WdlCounts::kScoreLimit;
    printf("%6d..%-6d %11.0f   %5.1f %5.1f %5.1f     %5.1f %5.1f %5.1f\n", kBinEdges[bin], high,
           games[bin], 100 * observed[bin][kResultWin] / games[bin],
           100 * observed[bin][kResultDraw] / games[bin],
           100 * observed[bin][kResultLoss] / games[bin],
           100 * predicted[bin][kResultWin] / games[bin],
           100 * predicted[bin][kResultDraw] / games[bin],
           100 * predicted[bin][kResultLoss] / games[bin]);
  }
}

}  // namespace

int CmdWdlFit(int argc, char** argv) {
  int paths = 0;
  while (paths < argc && strncmp(argv[paths], "--", 2) != 0) ++paths;
  if (paths == 0) {
    fprintf(stderr, "quorvin-tools wdlfit: usage: wdlfit DATA... [--limit N]\n");
    return 2;
  }
  int64_t limit = 0;
  const NamedArgument named[] = {{"limit", NamedArgument::kInteger, &limit, 0, 1e15}};
  if (!ParseNamedArguments("wdlfit", argc - paths, argv + paths, named,
                           sizeof named / sizeof *named))
    return 2;

  WdlCounts counts;
  uint64_t read = 0;
  size_t shards = 0;
  std::vector<uint8_t> records;
  for (int i = 0; i < paths && !(limit && read >= uint64_t(limit)); ++i)
    for (const std::string& path : ShardPaths(argv[i])) {
      if (limit && read >= uint64_t(limit)) break;
      std::string error;
      records.clear();
      if (!ReadShard(path, records, error)) {
        fprintf(stderr, "quorvin-tools wdlfit: %s\n", error.c_str());
        return 1;
      }
      ++shards;
      for (size_t at = 0; at + kRecordBytes <= records.size(); at += kRecordBytes) {
        if (limit && read >= uint64_t(limit)) break;
        ++read;
        counts.AddRecord(records.data() + at);
      }
    }
  if (counts.Total() == 0) {
    fprintf(stderr, "quorvin-tools wdlfit: no records in the data given\n");
    return 1;
  }
  printf("wdlfit: %" PRIu64 " records from %zu shards, %" PRIu64
         " fitted (the rest beyond +-%d cp)\n",
         read, shards, counts.Total(), WdlCounts::kScoreLimit);
  const WdlFitResult fit = FitWdlModel(counts);
  printf("%s after %d steps\n", fit.converged ? "converged" : "not converged", fit.iterations);
  PrintCoefficients("kWdlOffsetCoefficients", fit.model.offset);
  PrintCoefficients("kWdlSpreadCoefficients", fit.model.spread);
  printf("material:");
  for (int material : kShownMaterials) printf(" %6d", material);
  printf("\na (cp):  ");
  for (int material : kShownMaterials) printf(" %6.1f", fit.model.Offset(material));
  printf("\nb (cp):  ");
  for (int material : kShownMaterials) printf(" %6.1f", fit.model.Spread(material));
  printf("\n");
  PrintQuality(fit, counts.Cells(), counts.Total());
  return 0;
}
