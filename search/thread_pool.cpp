#include "search/thread_pool.h"

#include <cstdio>
#include <ctime>

#include "board/move_text.h"

namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
}  // namespace

ThreadPool::ThreadPool(TranspositionTable& sharedTable, Game& searchedGame, const OutputSink& sink,
                       SearchStats& searchStats)
    : stop(0),
      table(sharedTable),
      game(searchedGame),
      output(sink),
      stats(searchStats),
      mainWorker(nullptr),
      helpers(),
      root() {
  pthread_mutex_init(&resultsMutex, nullptr);
  pthread_mutex_init(&poolMutex, nullptr);
  pthread_cond_init(&poolGo, nullptr);
  pthread_cond_init(&poolDone, nullptr);
  pthread_mutex_init(&searchMutex, nullptr);
  pthread_cond_init(&goCond, nullptr);
  pthread_cond_init(&doneCond, nullptr);
  pthread_cond_init(&heldCond, nullptr);
  mainWorker = new SearchWorker(0, table, stop, game, *this, output, stats);
}

ThreadPool::~ThreadPool() {
  if (searchThreadStarted) {
    pthread_mutex_lock(&searchMutex);
    StopAndWaitLocked();
    quitSearch = true;
    pthread_cond_broadcast(&goCond);
    pthread_mutex_unlock(&searchMutex);
    pthread_join(searchThread, nullptr);
  }
  WaitForHelpers();
  JoinHelpers();
  delete mainWorker;
  pthread_cond_destroy(&heldCond);
  pthread_cond_destroy(&doneCond);
  pthread_cond_destroy(&goCond);
  pthread_mutex_destroy(&searchMutex);
  pthread_cond_destroy(&poolDone);
  pthread_cond_destroy(&poolGo);
  pthread_mutex_destroy(&poolMutex);
  pthread_mutex_destroy(&resultsMutex);
}

// The helpers.

void* ThreadPool::HelperThreadMain(void* arg) {
  HelperThread* helper = static_cast<HelperThread*>(arg);
  helper->pool->HelperLoop(*helper);
  return nullptr;
}

void ThreadPool::HelperLoop(HelperThread& helper) {
  for (;;) {
    pthread_mutex_lock(&poolMutex);
    while (!quitHelpers && generation == helper.seenGeneration)
      pthread_cond_wait(&poolGo, &poolMutex);
    if (quitHelpers) {
      pthread_mutex_unlock(&poolMutex);
      return;
    }
    helper.seenGeneration = generation;
    pthread_mutex_unlock(&poolMutex);

    helper.worker->SearchAsHelper(root);

    pthread_mutex_lock(&poolMutex);
    if (--pendingHelpers == 0) pthread_cond_signal(&poolDone);
    pthread_mutex_unlock(&poolMutex);
  }
}

