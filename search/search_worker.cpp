// A search worker: its construction, the node count of the whole search and the clock poll.
#include "search/search_worker.h"

#include "search/clock.h"
#include "search/thread_pool.h"

SearchWorker::SearchWorker(int workerIndex, TranspositionTable& table, SearchFlags& searchFlags,
                           const Game& searchedGame, ThreadPool& threadPool,
                           SearchStats& searchStats)
    : index(workerIndex),
      hashTable(table),
      flags(searchFlags),
      game(searchedGame),
      gameKeys(searchedGame.keys),
      pool(threadPool),
      stats(searchStats),
      limits(),
      reporter(nullptr),
      nodes(0),
      pollNodes(0),
      startTime(0),
      rootDepth(0),
      selDepth(0),
      ply(0),
      rootSide(kWhite),
      network(nullptr),
      tablebases(nullptr),
      tablebaseLimit(0),
      tablebaseDepth(0),
      tablebaseRule50(true),
      tbHits(0),
      pstSums(),
      accumulators(),
      pathRecords(),
      accumulatedMoves(0),
      madeMoves(0),
      stack(),
      history(),
      bestRootMove(),
      ponderMove(),
      completed(),
      lastReport(),
      reportIsLast(false),
      reportNodes(0),
      multiPvCount(1),
      lineTarget(1),
      strengthLimit(),
      choiceState(0),
      excludedCount(0),
      excludedMoves(),
      multiPvLines(workerIndex == 0 ? new MultiPvLines : nullptr) {}

void SearchWorker::ClearForSearch() {
  nodes = 0;
  tbHits = 0;
  std::lock_guard<std::mutex> lock(completedMutex);
  completed = RootLine();
}

RootLine SearchWorker::CompletedLine() const {
  std::lock_guard<std::mutex> lock(completedMutex);
  return completed;
}

void SearchWorker::SetCompleted(const RootLine& line) {
  std::lock_guard<std::mutex> lock(completedMutex);
  completed = line;
}

uint64_t SearchWorker::TotalNodes() const { return pool.TotalNodes(); }

void SearchWorker::CheckTime() {
  // The first iteration always completes, so that every answer has a score: no limit stops the
  // search before the main worker has completed it.
  if (!flags.firstIterationDone.load(std::memory_order_relaxed)) return;
  if (limits.nodeLimit != 0 && TotalNodes() >= limits.nodeLimit) {
    flags.stop.store(true, std::memory_order_relaxed);
    return;
  }
  if (limits.hardLimit == 0 || flags.infinite.load(std::memory_order_relaxed)) return;
  if (nodes - pollNodes <= 300) return;
  if (ClockMs() - startTime > limits.hardLimit)
    flags.stop.store(true, std::memory_order_relaxed);
  else
    pollNodes = nodes;
}
