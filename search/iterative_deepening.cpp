// Iterative deepening driver: one search of the game position, ply by ply.
#include <cstring>

#include "board/move_text.h"
#include "search/clock.h"
#include "search/score.h"
#include "search/search_worker.h"
#include "search/thread_pool.h"

namespace {
// Copies the n-th word (0-based, blank separated) of text into out, cut to size - 1.
void MoveWord(const char* text, int n, char* out, size_t size) {
  while (n > 0 && *text) {
    while (*text && *text != ' ') text++;
    while (*text == ' ') text++;
    n--;
  }
  size_t k = 0;
  while (*text && *text != ' ' && k < size - 1) out[k++] = *text++;
  out[k] = 0;
}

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

bool SearchWorker::IterateMultiPv(int lines) {
  // The root's reports and best move of a single line are not those of the lines: the
  // lines are reported once the iteration is complete, and the first one is the answer.
  const int wasSilent = silent;
  char savedBestMove[sizeof bestMoveText];
  std::memcpy(savedBestMove, bestMoveText, sizeof savedBestMove);
  silent = 1;
  const bool complete = SearchLines(lines);
  silent = wasSilent;
  std::memcpy(bestMoveText, savedBestMove, sizeof savedBestMove);
  reportDepth = 0;  // a line's report in progress is not the answer's
  excludedCount = 0;
  return complete;
}

bool SearchWorker::SearchLines(int lineCount) {
  Position& b = searchPosition;
  MultiPvLines& lines = *multiPvLines;
  for (int i = 0; i < lineCount; i++) {
    excludedCount = i;
    selDepth = 0;
    ply = 0;
    PvLine& l = multiPvLines->inProgress[i];
    l.pv[0] = 0;
    const int cp = PVS(depth, -kInfinite, kInfinite, l.pv, 0);
    if (stop.load(std::memory_order_relaxed)) return false;
    l.score = cp;
    l.sel = selDepth;
    char firstMove[sizeof bestMoveText];
    MoveWord(l.pv, 0, firstMove, sizeof firstMove);
    u32 m = 0;
    for (int k = 0; k < b.moveCount && m == 0; k++)
      if (std::strcmp(MoveText(b.moves[k]), firstMove) == 0) m = b.moves[k].word;
    if (m == 0) {  // no line (cannot happen while allowed moves remain): report what there is
      lineCount = i;
      break;
    }
    excludedMoves[i] = m;
  }
  if (lineCount == 0) return false;
  // Best first; a later line can come out above an earlier one when the table's contents
  // change between the two searches, so the order is made here, stable for equal scores.
  for (int i = 0; i < lineCount; i++) {
    int best = i;
    for (int k = i + 1; k < lineCount; k++)
      if (lines.inProgress[k].score > lines.inProgress[best].score) best = k;
    if (best != i) {
      PvLine t = lines.inProgress[best];
      for (int k = best; k > i; k--) lines.inProgress[k] = lines.inProgress[k - 1];
      lines.inProgress[i] = t;
    }
  }
  for (int i = 0; i < lineCount; i++) lines.completed[i] = lines.inProgress[i];
  lines.completedCount = lineCount;
  lines.completedDepth = depth;
  return true;
}

void SearchWorker::PrintMultiPvReport() {
  const MultiPvLines& lines = *multiPvLines;
  for (int i = 0; i < lines.completedCount; i++)
    PrintReport(lines.completedDepth, lines.completed[i].sel, lines.completed[i].score,
                lines.completed[i].pv, i + 1);
}

void SearchWorker::SetCompleted(int score, const char* pv, int sel) {
  pthread_mutex_lock(&pool.resultsMutex);
  std::memcpy(completedPv, pv, sizeof completedPv);
  completedScore = score;
  completedDepth = depth;
  completedSelDepth = sel;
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
  char pv[kMaxPvText];
  int mateIterations = 0;
  int previousScore = 0;  // the aspiration window's centre
  // What the clock between iterations weighs: how long the best move has held, and how the
  // score moved in the last iteration.
  int stableIterations = 0;
  int scoreDrop = 0;
  int lastScore = 0;
  char lastBestMove[sizeof bestMoveText] = "";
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
      const PvLine& best = multiPvLines->completed[0];
      MoveWord(best.pv, 0, bestMoveText, sizeof bestMoveText);
      MoveWord(best.pv, 1, ponderText, sizeof ponderText);
      SetCompleted(best.score, best.pv, best.sel);
      stats.Record(depth, nodes);
      PrintMultiPvReport();
      reportIsLast = 1;
      reportNodes = TotalNodes();
      score = best.score;
    } else {
      pv[0] = 0;
      int delta = kAspirationDelta;
      int alpha = -kInfinite, beta = kInfinite;
      if (depth >= kAspirationDepth && !IsMateScore(previousScore)) {
        alpha = previousScore - delta;
        beta = previousScore + delta;
      }
      for (;;) {
        pv[0] = 0;
        ply = 0;
        score = PVS(depth, alpha, beta, pv, 0);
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
      // The first iteration's move is the answer even when the search stopped inside it.
      if (isMain && depth == 1 && pv[0]) MoveWord(pv, 0, bestMoveText, sizeof bestMoveText);
      if (stop.load(std::memory_order_relaxed)) {
        if (isMain && depth == 1) stats.Record(1, nodes);
        break;
      }
      // From the second iteration on, the main worker reports each one and takes its reply
      // to the best move as the ponder move.
      if (isMain && depth > 1) {
        PrintInfo(score, pv);
        if (depth > 4) {
          reportIsLast = 1;
          reportNodes = TotalNodes();
        }
        MoveWord(pv, 1, ponderText, sizeof ponderText);
      }
      if (isMain) stats.Record(depth, nodes);
      SetCompleted(score, pv, selDepth);
    }
    if (isMain) {
      char bestMove[sizeof bestMoveText];
      MoveWord(multiLine ? multiPvLines->completed[0].pv : pv, 0, bestMove, sizeof bestMove);
      stableIterations = std::strcmp(bestMove, lastBestMove) == 0 ? stableIterations + 1 : 0;
      std::memcpy(lastBestMove, bestMove, sizeof lastBestMove);
      scoreDrop = depth > 1 ? lastScore - score : 0;
      lastScore = score;
    }
    // A timed search ends once five iterations have found a mate.
    if (isMain && (multiLine || depth > 1) && IsMateScore(score)) mateIterations++;
    if (isMain && hardLimit != 0 && mateIterations > 4) break;
  }
}

