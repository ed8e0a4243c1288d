// Principal variation search (the searched value at a cut-off, alpha when nothing reaches it),
// internal deepening, futility pruning, late-move reductions and the extensions.
#include <cstring>

#include "board/invariants.h"
#include "board/movegen.h"
#include "board/move_text.h"
#include "search/search_worker.h"
#include "search/move_picker.h"

static_assert(int(kMaxPath) <= int(kPickerLevels), "one picker per path level");

namespace {
const char* const kPvsSignature = "int SearchWorker::PVS(int, int, int, char*, int)";

// Futility margins by remaining depth (the pruning applies at depths 1 to 5).
const int kFutilityMargins[8] = {0, 60, 80, 200, 300, 300, 300, 300};

// pv = move text + " " + child, cut to the buffer.
void BuildPv(char* pv, Move m, const char* childPv) {
  const char* t = MoveText(m);
  size_t n = 0;
  while (*t && n < kMaxPvText - 1) pv[n++] = *t++;
  if (n < kMaxPvText - 1) pv[n++] = ' ';
  while (*childPv && n < kMaxPvText - 1) pv[n++] = *childPv++;
  pv[n] = 0;
}

// Scores at least this far from zero are mates (or bounds on mates) within the search path.
const int kMateThreshold = kMate - 100;

// The table keeps a mate score as the distance from the node that stores it, so that it
// holds wherever on a path the same position is met again; L is the node's path length.
u32 PackTTData(int d, u32 flags, int score, int L) {
  if (score >= kMateThreshold) score += L;
  else if (score <= -kMateThreshold) score -= L;
  return u32(d) << 20 | flags | (u32(score) & 0xFFFFu);
}

// The stored score turned back into a score from the root for a node of path length L.
int ScoreFromTT(u32 data, int L) {
  int s = int(data & 0xFFFFu);
  if (s > 30000) s -= 65536;
  if (s >= kMateThreshold) return s - L;
  if (s <= -kMateThreshold) return s + L;
  return s;
}

// Whether the side to move has a legal move (asked only of a position in check whose clock
// has run out: rare enough for the whole legal list).
bool HasLegalMove(const Position& b) {
  Move list[kMaxMoves];
  return GenerateLegalMoves(b, list) > 0;
}
}  // namespace

