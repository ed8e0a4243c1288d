// Principal variation search (the searched value at a cut-off, alpha when nothing reaches it),
// internal reduction, futility pruning, late-move reductions and the extensions.
#include "board/invariants.h"
#include "board/movegen.h"
#include "search/history.h"
#include "search/move_picker.h"
#include "search/score.h"
#include "search/search_worker.h"

namespace {
const char* const kPvsSignature = "int SearchWorker::PVS(int, int, int, bool)";

// Futility pruning: at this remaining depth or less, in a null window, quiet moves with a
// history below kFutilityHistory are not tried when the static evaluation plus this margin
// per ply does not reach alpha.
constexpr int kFutilityDepth = 8;
constexpr int kFutilityMargin = 65;
constexpr int kFutilityHistory = 5000;
// Late-move pruning: at this remaining depth or less, quiet moves beyond the count for the
// depth are not tried; half as many again while the evaluation improves.
constexpr int kLateMoveDepth = 8;
constexpr int kLateMoveCounts[kLateMoveDepth + 1] = {0, 3, 4, 6, 10, 14, 19, 25, 31};

// 1000 ln(n) for n = 1..63 (0 for n = 0), rounded: the late-move reductions in integers.
constexpr int kLogMilli[64] = {
    0,    0,    693,  1099, 1386, 1609, 1792, 1946, 2079, 2197, 2303, 2398, 2485, 2565, 2639, 2708,
    2773, 2833, 2890, 2944, 2996, 3045, 3091, 3135, 3178, 3219, 3258, 3296, 3332, 3367, 3401, 3434,
    3466, 3497, 3526, 3555, 3584, 3611, 3638, 3664, 3689, 3714, 3738, 3761, 3784, 3807, 3829, 3850,
    3871, 3892, 3912, 3932, 3951, 3970, 3989, 4007, 4025, 4043, 4060, 4078, 4094, 4111, 4127, 4143};
// Reverse futility pruning: at this remaining depth or less, a node whose static evaluation
// beats beta by this margin per ply answers with it.
constexpr int kReverseFutilityDepth = 8;
constexpr int kReverseFutilityMargin = 85;
// Null move: the reduction is kNullBaseReduction plus a ply for every kNullDepthDivisor plies
// of depth and for every kNullEvalDivisor centipawns the evaluation stands above beta, the
// latter at most kNullMaxEvalPlies.
constexpr int kNullBaseReduction = 3;
constexpr int kNullDepthDivisor = 6;
constexpr int kNullEvalDivisor = 200;
constexpr int kNullMaxEvalPlies = 3;
// Exchange pruning: at this remaining depth or less, a move whose exchange loses more than
// the margin per ply (quiet moves) or per ply squared (captures and promotions) is not tried.
constexpr int kExchangePruningDepth = 9;
constexpr int kQuietExchangeMargin = 55;
constexpr int kCaptureExchangeMargin = 17;
// Singular extensions: from this remaining depth, for a hash move stored at most
// kSingularDepthMargin plies shallower; the others must stay this much per ply below it.
constexpr int kSingularDepth = 8;
constexpr int kSingularDepthMargin = 3;
constexpr int kSingularMarginPerPly = 1;
// Without a hash move, a node at this remaining depth or more is searched a ply shallower.
constexpr int kNoHashMoveReductionDepth = 4;
// Quiet moves are reduced from this remaining depth and this move number on.
constexpr int kMinReductionDepth = 3;
constexpr int kMinReductionMove = 2;
// History points worth one ply less (or more) of reduction, and the most they change it by.
constexpr int kHistoryPerPly = 5000;
constexpr int kMaxHistoryPlies = 2;

// The late-move reduction of a quiet move in plies: 0.75 + ln(depth) ln(move number) / 2.25.
int BaseReduction(int depth, int moveNumber) {
  const int d = depth < 63 ? depth : 63, m = moveNumber < 63 ? moveNumber : 63;
  return (750 + kLogMilli[d] * kLogMilli[m] / 2250) / 1000;
}

// Whether the side to move has a legal move (asked only of a position in check whose clock
// has run out: rare enough for the whole legal list).
bool HasLegalMove(const Position& pos) {
  Move list[kMaxMoves];
  return GenerateLegalMoves(pos, list) > 0;
}
}  // namespace

