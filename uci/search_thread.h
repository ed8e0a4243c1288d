// The search thread and its handshake with the command loop.
#pragma once
#include <pthread.h>

#include <cstdint>

#include "search/search_worker.h"

// One mutex guards both flags below and every wait and signal of the three conditions.
extern pthread_mutex_t searchMutex;
extern pthread_cond_t goCond;    // a search has been requested
extern pthread_cond_t doneCond;  // a search has ended and its bestmove line is out
extern pthread_cond_t heldCond;  // a held infinite or ponder result may be let go
extern bool goPending;           // a request the search thread has not taken yet
extern bool searching;           // from taking a request until after its bestmove line

// Limits of one search, written into gSearch only once the search thread is idle.
struct SearchLimits {
  int depthLimit = 0;      // last iteration; 0 = none
  int timeLimit = 0;       // budget in ms of wall-clock time; 0 = none
  int infinite = 0;        // 1 = infinite or ponder search
  uint64_t nodeLimit = 0;  // 0 = none
  int64_t goTime = 0;      // ClockMs() when the go arrived; 0 = when the search starts
  int nSearchMoves = 0;    // root moves allowed; 0 = all
  u32 searchMoves[kMaxRootMoves] = {};
};

// Body of the search thread: takes requests, runs Think, holds an infinite or ponder result
// (asleep, until stop or ponderhit), prints the bestmove line.
void* SearchThread(void* worker);
// Starts the search thread (never joined).
void StartSearchThread();

// Stops a search that is requested or running (a held infinite or ponder search too) and
// waits until its bestmove line is out. Answers at once when the thread is idle.
void WaitForIdleSearch();
// Ends pondering: the running search goes on under its clock.
void EndPonder();
// Waits for an idle search thread, installs the limits and hands the search over.
void RequestSearch(const SearchLimits& limits);