int SearchWorker::PVS(int d, int alpha, int beta, char* pv, int nullOK) {
  Position& b = searchPosition;

  // 1-2. Clock and stop. A stopped search counts no more nodes: a node limit is exact.
  if (stop.load(std::memory_order_relaxed)) return alpha;
  nodes++;
  CheckTime();
  if (stop.load(std::memory_order_relaxed)) return alpha;

  // 3. Mate-distance pruning. This node can be mated at once (scoring L + 1 - kMate after its
  // push) and cannot mate sooner than on its next move.
  const int L = ply;
  int a = alpha, bb = beta;
  const int lo = L + 1 - kMate;
  if (alpha < lo) {
    if (beta <= lo) return lo;
    a = lo;
  }
  const int hi = (kMate - 1) - L;
  if (beta > hi) {
    if (a >= hi) return hi;
    bb = hi;
  }

  // 4-5. Key and repetition against the path and the game. Only the positions since the
  // last capture or pawn move can recur: those up to rule50 half-moves back (one more on
  // the path, where a null move takes no entry).
  const u64 key = b.GetHash();
  if (L > 0) {
    const int reversiblePlies = b.rule50;
    for (int i = L - 1; i >= 0 && i >= L - 1 - reversiblePlies; i--)
      if (pathKeys[i] == key) return 0;
    // The game's positions before the root, every second one: those with this side to move.
    // Entry gameKeys.count is the root itself, already on the path.
    const int pliesBeforeRoot = reversiblePlies + 1 - L;
    for (int j = b.sideToMove == rootSide ? 2 : 1; j <= pliesBeforeRoot && j <= gameKeys.count;
         j += 2)
      if (gameKeys.keys[gameKeys.count - j] == key) return 0;
  }

  // 6. Check extension.
  const bool inCheck = b.IsAttacked(b.kingSquare[b.sideToMove], b.sideToMove);
  if (inCheck) d++;

  // Fifty-move rule: a hundred half-moves without a capture or pawn move draw, unless the
  // last of them mated.
  if (L > 0 && b.rule50 >= 100 && (!inCheck || HasLegalMove(b))) return 0;

  // 7. Leaf.
  if (d <= 0 || L > 65) {
    nodes--;
    const int value = Quiesce(a, bb);
    CHECK_INVARIANT(value > -30000 && value < 30000, kPvsSignature);
    return value;
  }

  // 8-10. Table.
  const bool nullWindow = alpha + 1 == beta;
  u32 ttData = 0, ttMove = 0;
  hashTable.Probe(key, ttData, ttMove);
  if (nullWindow && ttData != 0 && !inCheck && int(ttData >> 20) >= d) {
    const int s = ScoreFromTT(ttData, L);
    const u32 flags = ttData & kBoundExact;
    if (flags == kBoundExact) {
      if (bb <= s) return bb;
      return s > a ? s : a;
    } else if (flags == kBoundUpper) {
      if (a >= s) return a;
      if (s < bb) bb = s;
    } else {
      if (bb <= s) return bb;
      if (s > a) a = s;
    }
  }

  char childPv[kMaxPvText];

  // 11. Null move.
  if (d > 1 && nullOK && !inCheck && nullWindow && b.NonPawnCount(b.sideToMove) > 0) {
    b.SwitchSide();
    childPv[0] = 0;
    const int v = -PVS(d - 4 > 0 ? d - 4 : 0, -bb, 1 - bb, childPv, 0);
    b.SwitchSide();
    if (v >= bb) {
      hashTable.Store(key, PackTTData(d, kBoundLower, bb, L), ttMove);
      return bb;
    }
  }

  // 12. Internal iterative deepening.
  if (d > 6 && ttMove == 0) {
    childPv[0] = 0;
    PVS(d >> 1, -bb, 1 - bb, childPv, 0);
    ttData = 0;
    ttMove = 0;
    hashTable.Probe(key, ttData, ttMove);
  }

  // 13. Push and hints.
  b.hashMove = Move(ttMove);
  pathKeys[ply] = key;
  ply++;
  if (ply > selDepth) selDepth = ply;
  pathState[ply] = b.castling * 64 + b.epSquare;
  pathRule50[ply] = b.rule50;
  const int side = b.sideToMove;
  b.killer[0] = Move(u32(killers.killers[ply][side][0]));
  b.killer[1] = Move(u32(killers.killers[ply][side][1]));

  // 14.
  if (stop.load(std::memory_order_relaxed)) {
    Pop();
    return a;
  }

  // 15-18.
  CHECK_INVARIANT(ply < kPickerLevels, kPvsSignature);
  MovePicker& sort = pickers[ply];
  sort.Init(b, MovePicker::kMainMode);
  const bool lmrAllowed = b.NonPawnCount(side) > 1 && !inCheck && d > 1;
  bool futile = false;
  if (d <= 5 && !inCheck && nullWindow) futile = a > b.EvaluateMaterial() + kFutilityMargins[d];
  childPv[0] = 0;
  int currentAlpha = a;
  Move bestMove;
  int searched = 0;
  bool raised = false;
  int v = a;
  // Origins whose moves need no attack test after the make, found before the first make.
  u64 safeOrigins = 0;
  bool safeOriginsReady = inCheck;

  // 19-21. Move loop.
  for (;;) {
    const Move m = sort.Next();
    if (m.word == 0) break;
    if (stop.load(std::memory_order_relaxed)) {
      bestMove = Move();
      break;
    }
    if (m.fields.captured == kKing) {  // only an illegal root position lets a king be taken
      const int r = kMate - ply;
      if (bb <= r) hashTable.Store(key, PackTTData(d, kBoundLower, bb, L), m.word);
      Pop();
      return r;
    }
    if (L == 0 && !RootMoveAllowed(m)) continue;  // not on the searchmoves list

    int e = 0;
    bool reduced = false;
    const bool quiet = (m.word & 0xF7000u) == 0;  // no promotion, capture or direct check
    if (!inCheck) {
      const int rank = m.fields.to >> 3;
      const int piece = b.mailbox[m.fields.from];
      if ((rank == 6 && piece == (kPawn | kWhite << 3)) ||
          (rank == 1 && piece == (kPawn | kBlack << 3))) {
        e = 1;
      } else if (lmrAllowed && searched > 5 && quiet && m.fields.piece != kKing &&
                 m.fields.piece != kPawn) {
        e = -1;
        reduced = true;
      } else if (futile && searched > 1 && quiet && m.fields.weight <= 239) {
        continue;
      }
    }

    if (!safeOriginsReady) {
      safeOrigins = SafeOrigins(b, inCheck);
      safeOriginsReady = true;
    }
    b.DoMove(m);
    pathMoves[ply] = m;
    const bool illegal = !NeedsNoLegalityTest(m, safeOrigins) && b.IsAttacked(b.kingSquare[side], side);
    if (!illegal) {
      searched++;
      childPv[0] = 0;
      if (!raised) {
        v = -PVS(d - 1 + e, -bb, -currentAlpha, childPv, 1);
        if (v > currentAlpha && reduced && !stop.load(std::memory_order_relaxed)) {
          childPv[0] = 0;
          v = -PVS(d - 1, -bb, -currentAlpha, childPv, 1);
        }
      } else {
        v = -PVS(d - 1 + e, -currentAlpha - 1, -currentAlpha, childPv, 1);
        if (v > currentAlpha && !stop.load(std::memory_order_relaxed)) {
          if (e == -1) e = 0;
          childPv[0] = 0;
          v = -PVS(d - 1 + e, -bb, -currentAlpha, childPv, 1);
        }
      }
      {
        const int value = v;
        CHECK_INVARIANT(value > -30000 && value < 30000, kPvsSignature);
        (void)value;
      }
      if (searched == 1) bestMove = m;
    }
    b.UndoMove(pathMoves[ply]);
    b.castling = pathState[ply] / 64;
    b.epSquare = pathState[ply] % 64;
    b.rule50 = pathRule50[ply];
    if (illegal) continue;
    if (stop.load(std::memory_order_relaxed)) break;

    if (v >= bb) {
      {
        const int beta = bb;  // the bound in use, as the check reports it
        CHECK_INVARIANT(beta > -30000 && beta < 30000, kPvsSignature);
        (void)beta;
      }
      if (m.fields.captured == 0) killers.StoreKiller(ply, side, m.word);
      hashTable.Store(key, PackTTData(d, kBoundLower, bb, L), m.word);
      Pop();
      return v;
    }
    if (v > currentAlpha) {
      BuildPv(pv, m, childPv);
      if (ply == 1 && !stop.load(std::memory_order_relaxed) && d >= depth) {
        PrintInfo(v, pv);
        std::strncpy(bestMoveText, MoveText(m), sizeof bestMoveText - 1);
        bestMoveText[sizeof bestMoveText - 1] = 0;
      }
      bestMove = m;
      currentAlpha = v;
      raised = true;
    }
  }

  // 22. Node end.
  int r = currentAlpha;
  const bool stopped = stop.load(std::memory_order_relaxed) != 0;
  if (searched == 0 && !stopped) r = inCheck ? ply - kMate : 0;
  Pop();
  // A root restricted by searchmoves or by the lines MultiPV took before has no value of
  // the position to store.
  if (stopped || (L == 0 && (nSearchMoves != 0 || excludedCount != 0))) return r;
  // A result no better than the alpha the moves were searched with is only an upper bound;
  // one inside the window, or the score of a node without moves, is exact.
  const u32 flags = searched == 0 || r > a ? kBoundExact : kBoundUpper;
  hashTable.Store(key, PackTTData(d, flags, r, L), bestMove.word);
  return r;
}