int SearchWorker::PVS(int depthLeft, int callerAlpha, int callerBeta, bool nullAllowed) {
  Position& pos = searchPosition;
  StackEntry& node = stack[ply];
  node.pv.Clear();

  // Count the node and poll the clock. A stopped search counts no more nodes: a node limit
  // is exact.
  if (stop.load(std::memory_order_relaxed)) return callerAlpha;
  nodes++;
  CheckTime();
  if (stop.load(std::memory_order_relaxed)) return callerAlpha;

  // Mate-distance pruning: this node can be mated at once (scoring L + 1 - kMate after its
  // push) and cannot mate sooner than on its next move. alpha and beta are the window left.
  const int L = ply;
  int alpha = callerAlpha, beta = callerBeta;
  const int lowest = L + 1 - kMate;
  if (callerAlpha < lowest) {
    if (callerBeta <= lowest) return lowest;
    alpha = lowest;
  }
  const int highest = (kMate - 1) - L;
  if (callerBeta > highest) {
    if (alpha >= highest) return highest;
    beta = highest;
  }

  // Repetition against the path and the game. Only the positions since the last capture or
  // pawn move can recur: those up to rule50 half-moves back (one more on the path, where a
  // null move takes no entry).
  const u64 key = pos.GetHash();
  if (L > 0) {
    const int reversiblePlies = pos.rule50;
    for (int i = L - 1; i >= 0 && i >= L - 1 - reversiblePlies; i--)
      if (stack[i].key == key) return 0;
    // The game's positions before the root, every second one: those with this side to move.
    // Entry gameKeys.count is the root itself, already on the path.
    const int pliesBeforeRoot = reversiblePlies + 1 - L;
    for (int j = pos.sideToMove == rootSide ? 2 : 1; j <= pliesBeforeRoot && j <= gameKeys.count;
         j += 2)
      if (gameKeys.keys[gameKeys.count - j] == key) return 0;
  }

  // A side in check searches one ply deeper.
  const bool inCheck = pos.IsAttacked(pos.kingSquare[pos.sideToMove], pos.sideToMove);
  if (inCheck) depthLeft++;

  // Fifty-move rule: a hundred half-moves without a capture or pawn move draw, unless the
  // last of them mated.
  if (L > 0 && pos.rule50 >= 100 && (!inCheck || HasLegalMove(pos))) return 0;

  // At the horizon (or at the deepest ply) the quiescence search takes over, counting the node.
  if (depthLeft <= 0 || L >= kMaxPly) {
    nodes--;
    const int score = Quiesce(alpha, beta);
    CHECK_INVARIANT(score > -kMate && score < kMate, kPvsSignature);
    return score;
  }

  // The table: in a null window a stored result deep enough ends the node or narrows the
  // window; its move is the hash move in any case.
  // A singularity test searches this node without one of its moves: the table's result is
  // not its own, and it stores none.
  const bool nullWindow = callerAlpha + 1 == callerBeta;
  const Move leftOut = node.excludedMove;
  u32 ttData = 0, ttMove = 0;
  int ttEval = kNoEval;
  hashTable.Probe(key, ttData, ttMove, ttEval);
  ttMove = CompleteMove(pos, ttMove);
  if (nullWindow && leftOut == 0 && ttData != 0 && !inCheck && int(ttData >> 20) >= depthLeft) {
    const int ttScore = ScoreFromTT(ttData, L);
    const u32 flags = ttData & kBoundExact;
    if (flags == kBoundExact) {
      if (beta <= ttScore) return beta;
      return ttScore > alpha ? ttScore : alpha;
    } else if (flags == kBoundUpper) {
      if (alpha >= ttScore) return alpha;
      if (ttScore < beta) beta = ttScore;
    } else {
      if (beta <= ttScore) return beta;
      if (ttScore > alpha) alpha = ttScore;
    }
  }

  // The static evaluation (none in check; the table keeps it for the next visit), and whether
  // it improved on this side's two plies ago; a side that was in check then counts as
  // improving.
  const int staticEval = inCheck             ? kNoEval
                         : ttEval != kNoEval ? ttEval
                                             : pos.Evaluate(-kInfinite, kInfinite);
  node.staticEval = staticEval;
  // A pass takes no ply, so behind one the node two plies up is not this side's; the first two
  // plies have no such node.
  const bool improving =
      !inCheck && (stack[L - 1].move == 0 || stack[L - 2].move == 0 ||
                   stack[L - 2].staticEval == kNoEval || staticEval > stack[L - 2].staticEval);
  const bool mateWindow =
      beta >= kMateThreshold || beta <= -kMateThreshold || staticEval >= kMateThreshold;

  // Reverse futility: in a null window, a static evaluation far enough above beta stands.
  if (nullWindow && !inCheck && !mateWindow && depthLeft <= kReverseFutilityDepth &&
      staticEval - kReverseFutilityMargin * depthLeft >= beta)
    return staticEval;

  // Null move: when passing still fails high in a shallower search, so does the node.
  if (depthLeft > 1 && nullAllowed && !inCheck && nullWindow && !mateWindow && staticEval >= beta &&
      pos.NonPawnCount(pos.sideToMove) > 0) {
    int evalPlies = (staticEval - beta) / kNullEvalDivisor;
    if (evalPlies > kNullMaxEvalPlies) evalPlies = kNullMaxEvalPlies;
    if (evalPlies < 0) evalPlies = 0;
    const int nullDepth =
        depthLeft - kNullBaseReduction - depthLeft / kNullDepthDivisor - evalPlies;
    // The pass takes no ply: the reply is searched at this node's ply, where the move that led
    // here stands as its own previous move. Hidden for the pass, so the histories see no
    // previous move there.
    StackEntry& above = stack[L - 1];
    const Move ledHere = above.move;
    above.move = Move();
    pos.SwitchSide();
    const int score = -PVS(nullDepth > 0 ? nullDepth : 0, -beta, 1 - beta, false);
    pos.SwitchSide();
    above.move = ledHere;
    node.staticEval = staticEval;  // the pass's search used this ply too
    node.pv.Clear();
    if (score >= beta) {
      hashTable.Store(key, PackTTData(depthLeft, kBoundLower, beta, L), ttMove, staticEval);
      return beta;
    }
  }

  // Internal iterative reduction: a node the table knows no move for is searched a ply
  // shallower; its next visit starts from the move this one stores.
  if (L > 0 && depthLeft >= kNoHashMoveReductionDepth && ttMove == 0 && leftOut == 0) depthLeft--;

  // Singular extension: a hash move whose stored lower bound no other move comes near, in a
  // search of the others at half depth below that bound less a margin, is searched a ply
  // deeper; when even the others reach beta, the node fails high without searching more.
  bool singular = false;
  if (depthLeft >= kSingularDepth && L > 0 && L < 2 * depth && leftOut == 0 && ttMove != 0 &&
      (ttData & kBoundLower) != 0 && int(ttData >> 20) >= depthLeft - kSingularDepthMargin) {
    const int ttScore = ScoreFromTT(ttData, L);
    if (ttScore > -kMateThreshold && ttScore < kMateThreshold) {
      const int singularBeta = ttScore - kSingularMarginPerPly * depthLeft;
      node.excludedMove = Move(ttMove);
      const int score = PVS(depthLeft / 2, singularBeta - 1, singularBeta, false);
      node.excludedMove = Move();
      node.staticEval = staticEval;  // the test searched this ply too
      node.pv.Clear();
      if (stop.load(std::memory_order_relaxed)) return alpha;
      if (score < singularBeta)
        singular = true;
      else if (singularBeta >= beta)
        return singularBeta;
    }
  }

  // Push the node on the path.
  node.key = key;
  ply++;
  if (ply > selDepth) selDepth = ply;
  const UndoState undo = pos.SavedState();
  const int side = pos.sideToMove;

  if (stop.load(std::memory_order_relaxed)) {
    Pop();
    return alpha;
  }

  // The moves one and two plies back (none at the root, after a pass and before one), their
  // continuation rows and the counter-move of the previous one.
  const StackEntry& oneBackEntry = stack[L - 1];
  const Move oneBack = oneBackEntry.move;
  const Move twoBack = oneBack != 0 ? stack[L - 2].move : Move();
  PieceToHistory* const oneBackRow = oneBack != 0 ? oneBackEntry.continuation : nullptr;
  PieceToHistory* const twoBackRow = twoBack != 0 ? stack[L - 2].continuation : nullptr;
  const Move counterMove =
      oneBack != 0 ? Move(history.counterMoves[oneBackEntry.movedPiece][oneBack.fields.to])
                   : Move();
  const QuietOrdering ordering = {history.butterfly[side],
                                  oneBackRow ? oneBackRow : &kNoContinuation,
                                  twoBackRow ? twoBackRow : &kNoContinuation};

  // The picker with the hash move, this ply's killers, the counter-move and the histories, and
  // what the loop decides on.
  MovePicker& sort = node.picker;
  const u32* const killers = node.killers.moves[side];
  sort.Init(pos, MovePicker::kMainMode, Move(ttMove), Move(killers[0]), Move(killers[1]),
            counterMove, &ordering);
  // The quiet moves searched here before the current one, for the malus of a cut-off. A
  // position has at most 218 legal moves.
  Move quietsTried[kMaxRootMoves];
  int quietsTriedCount = 0;
  const bool futile = nullWindow && !inCheck && depthLeft <= kFutilityDepth &&
                      staticEval + kFutilityMargin * depthLeft <= alpha;
  const int lateMoveCount =
      depthLeft <= kLateMoveDepth
          ? (improving ? kLateMoveCounts[depthLeft] * 3 / 2 : kLateMoveCounts[depthLeft])
          : kMaxRootMoves;
  int bestScore = alpha;  // the best score so far, never below alpha
  Move bestMove;
  int searched = 0;
  int score = alpha;
  // Origins whose moves need no attack test after the make, found before the first make.
  u64 safeOrigins = 0;
  bool safeOriginsReady = inCheck;

  for (;;) {
    const Move move = sort.Next();
    if (move.word == 0) break;
    if (stop.load(std::memory_order_relaxed)) {
      bestMove = Move();
      break;
    }
    if (move.fields.captured == kKing) {  // only an illegal root position lets a king be taken
      const int mateScore = kMate - ply;
      if (beta <= mateScore)
        hashTable.Store(key, PackTTData(depthLeft, kBoundLower, beta, L), move.word, staticEval);
      Pop();
      return mateScore;
    }
    if (L == 0 && !RootMoveAllowed(move)) continue;  // not on the searchmoves list
    if (leftOut != 0 && SameMove(move, leftOut)) continue;

    // A pawn step to the seventh rank extends. Once a move has been searched, outside a mate's
    // window and with no mate against this side, quiet moves (no capture, promotion or check)
    // are pruned past the late-move count, and in a futile node those weighing less than a
    // killer with a weak history; moves that give no check are pruned when their exchange
    // loses more than a margin growing with depth. Late quiet moves are reduced by depth and move
    // number, less for the killers, the counter-move and a good history, more in a null window and
    // when not improving, always keeping one ply.
    int extension = singular && SameMove(move, Move(ttMove)) ? 1 : 0;
    int reduction = 0;
    const bool mayPrune = L > 0 && searched > 0 && !mateWindow && bestScore > -kMateThreshold;
    const bool quiet = (move.word & kNoisyMoveBits) == 0;
    if (!inCheck) {
      const int historyScore = quiet ? sort.QuietScore(move) : 0;
      const int rank = move.fields.to >> 3;
      const int piece = pos.mailbox[move.fields.from];
      if (extension != 0) {
        // the singular move: searched whole
      } else if ((rank == 6 && piece == (kPawn | kWhite << 3)) ||
                 (rank == 1 && piece == (kPawn | kBlack << 3))) {
        extension = 1;
      } else if (quiet && mayPrune &&
                 (searched >= lateMoveCount || (futile && move.fields.weight < kKillerWeight &&
                                                historyScore < kFutilityHistory))) {
        continue;
      } else if (mayPrune && depthLeft <= kExchangePruningDepth && !move.fields.givesCheck &&
                 !ExchangeAtLeast(pos, move,
                                  quiet ? -kQuietExchangeMargin * depthLeft
                                        : -kCaptureExchangeMargin * depthLeft * depthLeft)) {
        continue;
      } else if (quiet && L > 0 && depthLeft >= kMinReductionDepth &&
                 searched + 1 >= kMinReductionMove) {
        reduction = BaseReduction(depthLeft, searched + 1);
        if (nullWindow) reduction++;
        if (!improving) reduction++;
        if (move.fields.weight == kKillerWeight) reduction--;
        int historyPlies = historyScore / kHistoryPerPly;
        if (historyPlies > kMaxHistoryPlies) historyPlies = kMaxHistoryPlies;
        if (historyPlies < -kMaxHistoryPlies) historyPlies = -kMaxHistoryPlies;
        reduction -= historyPlies;
        if (reduction > depthLeft - 2) reduction = depthLeft - 2;
        if (reduction < 0) reduction = 0;
      }
    }

    if (!safeOriginsReady) {
      safeOrigins = SafeOrigins(pos, inCheck);
      safeOriginsReady = true;
    }
    pos.DoMove(move);
    node.move = move;
    node.movedPiece = int(move.fields.piece) | side << 3;
    node.continuation = &history.continuation[node.movedPiece][move.fields.to];
    const bool illegal =
        !NeedsNoLegalityTest(move, safeOrigins) && pos.IsAttacked(pos.kingSquare[side], side);
    if (!illegal) {
      // The first move gets the full window. Every later one a null window, at the reduced
      // depth first; one that fails high there is searched again at full depth, and one that
      // lands inside the window (only possible with a wider window) with the full window.
      searched++;
      const int newDepth = depthLeft - 1 + extension;
      if (searched == 1) {
        score = -PVS(newDepth, -beta, -bestScore, true);
      } else {
        score = -PVS(newDepth - reduction, -bestScore - 1, -bestScore, true);
        if (score > bestScore && reduction > 0 && !stop.load(std::memory_order_relaxed))
          score = -PVS(newDepth, -bestScore - 1, -bestScore, true);
        if (score > bestScore && score < beta && !stop.load(std::memory_order_relaxed))
          score = -PVS(newDepth, -beta, -bestScore, true);
      }
      CHECK_INVARIANT(score > -kMate && score < kMate, kPvsSignature);
      if (searched == 1) bestMove = move;
    }
    pos.UndoMove(move);
    pos.RestoreState(undo);
    if (illegal) continue;
    if (stop.load(std::memory_order_relaxed)) break;

    const bool historyQuiet = (move.word & kCaptureOrPromotionBits) == 0;
    if (score >= beta) {
      CHECK_INVARIANT(beta > -kMate && beta < kMate, kPvsSignature);
      if (historyQuiet) {
        stack.StoreKiller(L, side, move);
        const int bonus = HistoryBonus(depthLeft);
        history.Update(side, move, oneBackRow, twoBackRow, bonus);
        for (int i = 0; i < quietsTriedCount; i++)
          history.Update(side, quietsTried[i], oneBackRow, twoBackRow, -bonus);
        if (oneBack != 0)
          history.counterMoves[oneBackEntry.movedPiece][oneBack.fields.to] = move.word & kMoveMask;
      }
      if (leftOut == 0)
        hashTable.Store(key, PackTTData(depthLeft, kBoundLower, beta, L), move.word, staticEval);
      Pop();
      return score;
    }
    if (score > bestScore) {
      node.pv.Assign(move, stack[ply].pv);
      if (ply == 1 && !stop.load(std::memory_order_relaxed) && depthLeft >= depth) {
        PrintInfo(score, node.pv);
        bestRootMove = move;
      }
      bestMove = move;
      bestScore = score;
    }
    if (historyQuiet && quietsTriedCount < kMaxRootMoves) quietsTried[quietsTriedCount++] = move;
  }

  // The node's result is the best score, or without a legal move mate or stalemate (but
  // alpha in a singularity test that left out the only move); it goes into the table unless
  // the search stopped.
  int result = bestScore;
  const bool stopped = stop.load(std::memory_order_relaxed) != 0;
  if (searched == 0 && !stopped && leftOut == 0) result = inCheck ? ply - kMate : 0;
  Pop();
  // A root restricted by searchmoves or by the lines MultiPV took before has no value of
  // the position to store, nor has a node searched without a move.
  if (stopped || leftOut != 0 || (L == 0 && (nSearchMoves != 0 || excludedCount != 0)))
    return result;
  // A result no better than the alpha the moves were searched with is only an upper bound;
  // one inside the window, or the score of a node without moves, is exact.
  const u32 flags = searched == 0 || result > alpha ? kBoundExact : kBoundUpper;
  hashTable.Store(key, PackTTData(depthLeft, flags, result, L), bestMove.word, staticEval);
  return result;
}
