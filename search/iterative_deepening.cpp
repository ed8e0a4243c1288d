// Iterative deepening: one search of the game's position, iteration by iteration, on the main
// worker (which answers it) and on the helpers.
#include <thread>

#include "search/clock.h"
#include "search/make_unmake.h"
#include "search/score.h"
#include "search/search_worker.h"
#include "search/thread_pool.h"

namespace {
bool IsMateScore(int cp) {
  return (cp > kMinReportedMate && cp < kMate) || (cp < -kMinReportedMate && cp > -kMate);
}

// A mate or a table result: a score no narrow window around it helps to find again.
bool IsDecisive(int cp) { return cp >= kTbWinThreshold || cp <= -kTbWinThreshold; }

// Aspiration windows: from this depth on an iteration searches a window this wide on each
// side of the previous score first, widened by half on the failing side at each failure,
// and the full window once the width passes kMaxAspirationDelta.
constexpr int kAspirationDepth = 5;
constexpr int kAspirationDelta = 14;
constexpr int kMaxAspirationDelta = 1000;

}  // namespace

void SearchWorker::IterativeDeepening() {
  const bool isMain = index == 0;
  // MultiPV: as many lines as there are root moves to search, at most lineTarget.
  const bool multiLine = isMain && lineTarget > 1 && searchPosition.moveCount > 0;
  int lines = 1;
  if (multiLine) {
    lines = 0;
    for (int k = 0; k < searchPosition.moveCount; k++)
      if (RootMoveAllowed(searchPosition.moves[k])) lines++;
    if (lines > lineTarget) lines = lineTarget;
  }
  // Without a legal move the first iteration has said all there is: mated or stalemate.
  const bool noLegalMoves = searchPosition.moveCount == 0;
  int mateIterations = 0;
  int previousScore = 0;  // the aspiration window's centre
  // What the clock between iterations weighs: how long the best move has held, and how the
  // score moved in the last iteration.
  int stableIterations = 0;
  int scoreDrop = 0;
  int lastScore = 0;
  Move lastBestMove;
  for (rootDepth = 1;; rootDepth++) {
    const int depth = rootDepth;
    // The main worker always searches the first iteration: it has to answer. A helper stops
    // at the stop and the depth limit, and leaves out the depths its index skips.
    if (depth > 1 || !isMain) {
      if (flags.stop.load(std::memory_order_relaxed)) break;
      if (depth > kMaxPly) break;
      if (limits.depthLimit != 0 && limits.depthLimit < depth) break;
    }
    if (isMain && depth > 1) {
      if (noLegalMoves) break;
      if (limits.hardLimit != 0 && !flags.infinite.load(std::memory_order_relaxed) &&
          ClockMs() - startTime >
              IterationStartLimit(limits.softLimit, limits.hardLimit, stableIterations, scoreDrop))
        break;
    }
    if (!isMain && depth > 1 && depth < kMaxPly && SkipsDepth(index, depth)) continue;

    selDepth = 0;
    AnnounceDepth();
    int score;
    if (multiLine) {
      if (!IterateMultiPv(lines)) break;
      const RootLine& best = multiPvLines->completed[0];
      bestRootMove = best.pv.First();
      ponderMove = best.pv.Second();
      SetCompleted(best);
      stats.Record(depth, nodes);
      ReportMultiPvIteration();
      score = best.score;
    } else {
      int delta = kAspirationDelta;
      int alpha = -kInfinite, beta = kInfinite;
      if (depth >= kAspirationDepth && !IsDecisive(previousScore)) {
        alpha = previousScore - delta;
        beta = previousScore + delta;
      }
      for (;;) {
        ply = 0;
        score = PVS(depth, alpha, beta, false);
        if (flags.stop.load(std::memory_order_relaxed)) break;
        if (score > alpha && score < beta) break;
        delta += delta / 2;
        if (delta > kMaxAspirationDelta) {
          alpha = -kInfinite;
          beta = kInfinite;
        } else if (score <= alpha) {
          beta = (alpha + beta) / 2;
          alpha = score - delta > -kInfinite ? score - delta : -kInfinite;
        } else {
          beta = score + delta < kInfinite ? score + delta : kInfinite;
        }
      }
      previousScore = score;
      const RootLine line = {depth, selDepth, score, stack[0].pv};
      // The first iteration's move is the answer even when the search stopped inside it.
      if (isMain && depth == 1 && line.pv.length > 0) bestRootMove = line.pv.First();
      if (flags.stop.load(std::memory_order_relaxed)) {
        if (isMain && depth == 1) stats.Record(1, nodes);
        break;
      }
      // From the second iteration on, the main worker reports each one and takes its reply
      // to the best move as the ponder move.
      if (isMain && depth > 1) {
        ReportIteration(line);
        ponderMove = line.pv.Second();
      }
      if (isMain) stats.Record(depth, nodes);
      SetCompleted(line);
      // A helper that completes the depth asked for answers the search.
      if (!isMain && limits.depthLimit != 0 && depth >= limits.depthLimit &&
          flags.helpersAnswer.load(std::memory_order_relaxed))
        flags.stop.store(true, std::memory_order_relaxed);
    }
    if (isMain) {
      flags.firstIterationDone.store(true, std::memory_order_relaxed);
      const Move iterationBest = completed.pv.First();
      stableIterations = SameMove(iterationBest, lastBestMove) ? stableIterations + 1 : 0;
      lastBestMove = iterationBest;
      scoreDrop = depth > 1 ? lastScore - score : 0;
      lastScore = score;
    }
    // A timed search ends once five iterations have found a mate.
    if (isMain && (multiLine || depth > 1) && IsMateScore(score)) mateIterations++;
    if (isMain && limits.hardLimit != 0 && mateIterations > 4) break;
  }
}

