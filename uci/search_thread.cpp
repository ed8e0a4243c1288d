// The search thread and its handshake with the command loop.
#include "uci/search_thread.h"

#include <atomic>
#include <ctime>

#include "search/thread_pool.h"
#include "search/search_worker.h"
#include "board/output.h"

// Default attributes, set up before any code runs, so the commands can wait on them even
// in a program that never starts the search thread (the unit tests).
pthread_mutex_t searchMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t goCond = PTHREAD_COND_INITIALIZER;
pthread_cond_t doneCond = PTHREAD_COND_INITIALIZER;
pthread_cond_t heldCond = PTHREAD_COND_INITIALIZER;
bool goPending = false;
bool searching = false;

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

// With searchMutex held.
void SignalStop() {
  gSearch.infinite.store(0, kRelaxed);
  gSearch.stop.store(1, kRelaxed);
  pthread_cond_broadcast(&heldCond);
}

// With searchMutex held: stops the search that is requested or running and waits for its end.
// Think clears `stop` when it begins, so a request that lands before that moment would be
// lost: the flags are set again after every short wait until the thread reports.
void StopAndWaitLocked() {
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

}  // namespace

void* SearchThread(void* arg) {
  SearchWorker* p = static_cast<SearchWorker*>(arg);
  for (;;) {
    pthread_mutex_lock(&searchMutex);
    while (!goPending) pthread_cond_wait(&goCond, &searchMutex);
    goPending = false;
    searching = true;
    pthread_mutex_unlock(&searchMutex);

    p->Think();
    // An infinite or ponder search holds its result until stop or ponderhit, asleep.
    pthread_mutex_lock(&searchMutex);
    while (p->infinite.load(kRelaxed) == 1) pthread_cond_wait(&heldCond, &searchMutex);
    pthread_mutex_unlock(&searchMutex);
    if (p->ponderText[0])
      Print("bestmove %s ponder %s\n", p->bestMoveText, p->ponderText);
    else
      Print("bestmove %s\n", p->bestMoveText);
    // Helpers still winding down finish before the next command may change what they use.
    WaitForHelpers();

    pthread_mutex_lock(&searchMutex);
    searching = false;
    pthread_cond_signal(&doneCond);
    pthread_mutex_unlock(&searchMutex);
  }
  return nullptr;
}

void StartSearchThread() {
  pthread_t thread;
  pthread_create(&thread, nullptr, SearchThread, &gSearch);
}

void WaitForIdleSearch() {
  pthread_mutex_lock(&searchMutex);
  StopAndWaitLocked();
  pthread_mutex_unlock(&searchMutex);
}

void EndPonder() {
  pthread_mutex_lock(&searchMutex);
  gSearch.infinite.store(0, kRelaxed);
  pthread_cond_broadcast(&heldCond);
  pthread_mutex_unlock(&searchMutex);
}

void RequestSearch(const SearchLimits& limits) {
  pthread_mutex_lock(&searchMutex);
  StopAndWaitLocked();
  gSearch.depthLimit = limits.depthLimit;
  gSearch.timeLimit = limits.timeLimit;
  gSearch.nodeLimit = limits.nodeLimit;
  gSearch.goTime = limits.goTime;
  gSearch.nSearchMoves = limits.nSearchMoves;
  for (int i = 0; i < limits.nSearchMoves; i++) gSearch.searchMoves[i] = limits.searchMoves[i];
  gSearch.infinite.store(limits.infinite, kRelaxed);
  goPending = true;
  pthread_cond_signal(&goCond);
  pthread_mutex_unlock(&searchMutex);
}
