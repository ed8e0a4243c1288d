// The root of a search: the moves it may search (searchmoves, the lines MultiPV took before),
// the lines of a MultiPV iteration, and what the search reports about its root.
#include "search/clock.h"
#include "search/score.h"
#include "search/search_worker.h"
#include "search/thread_pool.h"
#include "search/wdl_model.h"

namespace {
// Reports of the root's lines start at this iteration depth (the MultiPV lines at every depth),
// announcements of an iteration's start at this one.
constexpr int kFirstReportedDepth = 5;
constexpr int kFirstAnnouncedDepth = 6;
}  // namespace

// The lists hold words of the legal move list, which carry no gives-check flag, while the
// picker's words do: SameMove compares squares and promotion only.
bool SearchWorker::RootMoveAllowed(Move move) const {
  for (int i = 0; i < excludedCount; i++)
    if (SameMove(excludedMoves[i], move)) return false;
  if (limits.nSearchMoves == 0) return true;
  for (int i = 0; i < limits.nSearchMoves; i++)
    if (SameMove(Move(limits.searchMoves[i]), move)) return true;
  return false;
}

bool SearchWorker::RootIsRestricted() const {
  return limits.nSearchMoves != 0 || excludedCount != 0;
}

void SearchWorker::KeepTablebaseRootMoves() {
  if (tablebaseLimit == 0 || PieceCount(searchPosition) > tablebaseLimit) return;
  Move candidates[kMaxRootMoves];
  int count = 0;
  for (int i = 0; i < searchPosition.moveCount; i++)
    if (RootMoveAllowed(searchPosition.moves[i])) candidates[count++] = searchPosition.moves[i];
  Move kept[kMaxRootMoves];
  const int keptCount =
      tablebases->RootMoves(searchPosition, tablebaseRule50, candidates, count, kept);
  if (keptCount == 0) return;
  tbHits++;
  limits.nSearchMoves = keptCount;
  for (int i = 0; i < keptCount; i++) limits.searchMoves[i] = kept[i].word;
}

void SearchWorker::OnNewRootBest(Move move, int score) {
  RecordRootReport(score, stack[0].pv);
  bestRootMove = move;
}

void SearchWorker::RecordRootReport(int score, const PvLine& pv) {
  lastReport.depth = rootDepth;
  lastReport.selDepth = selDepth;
  lastReport.score = score;
  lastReport.pv = pv;
  if (rootDepth < kFirstReportedDepth) return;
  Report(lastReport);
  reportIsLast = false;
}

IterationReport SearchWorker::MakeReport(const RootLine& line, int multiPv) const {
  IterationReport report;
  int64_t elapsed = ClockMs() - startTime;
  if (elapsed < 1) elapsed = 1;
  report.depth = line.depth;
  report.selDepth = line.selDepth;
  report.multiPv = multiPv;
  report.score = line.score;
  report.material = WdlMaterial(game.position);
  report.nodes = TotalNodes();
  report.timeMs = elapsed;
  report.nps = report.nodes * 1000 / uint64_t(elapsed);
  report.hashFull = hashTable.HashFull();
  report.tbHits = pool.TotalTbHits();
  report.pv = line.pv;
  return report;
}

void SearchWorker::Report(const RootLine& line, int multiPv) {
  if (!reporter) return;
  const IterationReport report = MakeReport(line, multiPv);
  // The helpers go on counting after the report is made: what it says is the count to compare.
  reportNodes = report.nodes;
  reporter->OnIteration(report);
}

void SearchWorker::ReportFinal() {
  if (completed.depth > 0 && SameMove(completed.pv.First(), bestRootMove)) {
    if (reportIsLast && reportNodes == TotalNodes()) return;
    Report(completed);
  } else if (lastReport.depth > 0) {
    // The move played comes from an iteration cut short: report what the root found for it.
    Report(lastReport);
  } else if (completed.depth > 0) {
    Report(completed);
  }
}

bool SearchWorker::IterateMultiPv(int lines) {
  // The root's reports and best move of a single line are not those of the lines: the
  // lines are reported once the iteration is complete, and the first one is the answer.
  SearchReporter* const lineReporter = reporter;
  const Move savedBestMove = bestRootMove;
  reporter = nullptr;
  const bool complete = SearchLines(lines);
  reporter = lineReporter;
  bestRootMove = savedBestMove;
  lastReport.depth = 0;  // a line's report in progress is not the answer's
  excludedCount = 0;
  return complete;
}

bool SearchWorker::SearchLines(int lineCount) {
  MultiPvLines& lines = *multiPvLines;
  for (int i = 0; i < lineCount; i++) {
    excludedCount = i;
    selDepth = 0;
    ply = 0;
    RootLine& line = lines.inProgress[i];
    const int score = PVS(rootDepth, -kInfinite, kInfinite, false);
    if (flags.stop.load(std::memory_order_relaxed)) return false;
    line.depth = rootDepth;
    line.score = score;
    line.selDepth = selDepth;
    line.pv = stack[0].pv;
    const Move first = line.pv.First();
    if (first == 0) {  // no line (cannot happen while allowed moves remain): report what there is
      lineCount = i;
      break;
    }
    excludedMoves[i] = first;
  }
  if (lineCount == 0) return false;
  // Best first; a later line can come out above an earlier one when the table's contents
  // change between the two searches, so the order is made here, stable for equal scores.
  for (int i = 0; i < lineCount; i++) {
    int best = i;
    for (int k = i + 1; k < lineCount; k++)
      if (lines.inProgress[k].score > lines.inProgress[best].score) best = k;
    if (best != i) {
      const RootLine moved = lines.inProgress[best];
      for (int k = best; k > i; k--) lines.inProgress[k] = lines.inProgress[k - 1];
      lines.inProgress[i] = moved;
    }
  }
  for (int i = 0; i < lineCount; i++) lines.completed[i] = lines.inProgress[i];
  lines.completedCount = lineCount;
  return true;
}

void SearchWorker::AnnounceDepth() {
  if (rootDepth < kFirstAnnouncedDepth || !reporter) return;
  reporter->OnDepthStart(rootDepth);
  reportIsLast = false;
}

void SearchWorker::ReportIteration(const RootLine& line) {
  RecordRootReport(line.score, line.pv);
  if (rootDepth < kFirstReportedDepth) return;
  reportIsLast = true;
}

void SearchWorker::ReportMultiPvIteration() {
  ReportMultiPvLines();
  reportIsLast = true;
}

void SearchWorker::ChooseLimitedMove() {
  const MultiPvLines& lines = *multiPvLines;
  int scores[kMaxMultiPv];
  for (int i = 0; i < lines.completedCount; i++) scores[i] = lines.completed[i].score;
  const int chosen = ChooseLimitedLine(scores, lines.completedCount,
                                       LimitedSpread(strengthLimit.elo), choiceState);
  const RootLine& line = lines.completed[chosen];
  SetCompleted(line);
  bestRootMove = line.pv.First();
  ponderMove = line.pv.Second();
}

void SearchWorker::ReportMultiPvLines() {
  const MultiPvLines& lines = *multiPvLines;
  for (int i = 0; i < lines.completedCount; i++) Report(lines.completed[i], i + 1);
}
