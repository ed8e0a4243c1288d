// The helper threads of a search with Threads above 1. They are started when the thread
// count is set, sleep between searches, and search the same root as the thread that runs
// gSearch's Think, cooperating only through the shared table. Think wakes them at its start
// and sets stop at its end; its caller waits until all of them are asleep again (after the
// bestmove line, so that a helper slow to see the stop does not delay the answer) before
// anything they use may change.
#pragma once
#include <pthread.h>

#include <cstdint>

class SearchWorker;

enum { kMaxThreads = 256 };  // the Threads option's maximum: gSearch's thread and 255 helpers

// Sets the number of search threads, clamped to 1..kMaxThreads: joins the helpers there are and
// starts threads - 1 new ones. Only while no search runs.
void SetThreadCount(int threads);
// Helpers in use (search threads less one).
int HelperCount();
// Nodes of the current search on every helper. Read by the searching threads.
uint64_t HelperNodes();
// Whether helper index (1, 2, ...) leaves out the iteration of that depth: helpers spread
// over the depths, half of them a depth or a few ahead of the others at any time.
bool SkipsDepth(int index, int depth);
// The helper search object of helper i (0 <= i < HelperCount()); asleep outside a search.
const SearchWorker& Helper(int i);

// Called by Think on gSearch once the root is set up: the helpers search fen with
// principal's depth limit and root-move list.
void StartHelpers(const SearchWorker& mainWorker, const char* fen);
// Waits until every helper is asleep: after Think, before the table, the position or the
// thread count may change. Answers at once without helpers.
void WaitForHelpers();

// Guards the last completed iteration of every helper (completedDepth, completedScore,
// completedSelDepth, completedPv), which Think reads while the helpers may still be winding down.
extern pthread_mutex_t resultsMutex;
