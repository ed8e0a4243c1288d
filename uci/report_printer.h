// The search's reports as the protocol's lines: every iteration report an "info depth ..."
// line, every iteration start an "info depth D" line, the answer the "bestmove" line.
#pragma once
#include <cstddef>

#include "search/report.h"
#include "search/search_limits.h"
#include "uci/output_sink.h"

// Longest report line: the numbers and a pv field of kMaxPly moves of 7 characters, below this.
enum { kReportLineSize = 1024 };

// "info depth D seldepth S [multipv I] score cp X|mate M [wdl W D L] nodes N nps P hashfull H
// tbhits B time T [pv m1 m2 ...]" without its line end, into text (cut to size). A score beyond
// +-29949 is a mate: "mate M" in moves, halved toward zero from the plies, negative when the side
// to move is mated. The pv field, when the line has moves, comes last: controllers read every word
// after "pv" as a move. The wdl field, with showWdl only, gives the win, draw and loss chances
// of the score per mille (search/wdl_model.h).
void FormatIterationReport(const IterationReport& report, bool showWdl, char* text, size_t size);
// "bestmove X [ponder Y]" without its line end; "bestmove 0000" without a move.
void FormatBestMove(const BestMove& answer, char* text, size_t size);

class UciReportPrinter : public SearchReporter {
 public:
  explicit UciReportPrinter(const OutputSink& sink) : output(sink) {}

  void OnDepthStart(int depth) override;
  void OnIteration(const IterationReport& report) override;
  void OnBestMove(const BestMove& answer) override;

  // UCI_ShowWDL: the info lines carry the wdl field. Set only while no search runs.
  bool showWdl = false;

 private:
  const OutputSink& output;
};
