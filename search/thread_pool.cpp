// The search threads: the helpers' sleep and wake-up, the main search thread's request
// handshake, and the hold of an infinite or ponder answer.
#include "search/thread_pool.h"

#include <chrono>
#include <system_error>

namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
// How often a stop request is repeated while the search thread has not reported.
constexpr auto kStopRetry = std::chrono::milliseconds(2);
}  // namespace

ThreadPool::ThreadPool(TranspositionTable& sharedTable, const Game& searchedGame,
                       SearchStats& searchStats)
    : table(sharedTable),
      game(searchedGame),
      stats(searchStats),
      mainWorker(new SearchWorker(0, table, flags, game, *this, stats)) {}

ThreadPool::~ThreadPool() {
  if (searchThread.joinable()) {
    {
      std::unique_lock<std::mutex> lock(searchMutex);
      StopAndWaitLocked(lock);
      quitSearch = true;
      goCond.notify_all();
    }
    searchThread.join();
  }
  WaitForHelpers();
  JoinHelpers();
}

// The helpers.

void ThreadPool::HelperLoop(HelperThread& helper) {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(poolMutex);
      poolGo.wait(lock, [&] { return quitHelpers || generation != helper.seenGeneration; });
      if (quitHelpers) return;
      helper.seenGeneration = generation;
    }
    helper.worker->SearchAsHelper(root, helperLimits);
    std::lock_guard<std::mutex> lock(poolMutex);
    if (--pendingHelpers == 0) poolDone.notify_one();
  }
}

void ThreadPool::JoinHelpers() {
  {
    std::lock_guard<std::mutex> lock(poolMutex);
    quitHelpers = true;
    poolGo.notify_all();
  }
  for (int i = 0; i < helperCount; i++) {
    helpers[i].thread.join();
    helpers[i].worker.reset();
  }
  helperCount = 0;
  quitHelpers = false;
}

void ThreadPool::SetThreadCount(int threads) {
  if (threads < 1) threads = 1;
  if (threads > kMaxThreads) threads = kMaxThreads;
  if (threads - 1 == helperCount) return;
  WaitForHelpers();
  JoinHelpers();
  for (int i = 0; i < threads - 1; i++) {
    HelperThread& helper = helpers[i];
    helper.worker.reset(new SearchWorker(i + 1, table, flags, game, *this, stats));
    helper.seenGeneration = generation;
    try {
      helper.thread = std::thread(&ThreadPool::HelperLoop, this, std::ref(helper));
    } catch (const std::system_error&) {
      helper.worker.reset();  // fewer threads than asked for: search with those there are
      break;
    }
    helperCount = i + 1;
  }
}

bool SkipsDepth(int index, int depth) {
  // Helpers in groups: 2 that alternate single depths, then 4 that alternate pairs of depths
  // (each at another phase), then 6 with threes, and so on.
  int size = 1, first = 1;
  while (index >= first + 2 * size) {
    first += 2 * size;
    size++;
  }
  // Index 3 gets size 2, first 3 and stage 0: it skips depths 2 and 3, searches 4 and 5, skips 6
  // and 7. Index 4 has stage 1 and skips 1 and 2, searches 3 and 4.
  const int stage = index - first;
  return ((depth + stage) / size) % 2 != 0;
}

int ChooseDeeperHelper(int mainDepth, const CompletedIteration* helpers, int count) {
  int chosen = -1;
  int bestDepth = mainDepth;
  for (int i = 0; i < count; i++) {
    if (helpers[i].depth > bestDepth && helpers[i].hasLine) {
      chosen = i;
      bestDepth = helpers[i].depth;
    }
  }
  return chosen;
}

uint64_t ThreadPool::TotalNodes() const {
  uint64_t total = mainWorker->Nodes();
  for (int i = 0; i < helperCount; i++) total += helpers[i].worker->Nodes();
  return total;
}

uint64_t ThreadPool::TotalTbHits() const {
  uint64_t total = mainWorker->TbHits();
  for (int i = 0; i < helperCount; i++) total += helpers[i].worker->TbHits();
  return total;
}

