#include "search/search_worker.h"

#include <cinttypes>
#include <cstring>

#include "search/clock.h"
#include "search/thread_pool.h"

void SearchStats::Clear() {
  std::memset(nodes, 0, sizeof nodes);
  std::memset(iterations, 0, sizeof iterations);
}

void SearchStats::Record(int depth, uint64_t nodeCount) {
  if (depth < 0 || depth >= kMaxStatDepth) return;
  nodes[depth] += nodeCount;
  iterations[depth]++;
}

SearchWorker::SearchWorker(int workerIndex, TranspositionTable& table, std::atomic<int>& stopFlag,
                           Game& searchedGame, ThreadPool& threadPool, const OutputSink& sink,
                           SearchStats& searchStats)
    : nodes(0),
      pollNodes(0),
      depth(0),
      selDepth(0),
      startTime(0),
      goTime(0),
      index(workerIndex),
      stop(stopFlag),
      depthLimit(0),
      softLimit(workerIndex == 0 ? kUnsetTimeLimitMs : 0),
      hardLimit(workerIndex == 0 ? kUnsetTimeLimitMs : 0),
      nodeLimit(0),
      nSearchMoves(0),
      searchMoves(),
      ply(0),
      stack(),
      rootSide(kWhite),
      hashTable(table),
      game(searchedGame),
      gameKeys(searchedGame.keys),
      pool(threadPool),
      output(sink),
      stats(searchStats),
      history(),
      bestMoveText(),
      ponderText(),
      infinite(0),
      silent(workerIndex == 0 ? 0 : 1),
      completedScore(0),
      completedPv(),
      completedDepth(0),
      completedSelDepth(0),
      reportDepth(0),
      reportSelDepth(0),
      reportScore(0),
      reportPv(),
      reportIsLast(0),
      reportNodes(0),
      multiPV(1),
      excludedCount(0),
      excludedMoves(),
      multiPvLines(workerIndex == 0 ? new MultiPvLines : nullptr) {
  searchPosition.pawnTable = &pawnTable;
}

uint64_t SearchWorker::TotalNodes() const { return pool.TotalNodes(); }

void SearchWorker::CheckTime() {
  if (nodeLimit != 0 && TotalNodes() >= nodeLimit) {
    stop.store(1, std::memory_order_relaxed);
    return;
  }
  if (hardLimit == 0 || infinite.load(std::memory_order_relaxed) != 0) return;
  if (nodes - pollNodes <= 300) return;
  if (ClockMs() - startTime > hardLimit)
    stop.store(1, std::memory_order_relaxed);
  else
    pollNodes = nodes;
}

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

void SearchWorker::PrintInfo(int score, const char* pv) {
  reportDepth = depth;
  reportSelDepth = selDepth;
  reportScore = score;
  std::strncpy(reportPv, pv, sizeof reportPv - 1);
  reportPv[sizeof reportPv - 1] = 0;
  if (depth <= 4) return;
  PrintReport(depth, selDepth, score, pv);
  reportIsLast = 0;
}

void SearchWorker::PrintReport(int searchDepth, int sel, int score, const char* pv, int line) {
  if (silent) return;
  int64_t elapsed = ClockMs() - startTime;
  if (elapsed < 1) elapsed = 1;
  const uint64_t total = TotalNodes();
  const uint64_t nps = total * 1000 / uint64_t(elapsed);
  // Mate form beyond +-29949: moves to mate, halved toward zero from the plies.
  int m = 0;
  if (score >= kMinReportedMate) m = kMate - score;
  if (score <= -kMinReportedMate) m = -score - kMate;
  char value[32];
  if (m != 0)
    snprintf(value, sizeof value, "mate %d", m / 2);
  else
    snprintf(value, sizeof value, "cp %d", score);
  // The pv text ends with a space: the field carries the moves only, and comes last, since
  // controllers read every word after "pv" as a move.
  size_t n = std::strlen(pv);
  while (n > 0 && pv[n - 1] == ' ') n--;
  char multi[24] = "";
  if (line > 0) snprintf(multi, sizeof multi, " multipv %d", line);
  output.Print("info depth %d seldepth %d%s score %s nodes %" PRIu64 " nps %" PRIu64
               " hashfull %d time %lld%s%.*s\n",
               searchDepth, sel, multi, value, total, nps, hashTable.HashFull(),
               static_cast<long long>(elapsed), n > 0 ? " pv " : "", int(n), pv);
}

void SearchWorker::PrintFinalReport() {
  char firstMove[sizeof bestMoveText];
  size_t k = 0;
  while (completedPv[k] && completedPv[k] != ' ' && k < sizeof firstMove - 1) {
    firstMove[k] = completedPv[k];
    k++;
  }
  firstMove[k] = 0;
  if (completedDepth > 0 && std::strcmp(firstMove, bestMoveText) == 0) {
    if (reportIsLast && reportNodes == TotalNodes()) return;
    PrintReport(completedDepth, completedSelDepth, completedScore, completedPv);
  } else if (reportDepth > 0) {
    // The move played comes from an iteration cut short: report what the root found for it.
    PrintReport(reportDepth, reportSelDepth, reportScore, reportPv);
  } else if (completedDepth > 0) {
    PrintReport(completedDepth, completedSelDepth, completedScore, completedPv);
  }
}
