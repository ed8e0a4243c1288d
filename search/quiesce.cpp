// Quiescence search: captures and promotions with a stand-pat score, fail-soft (the stand pat or
// the best capture, even below alpha). The table's results cut it short where their bounds
// allow, and it stores its own at depth 0, which no node of the main search takes for a cutoff.
#include "search/make_unmake.h"
#include "search/move_picker.h"
#include "search/score.h"
#include "search/search_worker.h"

namespace {
// Delta pruning: a capture whose victim (and promotion) cannot lift the stand-pat score by
// this margin above alpha is not searched.
constexpr int kDeltaMargin = 200;
}  // namespace

int SearchWorker::Quiesce(int alpha, int beta) {
  Position& pos = searchPosition;
  if (ply >= kMaxPly || flags.stop.load(std::memory_order_relaxed)) return StaticEval(alpha, beta);
  nodes++;
  CheckTime();  // a time-out ends the node at its next draw
  const u64 key = pos.GetHash();

  const TTProbe tt = hashTable.Probe(key, ply);
  if (tt.hit && (tt.bound == kBoundExact || (tt.bound == kBoundLower && tt.score >= beta) ||
                 (tt.bound == kBoundUpper && tt.score <= alpha)))
    return tt.score;

  // The hand-written evaluation may stop early outside the window: only the net's is the
  // position's own value, worth keeping in the table.
  const bool exactEval = network != nullptr;
  // The table keeps the evaluation's own value; the stand pat is the corrected one.
  const int rawEval =
      exactEval && tt.staticEval != kNoEval ? tt.staticEval : StaticEval(alpha, beta);
  const int standPat = CorrectedEval(rawEval);
  const int storedEval = exactEval ? rawEval : kNoEval;
  if (standPat >= beta) {
    hashTable.Store(key, 0, kBoundLower, standPat, ply, Move(), storedEval);
    return standPat;
  }
  const int callerAlpha = alpha;
  if (standPat > alpha) alpha = standPat;
  int best = standPat;
  Move bestMove;

  // Push the node. No node below reads its key: the quiescence search tests no repetition.
  MovePicker& picker = stack[ply].picker;
  ply++;
  if (ply > selDepth) selDepth = ply;

  const MoveOrdering ordering = {history.butterfly[pos.sideToMove], &kNoContinuation,
                                 &kNoContinuation, &history.captures};
  picker.Init(pos, MovePicker::kQuiescenceMode, Move(), Move(), Move(), Move(), &ordering);
  for (;;) {
    const Move move = picker.SelectNext();
    if (move.word == 0 || flags.stop.load(std::memory_order_relaxed)) break;
    if (move.fields.captured == kKing) {  // only an illegal root position lets a king be taken
      const int mateScore = kMate - ply;
      Pop();
      return mateScore;
    }
    // Captures that lose material in the exchange are not searched, nor those too small to
    // matter.
    if (move.fields.weight < kGoodCaptureFloor) continue;
    if (standPat + MaterialGain(move) + kDeltaMargin <= callerAlpha) continue;
    const int movingSide = pos.sideToMove;
    const UndoRecord undo = MakeMove(move);
    const bool illegal = pos.IsAttacked(pos.kingSquare[movingSide], movingSide);
    int score = 0;
    if (!illegal) score = -Quiesce(-beta, -alpha);
    UnmakeMove(undo);
    if (illegal) continue;
    if (score > best) best = score;
    if (score > alpha) {
      if (score >= beta) {
        Pop();
        if (!flags.stop.load(std::memory_order_relaxed))
          hashTable.Store(key, 0, kBoundLower, score, ply, move, storedEval);
        return score;
      }
      alpha = score;
      bestMove = move;
    }
  }
  Pop();
  if (!flags.stop.load(std::memory_order_relaxed))
    hashTable.Store(key, 0, best > callerAlpha ? kBoundExact : kBoundUpper, best, ply, bestMove,
                    storedEval);
  return best;
}