void ThreadPool::JoinHelpers() {
  pthread_mutex_lock(&poolMutex);
  quitHelpers = true;
  pthread_cond_broadcast(&poolGo);
  pthread_mutex_unlock(&poolMutex);
  for (int i = 0; i < helperCount; i++) {
    pthread_join(helpers[i].thread, nullptr);
    delete helpers[i].worker;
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
    HelperThread& a = helpers[i];
    a.pool = this;
    a.worker = new SearchWorker(i + 1, table, stop, game, *this, output, stats);
    a.seenGeneration = generation;
    if (pthread_create(&a.thread, nullptr, HelperThreadMain, &a) != 0) {
      delete a.worker;  // fewer threads than asked for: search with those there are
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
  const int stage = index - first;
  return ((depth + stage) / size) % 2 != 0;
}

uint64_t ThreadPool::TotalNodes() const {
  uint64_t n = mainWorker->nodes;
  for (int i = 0; i < helperCount; i++) n += helpers[i].worker->nodes;
  return n;
}

void ThreadPool::StartHelpers(const SearchWorker& mainSearch) {
  if (helperCount == 0) return;
  root = mainSearch.searchPosition;
  for (int i = 0; i < helperCount; i++) {
    SearchWorker& p = *helpers[i].worker;
    p.nodes = 0;
    p.depthLimit = mainSearch.depthLimit;
    p.nodeLimit = mainSearch.nodeLimit;
    p.nSearchMoves = mainSearch.nSearchMoves;
    for (int k = 0; k < mainSearch.nSearchMoves; k++) p.searchMoves[k] = mainSearch.searchMoves[k];
    // No result of an earlier search may be taken for one of this search.
    pthread_mutex_lock(&resultsMutex);
    p.completed = RootLine();
    pthread_mutex_unlock(&resultsMutex);
  }
  pthread_mutex_lock(&poolMutex);
  pendingHelpers = helperCount;
  generation++;
  pthread_cond_broadcast(&poolGo);
  pthread_mutex_unlock(&poolMutex);
}

void ThreadPool::WaitForHelpers() {
  if (helperCount == 0) return;
  pthread_mutex_lock(&poolMutex);
  while (pendingHelpers > 0) pthread_cond_wait(&poolDone, &poolMutex);
  pthread_mutex_unlock(&poolMutex);
}

// The main search thread.

void* ThreadPool::SearchThreadMain(void* arg) {
  static_cast<ThreadPool*>(arg)->SearchLoop();
  return nullptr;
}

void ThreadPool::SearchLoop() {
  SearchWorker* p = mainWorker;
  for (;;) {
    pthread_mutex_lock(&searchMutex);
    while (!goPending && !quitSearch) pthread_cond_wait(&goCond, &searchMutex);
    if (quitSearch) {
      pthread_mutex_unlock(&searchMutex);
      return;
    }
    goPending = false;
    searching = true;
    pthread_mutex_unlock(&searchMutex);

    p->Think();
    // An infinite or ponder search holds its result until stop or ponderhit, asleep.
    pthread_mutex_lock(&searchMutex);
    while (p->infinite.load(kRelaxed) == 1) pthread_cond_wait(&heldCond, &searchMutex);
    pthread_mutex_unlock(&searchMutex);
    char best[8] = "0000";
    if (p->bestRootMove != 0) snprintf(best, sizeof best, "%s", MoveText(p->bestRootMove));
    if (p->ponderMove != 0)
      output.Print("bestmove %s ponder %s\n", best, MoveText(p->ponderMove));
    else
      output.Print("bestmove %s\n", best);
    // Helpers still winding down finish before the next command may change what they use.
    WaitForHelpers();

    pthread_mutex_lock(&searchMutex);
    searching = false;
    pthread_cond_signal(&doneCond);
    pthread_mutex_unlock(&searchMutex);
  }
}

void ThreadPool::StartSearchThread() {
  if (searchThreadStarted) return;
  searchThreadStarted = pthread_create(&searchThread, nullptr, SearchThreadMain, this) == 0;
}

void ThreadPool::SignalStop() {
  mainWorker->infinite.store(0, kRelaxed);
  stop.store(1, kRelaxed);
  pthread_cond_broadcast(&heldCond);
}

// Think clears `stop` when it begins, so a request that lands before that moment would be
// lost: the flags are set again after every short wait until the thread reports.
void ThreadPool::StopAndWaitLocked() {
  while (goPending || searching) {
    SignalStop();
    timespec limit;
    clock_gettime(CLOCK_REALTIME, &limit);
    limit.tv_nsec += 2000000;  // 2 ms
    if (limit.tv_nsec >= 1000000000) {
      limit.tv_nsec -= 1000000000;
      limit.tv_sec += 1;
    }
    pthread_cond_timedwait(&doneCond, &searchMutex, &limit);
  }
}

void ThreadPool::WaitForIdleSearch() {
  pthread_mutex_lock(&searchMutex);
  StopAndWaitLocked();
  pthread_mutex_unlock(&searchMutex);
}

void ThreadPool::EndPonder() {
  pthread_mutex_lock(&searchMutex);
  mainWorker->infinite.store(0, kRelaxed);
  pthread_cond_broadcast(&heldCond);
  pthread_mutex_unlock(&searchMutex);
}

void ThreadPool::RequestSearch(const SearchLimits& limits) {
  pthread_mutex_lock(&searchMutex);
  StopAndWaitLocked();
  SearchWorker& w = *mainWorker;
  w.depthLimit = limits.depthLimit;
  w.softLimit = limits.softLimit;
  w.hardLimit = limits.hardLimit;
  w.nodeLimit = limits.nodeLimit;
  w.goTime = limits.goTime;
  w.nSearchMoves = limits.nSearchMoves;
  for (int i = 0; i < limits.nSearchMoves; i++) w.searchMoves[i] = limits.searchMoves[i];
  w.infinite.store(limits.infinite, kRelaxed);
  goPending = true;
  pthread_cond_signal(&goCond);
  pthread_mutex_unlock(&searchMutex);
}