void ThreadPool::StartHelpers(const Position& rootPosition, const SearchLimits& limits) {
  if (helperCount == 0) return;
  for (int i = 0; i < helperCount; i++) helpers[i].worker->ClearForSearch();
  std::lock_guard<std::mutex> lock(poolMutex);
  root = rootPosition;
  helperLimits = limits;
  pendingHelpers = helperCount;
  generation++;
  poolGo.notify_all();
}

bool ThreadPool::DeepestHelperLine(int depth, RootLine& line) const {
  CompletedIteration iterations[kMaxThreads - 1];
  for (int i = 0; i < helperCount; i++) {
    const RootLine completed = helpers[i].worker->CompletedLine();
    iterations[i] = {completed.depth, completed.pv.length > 0};
  }
  const int chosen = ChooseDeeperHelper(depth, iterations, helperCount);
  if (chosen < 0) return false;
  // Read again: a helper winding down may have completed one more iteration since, deeper still.
  line = helpers[chosen].worker->CompletedLine();
  return true;
}

void ThreadPool::WaitForHelpers() {
  if (helperCount == 0) return;
  std::unique_lock<std::mutex> lock(poolMutex);
  poolDone.wait(lock, [&] { return pendingHelpers == 0; });
}

// The searches.

void ThreadPool::Answer(const SearchResult& result, SearchReporter* reporter) {
  // An infinite or ponder search holds its result until stop or ponderhit, asleep.
  {
    std::unique_lock<std::mutex> lock(searchMutex);
    heldCond.wait(lock, [&] { return !flags.infinite.load(kRelaxed); });
  }
  if (reporter) reporter->OnBestMove(BestMove{result.best, result.ponder});
}

SearchResult ThreadPool::Search(const SearchLimits& limits, SearchReporter* reporter) {
  SearchLimits timed = limits;
  timed.infinite = false;  // nothing would let a held result go
  flags.infinite.store(false, kRelaxed);
  SearchResult result = mainWorker->Think(timed, reporter);
  Answer(result, reporter);
  WaitForHelpers();
  result.nodes = TotalNodes();
  return result;
}

void ThreadPool::SearchLoop() {
  for (;;) {
    SearchLimits limits;
    SearchReporter* reporter;
    {
      std::unique_lock<std::mutex> lock(searchMutex);
      goCond.wait(lock, [&] { return goPending || quitSearch; });
      if (quitSearch) return;
      goPending = false;
      searching = true;
      limits = requestedLimits;
      reporter = requestedReporter;
    }
    Answer(mainWorker->Think(limits, reporter), reporter);
    // Helpers still winding down finish before the next command may change what they use.
    WaitForHelpers();
    std::lock_guard<std::mutex> lock(searchMutex);
    searching = false;
    doneCond.notify_all();
  }
}

void ThreadPool::StartSearchThread() {
  if (searchThread.joinable()) return;
  try {
    searchThread = std::thread(&ThreadPool::SearchLoop, this);
  } catch (const std::system_error&) {
    // No search thread: searches run only on a caller's thread.
  }
}

void ThreadPool::SignalStop() {
  flags.infinite.store(false, kRelaxed);
  flags.stop.store(true, kRelaxed);
  heldCond.notify_all();
}

// Think clears stop when it begins, so a request that lands before that moment would be
// lost: the flags are set again after every short wait until the thread reports.
void ThreadPool::StopAndWaitLocked(std::unique_lock<std::mutex>& lock) {
  if (!searchThread.joinable()) return;
  while (goPending || searching) {
    SignalStop();
    doneCond.wait_for(lock, kStopRetry);
  }
}

void ThreadPool::WaitForIdleSearch() {
  std::unique_lock<std::mutex> lock(searchMutex);
  StopAndWaitLocked(lock);
}

void ThreadPool::EndPonder() {
  std::lock_guard<std::mutex> lock(searchMutex);
  flags.infinite.store(false, kRelaxed);
  heldCond.notify_all();
}

void ThreadPool::RequestSearch(const SearchLimits& limits, SearchReporter& reporter) {
  std::unique_lock<std::mutex> lock(searchMutex);
  StopAndWaitLocked(lock);
  requestedLimits = limits;
  requestedReporter = &reporter;
  flags.infinite.store(limits.infinite, kRelaxed);
  goPending = true;
  goCond.notify_one();
}
