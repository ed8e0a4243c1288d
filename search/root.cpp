// The root of a search: the moves it may search (searchmoves, the lines MultiPV took before),
// the lines of a MultiPV iteration, and what the search reports about its root.
#include <cinttypes>
#include <cstdio>

#include "board/move_text.h"
#include "search/clock.h"
#include "search/score.h"
#include "search/search_worker.h"

// The lists hold words of the legal move list, which carry no gives-check flag, while the
// picker's words do: SameMove compares squares and promotion only.
bool SearchWorker::RootMoveAllowed(Move m) const {
  for (int i = 0; i < excludedCount; i++)
    if (SameMove(Move(excludedMoves[i]), m)) return false;
  if (nSearchMoves == 0) return true;
  for (int i = 0; i < nSearchMoves; i++)
    if (SameMove(Move(searchMoves[i]), m)) return true;
  return false;
}

void SearchWorker::PrintInfo(int score, const PvLine& pv) {
  lastReport.depth = depth;
  lastReport.selDepth = selDepth;
  lastReport.score = score;
  lastReport.pv = pv;
  if (depth <= 4) return;
  PrintReport(lastReport);
  reportIsLast = 0;
}

void SearchWorker::PrintReport(const RootLine& line, int multiPvIndex) {
  if (silent) return;
  int64_t elapsed = ClockMs() - startTime;
  if (elapsed < 1) elapsed = 1;
  const uint64_t total = TotalNodes();
  const uint64_t nps = total * 1000 / uint64_t(elapsed);
  const int score = line.score;
  // Mate form beyond +-29949: moves to mate, halved toward zero from the plies.
  int m = 0;
  if (score >= kMinReportedMate) m = kMate - score;
  if (score <= -kMinReportedMate) m = -score - kMate;
  char value[32];
  if (m != 0)
    snprintf(value, sizeof value, "mate %d", m / 2);
  else
    snprintf(value, sizeof value, "cp %d", score);
  // The pv field carries the moves only, and comes last, since controllers read every word
  // after "pv" as a move.
  char pv[kMaxPly * 6 + 8] = "";
  size_t n = 0;
  for (int i = 0; i < line.pv.length; i++)
    n += size_t(
        snprintf(pv + n, sizeof pv - n, "%s%s", i == 0 ? " pv " : " ", MoveText(line.pv.moves[i])));
  char multi[24] = "";
  if (multiPvIndex > 0) snprintf(multi, sizeof multi, " multipv %d", multiPvIndex);
  output.Print("info depth %d seldepth %d%s score %s nodes %" PRIu64 " nps %" PRIu64
               " hashfull %d time %lld%s\n",
               line.depth, line.selDepth, multi, value, total, nps, hashTable.HashFull(),
               static_cast<long long>(elapsed), pv);
}

void SearchWorker::PrintFinalReport() {
  if (completed.depth > 0 && SameMove(completed.pv.First(), bestRootMove)) {
    if (reportIsLast && reportNodes == TotalNodes()) return;
    PrintReport(completed);
  } else if (lastReport.depth > 0) {
    // The move played comes from an iteration cut short: report what the root found for it.
    PrintReport(lastReport);
  } else if (completed.depth > 0) {
    PrintReport(completed);
  }
}

bool SearchWorker::RootIsRestricted() const { return nSearchMoves != 0 || excludedCount != 0; }

void SearchWorker::OnNewRootBest(Move move, int score) {
  PrintInfo(score, stack[0].pv);
  bestRootMove = move;
}

bool SearchWorker::IterateMultiPv(int lines) {
  // The root's reports and best move of a single line are not those of the lines: the
  // lines are reported once the iteration is complete, and the first one is the answer.
  const int wasSilent = silent;
  const Move savedBestMove = bestRootMove;
  silent = 1;
  const bool complete = SearchLines(lines);
  silent = wasSilent;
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
    const int score = PVS(depth, -kInfinite, kInfinite, false);
    if (stop.load(std::memory_order_relaxed)) return false;
    line.depth = depth;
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
      const RootLine t = lines.inProgress[best];
      for (int k = best; k > i; k--) lines.inProgress[k] = lines.inProgress[k - 1];
      lines.inProgress[i] = t;
    }
  }
  for (int i = 0; i < lineCount; i++) lines.completed[i] = lines.inProgress[i];
  lines.completedCount = lineCount;
  lines.completedDepth = depth;
  return true;
}

void SearchWorker::PrintMultiPvReport() {
  const MultiPvLines& lines = *multiPvLines;
  for (int i = 0; i < lines.completedCount; i++) PrintReport(lines.completed[i], i + 1);
}
