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
