// The engine: its construction, options and searches on the calling thread.
#include "search/engine.h"

Engine::Engine() : moveOverhead(kOverheadDefault), threads(table, game, stats) {
  // The table is written through once at start-up, so that its memory is really the engine's
  // from the first command on, not only once searches have touched it.
  table.Clear();
}

void Engine::NewGame() {
  Stop();
  table.Clear();
}

int Engine::SetHash(int megabytes) {
  Stop();
  return table.Resize(megabytes);
}

void Engine::SetThreads(int count) {
  Stop();
  threads.SetThreadCount(count);
}

void Engine::SetMultiPv(int lines) {
  Stop();
  threads.SetMultiPv(lines);
}

SearchResult Engine::Search(const SearchLimits& limits, SearchReporter* reporter) {
  Stop();
  return threads.Search(limits, reporter);
}

SearchResult Engine::SearchFixedDepth(int depth) {
  SearchLimits limits;
  limits.depthLimit = depth > 0 ? depth : 1;
  return Search(limits);
}