void SearchWorker::SearchAsHelper(const char* fen, int rule50) {
  pollNodes = 0;
  selDepth = 0;
  reportDepth = 0;
  reportPv[0] = 0;
  searchPosition.chess960 = game.position.chess960;
  searchPosition.SetFen(fen);
  searchPosition.rule50 = rule50;
  searchPosition.GetHash();
  rootSide = searchPosition.sideToMove;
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
  ponderText[0] = 0;
  completedPv[0] = 0;
  completedScore = 0;
  completedDepth = 0;
  completedSelDepth = 0;
  reportDepth = 0;
  reportPv[0] = 0;
  reportIsLast = 0;

  char fen[256];
  std::strncpy(fen, game.position.GetFen(), sizeof fen - 1);
  fen[sizeof fen - 1] = 0;
  searchPosition.chess960 = game.position.chess960;
  searchPosition.SetFen(fen);
  searchPosition.rule50 = game.position.rule50;  // the text carries no clock
  searchPosition.GetHash();                      // the key must exist before the first move is made
  rootSide = searchPosition.sideToMove;
  ply = 0;
  // A position the board refuses is not searched (nor are its moves generated): the
  // answer is the protocol's null move, as it is when there is no legal move. The default
  // answer comes from the search board's own list, so the search thread never writes the
  // game board, which belongs to the command loop.
  const bool playable = searchPosition.UnplayableReason() == nullptr;
  if (playable) searchPosition.GenerateLegal();
  hashTable.NewSearch();
  stack.FollowClears(hashTable);
  history.FollowClears(hashTable);
  excludedCount = 0;
  multiPvLines->completedCount = 0;
  if (playable && searchPosition.moveCount > 0) {
    const Move defaultMove = nSearchMoves > 0 ? Move(searchMoves[0]) : searchPosition.moves[0];
    std::strncpy(bestMoveText, MoveText(defaultMove), sizeof bestMoveText - 1);
    bestMoveText[sizeof bestMoveText - 1] = 0;
  } else {
    std::strcpy(bestMoveText, "0000");
  }

  // The helpers search the same root, through the same table, until this thread is done.
  const bool withHelpers = playable && searchPosition.moveCount > 0 && pool.HelperCount() > 0;
  if (withHelpers) pool.StartHelpers(*this, fen);

  if (playable) IterativeDeepening();

  if (withHelpers) {
    // The helpers wind down while the answer goes out; the caller waits for them after it.
    stop.store(1, std::memory_order_relaxed);
    // A helper that completed a deeper iteration than this thread knows more: its line is
    // the answer (one line only: the MultiPV lines are this thread's).
    pthread_mutex_lock(&pool.resultsMutex);
    int chosenHelper = -1;
    int bestDepth = completedDepth;
    for (int i = 0; i < pool.HelperCount() && multiPV == 1; i++) {
      const SearchWorker& h = pool.Helper(i);
      if (h.completedDepth > bestDepth && h.completedPv[0]) {
        chosenHelper = i;
        bestDepth = h.completedDepth;
      }
    }
    if (chosenHelper >= 0) {
      const SearchWorker& h = pool.Helper(chosenHelper);
      std::memcpy(completedPv, h.completedPv, sizeof completedPv);
      completedScore = h.completedScore;
      completedDepth = h.completedDepth;
      completedSelDepth = h.completedSelDepth;
      MoveWord(completedPv, 0, bestMoveText, sizeof bestMoveText);
      MoveWord(completedPv, 1, ponderText, sizeof ponderText);
      reportIsLast = 0;
    }
    pthread_mutex_unlock(&pool.resultsMutex);
  }

  // A best move that an interrupted iteration found is not the move the last completed
  // principal variation starts with: its second move is then no reply to it.
  char firstMove[sizeof bestMoveText];
  MoveWord(completedPv, 0, firstMove, sizeof firstMove);
  if (std::strcmp(firstMove, bestMoveText) != 0) ponderText[0] = 0;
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
  return completedScore;
}
