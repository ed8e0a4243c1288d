// Iterative deepening driver: one search of the game position, ply by ply.
#include "search/clock.h"
#include "search/score.h"
#include "search/search_worker.h"
#include "search/thread_pool.h"

namespace {
bool IsMateScore(int cp) {
  return (cp > kMinReportedMate && cp < kMate) || (cp < -kMinReportedMate && cp > -kMate);
}

// Aspiration windows: from this depth on an iteration searches a window this wide on each
// side of the previous score first, widened by half on the failing side at each failure,
// and the full window once the width passes kMaxAspirationDelta.
constexpr int kAspirationDepth = 5;
constexpr int kAspirationDelta = 14;
constexpr int kMaxAspirationDelta = 1000;

}  // namespace

void SearchWorker::SetCompleted(const RootLine& line) {
  pthread_mutex_lock(&pool.resultsMutex);
  completed = line;
  pthread_mutex_unlock(&pool.resultsMutex);
}

void SearchWorker::IterativeDeepening() {
  const bool isMain = index == 0;
  // MultiPV: as many lines as there are root moves to search, at most multiPV.
  const bool multiLine = isMain && multiPV > 1 && searchPosition.moveCount > 0;
  int lineCount = 1;
  if (multiLine) {
    lineCount = 0;
    for (int k = 0; k < searchPosition.moveCount; k++)
      if (RootMoveAllowed(searchPosition.moves[k])) lineCount++;
    if (lineCount > multiPV) lineCount = multiPV;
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
  for (depth = 1;; depth++) {
    // The main worker always searches the first iteration: it has to answer. A helper stops
    // at the stop and the depth limit, and leaves out the depths its index skips.
    if (depth > 1 || !isMain) {
      if (stop.load(std::memory_order_relaxed)) break;
      if (depth > kMaxPly) break;
      if (depthLimit != 0 && depthLimit < depth) break;
    }
    if (isMain && depth > 1) {
      if (noLegalMoves) break;
      if (hardLimit != 0 && infinite.load(std::memory_order_relaxed) == 0 &&
          ClockMs() - startTime >
              IterationStartLimit(softLimit, hardLimit, stableIterations, scoreDrop))
        break;
    }
    if (!isMain && depth > 1 && depth < kMaxPly && SkipsDepth(index, depth)) continue;

    selDepth = 0;
    if (depth > 5 && !silent) {
      output.Print("info depth %d\n", depth);
      reportIsLast = 0;
    }
    int score;
    if (multiLine) {
      if (!IterateMultiPv(lineCount)) break;
      const RootLine& best = multiPvLines->completed[0];
      bestRootMove = best.pv.First();
      ponderMove = best.pv.Second();
      SetCompleted(best);
      stats.Record(depth, nodes);
      PrintMultiPvReport();
      reportIsLast = 1;
      reportNodes = TotalNodes();
      score = best.score;
    } else {
      int delta = kAspirationDelta;
      int alpha = -kInfinite, beta = kInfinite;
      if (depth >= kAspirationDepth && !IsMateScore(previousScore)) {
        alpha = previousScore - delta;
        beta = previousScore + delta;
      }
      for (;;) {
        ply = 0;
        score = PVS(depth, alpha, beta, false);
        if (stop.load(std::memory_order_relaxed)) break;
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
      if (stop.load(std::memory_order_relaxed)) {
        if (isMain && depth == 1) stats.Record(1, nodes);
        break;
      }
      // From the second iteration on, the main worker reports each one and takes its reply
      // to the best move as the ponder move.
      if (isMain && depth > 1) {
        PrintInfo(score, line.pv);
        if (depth > 4) {
          reportIsLast = 1;
          reportNodes = TotalNodes();
        }
        ponderMove = line.pv.Second();
      }
      if (isMain) stats.Record(depth, nodes);
      SetCompleted(line);
    }
    if (isMain) {
      const Move iterationBest = completed.pv.First();
      stableIterations = SameMove(iterationBest, lastBestMove) ? stableIterations + 1 : 0;
      lastBestMove = iterationBest;
      scoreDrop = depth > 1 ? lastScore - score : 0;
      lastScore = score;
    }
    // A timed search ends once five iterations have found a mate.
    if (isMain && (multiLine || depth > 1) && IsMateScore(score)) mateIterations++;
    if (isMain && hardLimit != 0 && mateIterations > 4) break;
  }
}

void SearchWorker::SetUpRoot(const Position& root) {
  searchPosition = root;
  searchPosition.pawnTable = &pawnTable;  // the copy keeps this worker's own pawn table
  searchPosition.GetHash();               // the key must exist before the first move is made
  rootSide = searchPosition.sideToMove;
  ply = 0;
}

void SearchWorker::SearchAsHelper(const Position& root) {
  pollNodes = 0;
  selDepth = 0;
  lastReport = RootLine();
  SetUpRoot(root);
  searchPosition.GenerateLegal();
  stack.FollowClears(hashTable);
  history.FollowClears(hashTable);
  IterativeDeepening();
}

void SearchWorker::Think() {
  nodes = 0;
  stop.store(0, std::memory_order_relaxed);
  pollNodes = 0;
  selDepth = 0;
  // The clock runs from the moment the go arrived: the controller's clock started then.
  startTime = goTime != 0 ? goTime : ClockMs();
  goTime = 0;
  ponderMove = Move();
  completed = RootLine();
  lastReport = RootLine();
  reportIsLast = 0;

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
  if (searchPosition.moveCount > 0)
    bestRootMove = nSearchMoves > 0 ? Move(searchMoves[0]) : searchPosition.moves[0];
  else
    bestRootMove = Move();

  // The helpers search the same root, through the same table, until this thread is done.
  const bool withHelpers = searchPosition.moveCount > 0 && pool.HelperCount() > 0;
  if (withHelpers) pool.StartHelpers(*this);

  if (playable) IterativeDeepening();

  if (withHelpers) {
    // The helpers wind down while the answer goes out; the caller waits for them after it.
    stop.store(1, std::memory_order_relaxed);
    // A helper that completed a deeper iteration than this thread knows more: its line is
    // the answer (one line only: the MultiPV lines are this thread's).
    pthread_mutex_lock(&pool.resultsMutex);
    int chosenHelper = -1;
    int bestDepth = completed.depth;
    for (int i = 0; i < pool.HelperCount() && multiPV == 1; i++) {
      const SearchWorker& h = pool.Helper(i);
      if (h.completed.depth > bestDepth && h.completed.pv.length > 0) {
        chosenHelper = i;
        bestDepth = h.completed.depth;
      }
    }
    if (chosenHelper >= 0) {
      completed = pool.Helper(chosenHelper).completed;
      bestRootMove = completed.pv.First();
      ponderMove = completed.pv.Second();
      reportIsLast = 0;
    }
    pthread_mutex_unlock(&pool.resultsMutex);
  }

  // A best move that an interrupted iteration found is not the move the last completed
  // principal variation starts with: its second move is then no reply to it.
  if (!SameMove(completed.pv.First(), bestRootMove)) ponderMove = Move();
  if (playable) {
    if (multiPvLines->completedCount > 0 && multiPV > 1) {
      if (!(reportIsLast && reportNodes == TotalNodes())) PrintMultiPvReport();
    } else {
      PrintFinalReport();
    }
  }
}

int SearchWorker::SearchFixedDepth(int searchDepth) {
  softLimit = 0;
  hardLimit = 0;
  nodeLimit = 0;
  nSearchMoves = 0;
  goTime = 0;
  infinite.store(0, std::memory_order_relaxed);
  depthLimit = searchDepth > 0 ? searchDepth : 1;
  silent = 1;
  Think();
  pool.WaitForHelpers();
  silent = 0;
  return completed.score;
}
