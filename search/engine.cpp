// The engine: its construction, options and searches on the calling thread.
#include "search/engine.h"

#include <chrono>

Engine::Engine() : moveOverhead(kOverheadDefault), threads(table, game, stats) {
  // The table is written through once at start-up, so that its memory is really the engine's
  // from the first command on, not only once searches have touched it.
  table.Clear();
  ShareEvaluation();
  ShareTablebases();
  SeedChoices(u64(std::chrono::system_clock::now().time_since_epoch().count()));
}

void Engine::ShareEvaluation() { threads.SetEvaluationNetwork(useNnue ? netInUse : nullptr); }

void Engine::SetUseNnue(bool on) {
  Stop();
  if (on == useNnue) return;
  useNnue = on;
  table.Clear();
  ShareEvaluation();
}

bool Engine::SetEvalFile(const std::string& path, std::string& error) {
  Stop();
  if (path.empty()) {
    if (netInUse == &DefaultNetwork()) return true;
    netInUse = &DefaultNetwork();
    netName = kBuiltInNetName;
  } else {
    // Load reads into a network of its own and replaces loadedNet only with a good one.
    if (!loadedNet.LoadFile(path, error)) return false;
    netInUse = &loadedNet;
    netName = path;
  }
  table.Clear();
  ShareEvaluation();
  return true;
}

void Engine::SetSyzygyPath(const std::string& paths, std::vector<std::string>& messages) {
  Stop();
  tablebases.Load(paths, messages);
  table.Clear();
}

void Engine::SetSyzygyProbeDepth(int depth) {
  Stop();
  tablebaseSettings.probeDepth = depth;
  ShareTablebases();
}

void Engine::SetSyzygy50MoveRule(bool on) {
  Stop();
  if (on == tablebaseSettings.useRule50) return;
  tablebaseSettings.useRule50 = on;
  table.Clear();  // its table results scored cursed wins and blessed losses the other way
  ShareTablebases();
}

void Engine::SetSyzygyProbeLimit(int pieces) {
  Stop();
  tablebaseSettings.probeLimit = pieces;
  ShareTablebases();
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

void Engine::SetStrengthLimit(const StrengthLimit& limit) {
  Stop();
  strengthLimit = limit;
  threads.SetStrengthLimit(limit);
}

void Engine::SeedChoices(u64 seed) {
  Stop();
  threads.SeedChoices(seed);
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
