#include "search/search_worker.h"

#include <cinttypes>
#include <cstring>

#include "board/move_text.h"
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
      bestRootMove(),
      ponderMove(),
      infinite(0),
      silent(workerIndex == 0 ? 0 : 1),
      completed(),
      lastReport(),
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
