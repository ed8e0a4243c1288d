// The search's reports as info and bestmove lines.
#include "uci/report_printer.h"

#include <cinttypes>
#include <cstdio>

#include "board/move_text.h"
#include "search/score.h"
#include "search/wdl_model.h"

void FormatIterationReport(const IterationReport& report, bool showWdl, char* text, size_t size) {
  char multi[24] = "";
  if (report.multiPv > 0) snprintf(multi, sizeof multi, " multipv %d", report.multiPv);
  int matePlies = 0;
  if (report.score >= kMinReportedMate) matePlies = kMate - report.score;
  if (report.score <= -kMinReportedMate) matePlies = -report.score - kMate;
  char score[32];
  if (matePlies != 0)
    snprintf(score, sizeof score, "mate %d", matePlies / 2);
  else
    snprintf(score, sizeof score, "cp %d", report.score);
  char wdl[40] = "";
  if (showWdl) {
    const WinDrawLoss chances = WdlOfScore(report.score, report.material);
    snprintf(wdl, sizeof wdl, " wdl %d %d %d", chances.win, chances.draw, chances.loss);
  }
  // " pv" and a blank before each move: at most 7 characters a move.
  char pv[kMaxPly * 7 + 8] = "";
  size_t used = 0;
  for (int i = 0; i < report.pv.length && used < sizeof pv; i++)
    used += size_t(snprintf(pv + used, sizeof pv - used, "%s%s", i == 0 ? " pv " : " ",
                            MoveText(report.pv.moves[i])));
  snprintf(text, size,
           "info depth %d seldepth %d%s score %s%s nodes %" PRIu64 " nps %" PRIu64
           " hashfull %d tbhits %" PRIu64 " time %lld%s",
           report.depth, report.selDepth, multi, score, wdl, report.nodes, report.nps,
           report.hashFull, report.tbHits, static_cast<long long>(report.timeMs), pv);
}

void FormatBestMove(const BestMove& answer, char* text, size_t size) {
  char best[8] = "0000";
  if (answer.best != 0) snprintf(best, sizeof best, "%s", MoveText(answer.best));
  if (answer.best != 0 && answer.ponder != 0)
    snprintf(text, size, "bestmove %s ponder %s", best, MoveText(answer.ponder));
  else
    snprintf(text, size, "bestmove %s", best);
}

void UciReportPrinter::OnDepthStart(int depth) { output.Print("info depth %d\n", depth); }

void UciReportPrinter::OnIteration(const IterationReport& report) {
  char text[kReportLineSize];
  FormatIterationReport(report, showWdl, text, sizeof text);
  output.Print("%s\n", text);
}

void UciReportPrinter::OnBestMove(const BestMove& answer) {
  char text[kReportLineSize];
  FormatBestMove(answer, text, sizeof text);
  output.Print("%s\n", text);
}