void SearchWorker::SetUpRoot(const Position& root) {
  searchPosition = root;
  searchPosition.GetHash();  // the key must exist before the first move is made
  network = pool.EvaluationNetwork();
  tablebases = pool.TablebasesInUse();
  const TablebaseSettings& settings = pool.TablebaseSettingsInUse();
  const int largest = tablebases ? tablebases->Largest() : 0;
  tablebaseLimit = settings.probeLimit < largest ? settings.probeLimit : largest;
  tablebaseDepth = settings.probeDepth;
  tablebaseRule50 = settings.useRule50;
  StartPathSums();
  rootSide = searchPosition.sideToMove;
  ply = 0;
}

void SearchWorker::SearchAsHelper(const Position& root, const SearchLimits& searchLimits) {
  // A helper has no clock of its own: the main worker's stop ends it.
  limits = searchLimits;
  limits.softLimit = limits.hardLimit = 0;
  reporter = nullptr;
  pollNodes = 0;
  selDepth = 0;
  lastReport = RootLine();
  SetUpRoot(root);
  searchPosition.GenerateLegal();
  stack.FollowClears(hashTable);
  history.FollowClears(hashTable);
  // The node limit counts every thread's nodes but holds off until the main worker has
  // completed its first iteration: a helper searching meanwhile (a descheduled main worker
  // on a loaded machine) would carry the count past the limit. A stop before then (the main
  // worker's search ended) releases the helper too.
  while (!flags.firstIterationDone.load(std::memory_order_relaxed) &&
         !flags.stop.load(std::memory_order_relaxed))
    std::this_thread::yield();
  IterativeDeepening();
}

SearchResult SearchWorker::Think(const SearchLimits& searchLimits, SearchReporter* searchReporter) {
  limits = searchLimits;
  reporter = searchReporter;
  nodes = 0;
  tbHits = 0;
  flags.stop.store(false, std::memory_order_relaxed);
  flags.firstIterationDone.store(false, std::memory_order_relaxed);
  pollNodes = 0;
  selDepth = 0;
  // The clock runs from the moment the go arrived: the controller's clock started then.
  startTime = limits.goTime != 0 ? limits.goTime : ClockMs();
  ponderMove = Move();
  SetCompleted(RootLine());
  lastReport = RootLine();
  reportIsLast = false;

  // The game's position, its half-move clock and Chess960 mode with it, on this worker's own
  // board: the game board belongs to the command loop. A position the board refuses is not
  // searched (nor are its moves generated): the answer is the protocol's null move, as it is
  // when there is no legal move.
  SetUpRoot(game.position);
  const bool playable = searchPosition.UnplayableReason() == nullptr;
  if (playable)
    searchPosition.GenerateLegal();
  else
    searchPosition.moveCount = 0;
  hashTable.NewSearch();
  stack.FollowClears(hashTable);
  history.FollowClears(hashTable);
  excludedCount = 0;
  multiPvLines->completedCount = 0;
  // Before the helpers start: they search the root moves the tables keep.
  if (searchPosition.moveCount > 0) KeepTablebaseRootMoves();
  if (searchPosition.moveCount > 0)
    bestRootMove = limits.nSearchMoves > 0 ? Move(limits.searchMoves[0]) : searchPosition.moves[0];
  else
    bestRootMove = Move();
  // The strength limit: a node budget, more lines to choose from, and no helpers, so that the
  // budget means the same whatever the thread count.
  const bool limited = strengthLimit.enabled;
  const int limitedLines = limited ? LimitedLines(strengthLimit.elo) : 1;
  lineTarget = multiPvCount > limitedLines ? multiPvCount : limitedLines;
  if (limited) {
    const uint64_t budget = LimitedNodes(strengthLimit.elo);
    if (limits.nodeLimit == 0 || limits.nodeLimit > budget) limits.nodeLimit = budget;
  }

  // The helpers search the same root, through the same table, until this thread is done.
  const bool withHelpers = searchPosition.moveCount > 0 && pool.HelperCount() > 0 && !limited;
  flags.helpersAnswer.store(withHelpers && lineTarget == 1, std::memory_order_relaxed);
  if (withHelpers) pool.StartHelpers(searchPosition, limits);

  if (playable) IterativeDeepening();

  if (withHelpers) {
    // The helpers wind down while the answer goes out; the caller waits for them after it.
    flags.stop.store(true, std::memory_order_relaxed);
    // A helper that completed a deeper iteration than this thread knows more: its line is
    // the answer (one line only: the MultiPV lines are this thread's).
    RootLine deepest;
    if (lineTarget == 1 && pool.DeepestHelperLine(completed.depth, deepest)) {
      SetCompleted(deepest);
      bestRootMove = deepest.pv.First();
      ponderMove = deepest.pv.Second();
      reportIsLast = false;
    }
  }

  if (limited && multiPvLines->completedCount > 1) ChooseLimitedMove();
  // A best move that an interrupted iteration found is not the move the last completed
  // principal variation starts with: its second move is then no reply to it.
  if (!SameMove(completed.pv.First(), bestRootMove)) ponderMove = Move();
  if (playable) {
    if (multiPvLines->completedCount > 0 && lineTarget > 1) {
      if (!(reportIsLast && reportNodes == TotalNodes())) ReportMultiPvLines();
    } else {
      ReportFinal();
    }
  }
  reporter = nullptr;

  SearchResult result;
  result.best = bestRootMove;
  result.ponder = ponderMove;
  result.depth = completed.depth;
  result.selDepth = completed.selDepth;
  result.score = completed.score;
  result.pv = completed.pv;
  result.nodes = TotalNodes();
  result.tbHits = pool.TotalTbHits();
  return result;
}
