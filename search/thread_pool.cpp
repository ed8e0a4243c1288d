#include "search/thread_pool.h"

#include <pthread.h>

#include <cstring>

#include "search/search_worker.h"

namespace {

// Guards generation, pendingHelpers and quitRequested, and every wait and signal of the two conditions.
pthread_mutex_t poolMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t poolGo = PTHREAD_COND_INITIALIZER;    // a search for the helpers, or quitRequested
pthread_cond_t poolDone = PTHREAD_COND_INITIALIZER;  // pendingHelpers reached 0
unsigned generation = 0;  // searches handed to the helpers so far
int pendingHelpers = 0;       // helpers still searching the current search
bool quitRequested = false;       // the helpers are to end (a new thread count)

// One helper. Plain storage: nothing here is destroyed at exit, when a helper may still be
// searching.
struct HelperThread {
  SearchWorker* worker;
  pthread_t thread;
  int index;          // 1, 2, ...: which depths the helper searches (SkipsDepth)
  unsigned seenGeneration;      // the generation this helper searched last
  char fen[256];       // the root of the search handed over, as Think wrote it
  int rule50;         // the root's half-move clock, which the text does not carry
};
HelperThread helpers[kMaxThreads - 1];
int helperCount = 0;  // written only while no search runs and no helper exists

void* HelperThreadMain(void* arg) {
  HelperThread* a = static_cast<HelperThread*>(arg);
  for (;;) {
    pthread_mutex_lock(&poolMutex);
    while (!quitRequested && generation == a->seenGeneration) pthread_cond_wait(&poolGo, &poolMutex);
    if (quitRequested) {
      pthread_mutex_unlock(&poolMutex);
      return nullptr;
    }
    a->seenGeneration = generation;
    pthread_mutex_unlock(&poolMutex);

    a->worker->SearchAsHelper(a->fen, a->rule50, a->index);

    pthread_mutex_lock(&poolMutex);
    if (--pendingHelpers == 0) pthread_cond_signal(&poolDone);
    pthread_mutex_unlock(&poolMutex);
  }
}

}  // namespace

pthread_mutex_t resultsMutex = PTHREAD_MUTEX_INITIALIZER;

void SetThreadCount(int threads) {
  if (threads < 1) threads = 1;
  if (threads > kMaxThreads) threads = kMaxThreads;
  if (threads - 1 == helperCount) return;
  WaitForHelpers();
  pthread_mutex_lock(&poolMutex);
  quitRequested = true;
  pthread_cond_broadcast(&poolGo);
  pthread_mutex_unlock(&poolMutex);
  for (int i = 0; i < helperCount; i++) {
    pthread_join(helpers[i].thread, nullptr);
    delete helpers[i].worker;
  }
  helperCount = 0;
  quitRequested = false;
  for (int i = 0; i < threads - 1; i++) {
    HelperThread& a = helpers[i];
    a.worker = new SearchWorker(gSearch);
    a.index = i + 1;
    a.seenGeneration = generation;
    a.fen[0] = 0;
    if (pthread_create(&a.thread, nullptr, HelperThreadMain, &a) != 0) {
      delete a.worker;  // fewer threads than asked for: search with those there are
      break;
    }
    helperCount = i + 1;
  }
}

int HelperCount() { return helperCount; }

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

uint64_t HelperNodes() {
  uint64_t n = 0;
  for (int i = 0; i < helperCount; i++) n += helpers[i].worker->nodes;
  return n;
}

const SearchWorker& Helper(int i) { return *helpers[i].worker; }

void StartHelpers(const SearchWorker& mainWorker, const char* fen) {
  if (helperCount == 0) return;
  for (int i = 0; i < helperCount; i++) {
    HelperThread& a = helpers[i];
    SearchWorker& p = *a.worker;
    p.nodes = 0;
    p.depthLimit = mainWorker.depthLimit;
    p.nodeLimit = mainWorker.nodeLimit;
    p.nSearchMoves = mainWorker.nSearchMoves;
    for (int k = 0; k < mainWorker.nSearchMoves; k++) p.searchMoves[k] = mainWorker.searchMoves[k];
    std::strncpy(a.fen, fen, sizeof a.fen - 1);
    a.fen[sizeof a.fen - 1] = 0;
    a.rule50 = mainWorker.searchPosition.rule50;
    // No result of an earlier search may be taken for one of this search.
    pthread_mutex_lock(&resultsMutex);
    p.completedPv[0] = 0;
    p.completedScore = 0;
    p.completedDepth = 0;
    p.completedSelDepth = 0;
    pthread_mutex_unlock(&resultsMutex);
  }
  pthread_mutex_lock(&poolMutex);
  pendingHelpers = helperCount;
  generation++;
  pthread_cond_broadcast(&poolGo);
  pthread_mutex_unlock(&poolMutex);
}

void WaitForHelpers() {
  if (helperCount == 0) return;
  pthread_mutex_lock(&poolMutex);
  while (pendingHelpers > 0) pthread_cond_wait(&poolDone, &poolMutex);
  pthread_mutex_unlock(&poolMutex);
}
