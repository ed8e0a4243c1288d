#include "search/search_worker.h"

#include <cinttypes>
#include <cstring>
#include <type_traits>

#include "search/thread_pool.h"
#include "search/clock.h"
#include "board/output.h"

uint64_t statNodes[kMaxStatDepth];
int32_t statIterations[kMaxStatDepth];

void ClearStats() {
  std::memset(statNodes, 0, sizeof statNodes);
  std::memset(statIterations, 0, sizeof statIterations);
}

// gSearch has no destructor to run: a search thread still running at exit finds the
// boards and the table intact.
static_assert(std::is_trivially_destructible<SearchWorker>::value,
              "the search object must survive exit");
// The table is built before gSearch (same file: in order), and like it never destroyed.
static_assert(std::is_trivially_destructible<TranspositionTable>::value, "the table must survive exit");
TranspositionTable sharedTable;
SearchWorker gSearch;

SearchWorker::SearchWorker() : SearchWorker(nullptr) {
  hashTable.Clear();
  ClearStats();
}

SearchWorker::SearchWorker(SearchWorker& mainWorker) : SearchWorker(&mainWorker) {}

SearchWorker::SearchWorker(SearchWorker* mainWorker)
    : nodes(0),
      pollNodes(0),
      depth(0),
      selDepth(0),
      startTime(0),
      goTime(0),
      ownStop(0),
      stop(mainWorker ? mainWorker->stop : ownStop),
      depthLimit(0),
      timeLimit(mainWorker ? 0 : 500000),
      nodeLimit(0),
      nSearchMoves(0),
      searchMoves(),
      ply(0),
      pathKeys(),
      pathMoves(),
      pathState(),
      rootSide(kWhite),
      hashTable(mainWorker ? mainWorker->hashTable : sharedTable),
      killers(),
      history(),
      bestMoveText(),
      ponderText(),
      infinite(0),
      silent(mainWorker ? 1 : 0),
      completedScore(0),
      completedPv(),
      completedDepth(0),
      completedSelDepth(0),
      reportDepth(0),
      reportSelDepth(0),
      reportScore(0),
      reportPv(),
      reportIsLast(0),
      reportNodes(0),
      multiPV(1),
      excludedCount(0),
      excludedMoves() {}

uint64_t SearchWorker::TotalNodes() const {
  return HelperCount() == 0 ? uint64_t(nodes) : uint64_t(gSearch.nodes) + HelperNodes();
}

void SearchWorker::CheckTime() {
  if (nodeLimit != 0 && TotalNodes() >= nodeLimit) {
    stop.store(1, std::memory_order_relaxed);
    return;
  }
  if (timeLimit == 0 || infinite.load(std::memory_order_relaxed) != 0) return;
  if (nodes - pollNodes <= 300) return;
  if (ClockMs() - startTime > timeLimit)
    stop.store(1, std::memory_order_relaxed);
  else
    pollNodes = nodes;
}

namespace {
// The lists hold words of the legal move list, which carry no gives-check flag, while the
// picker's words do: the same move is the same squares and promotion.
bool SameMove(u32 a, u32 b) { return ((a ^ b) & 0x7FFFu) == 0; }
}  // namespace

bool SearchWorker::RootMoveAllowed(Move m) const {
  for (int i = 0; i < excludedCount; i++)
    if (SameMove(excludedMoves[i], m.word)) return false;
  if (nSearchMoves == 0) return true;
  for (int i = 0; i < nSearchMoves; i++)
    if (SameMove(searchMoves[i], m.word)) return true;
  return false;
}

void SearchWorker::PrintInfo(int score, const char* pv) {
  reportDepth = depth;
  reportSelDepth = selDepth;
  reportScore = score;
  std::strncpy(reportPv, pv, sizeof reportPv - 1);
  reportPv[sizeof reportPv - 1] = 0;
  if (depth <= 4) return;
  PrintReport(depth, selDepth, score, pv);
  reportIsLast = 0;
}

void SearchWorker::PrintReport(int searchDepth, int sel, int score, const char* pv, int line) {
  if (silent) return;
  int64_t elapsed = ClockMs() - startTime;
  if (elapsed < 1) elapsed = 1;
  const uint64_t total = TotalNodes();
  const uint64_t nps = total * 1000 / uint64_t(elapsed);
  // Mate form beyond +-29949: moves to mate, halved toward zero from the plies.
  int m = 0;
  if (score > kMate - 51) m = kMate - score;
  if (score < -(kMate - 51)) m = -score - kMate;
  char value[32];
  if (m != 0)
    snprintf(value, sizeof value, "mate %d", m / 2);
  else
    snprintf(value, sizeof value, "cp %d", score);
  // The pv text ends with a space: the field carries the moves only, and comes last, since
  // controllers read every word after "pv" as a move.
  size_t n = std::strlen(pv);
  while (n > 0 && pv[n - 1] == ' ') n--;
  char multi[24] = "";
  if (line > 0) snprintf(multi, sizeof multi, " multipv %d", line);
  Print("info depth %d seldepth %d%s score %s nodes %" PRIu64 " nps %" PRIu64
        " hashfull %d time %lld%s%.*s\n",
        searchDepth, sel, multi, value, total, nps, hashTable.HashFull(),
        static_cast<long long>(elapsed), n > 0 ? " pv " : "", int(n), pv);
}

void SearchWorker::PrintFinalReport() {
  char firstMove[sizeof bestMoveText];
  size_t k = 0;
  while (completedPv[k] && completedPv[k] != ' ' && k < sizeof firstMove - 1) {
    firstMove[k] = completedPv[k];
    k++;
  }
  firstMove[k] = 0;
  if (completedDepth > 0 && std::strcmp(firstMove, bestMoveText) == 0) {
    if (reportIsLast && reportNodes == TotalNodes()) return;
    PrintReport(completedDepth, completedSelDepth, completedScore, completedPv);
  } else if (reportDepth > 0) {
    // The move played comes from an iteration cut short: report what the root found for it.
    PrintReport(reportDepth, reportSelDepth, reportScore, reportPv);
  } else if (completedDepth > 0) {
    PrintReport(completedDepth, completedSelDepth, completedScore, completedPv);
  }
}
