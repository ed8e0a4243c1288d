// Quiescence search: captures and promotions with a stand-pat score, fail-soft, no table.
#include "board/invariants.h"
#include "search/search_worker.h"
#include "search/move_picker.h"

int SearchWorker::Quiesce(int alpha, int beta) {
  Position& b = searchPosition;
  if (ply >= 64 || stop.load(std::memory_order_relaxed)) return b.Evaluate(alpha, beta);
  nodes++;
  CheckTime();  // a time-out ends the node at its next draw
  const u64 key = b.GetHash();
  const int e = b.Evaluate(alpha, beta);
  if (e >= beta) return e;
  int best = e > alpha ? e : alpha;

  pathKeys[ply] = key;
  ply++;
  if (ply > selDepth) selDepth = ply;
  pathState[ply] = b.castling * 64 + b.epSquare;
  pathRule50[ply] = b.rule50;

  CHECK_INVARIANT(ply < kPickerLevels, "Quiesce");
  MovePicker& sort = pickers[ply];
  sort.Init(b, MovePicker::kQuiescenceMode);
  for (;;) {
    const Move m = sort.SelectNext();
    if (m.word == 0 || stop.load(std::memory_order_relaxed)) break;
    if (m.fields.captured == kKing) {  // only an illegal root position lets a king be taken
      const int r = kMate - ply;
      Pop();
      return r;
    }
    if (m.fields.weight <= 255) continue;  // losing captures are not searched
    const int movingSide = b.sideToMove;
    b.DoMove(m);
    pathMoves[ply] = m;
    const bool illegal = b.IsAttacked(b.kingSquare[movingSide], movingSide);
    int s = 0;
    if (!illegal) s = -Quiesce(-beta, -best);
    b.UndoMove(pathMoves[ply]);
    b.castling = pathState[ply] / 64;
    b.epSquare = pathState[ply] % 64;
    b.rule50 = pathRule50[ply];
    if (illegal) continue;
    if (s > best) {
      if (s >= beta) {
        Pop();
        return s;
      }
      best = s;
    }
  }
  Pop();
  return best;
}
