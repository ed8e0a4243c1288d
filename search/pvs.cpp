// The principal variation search of one node, step by step: the draws, the table, the static
// evaluation, the pruning before any move, the singularity test, then the moves with their
// pruning, extensions and reductions, and the store of the result. Fail-soft: a node returns
// the best value it found even outside its window, so the table keeps bounds as tight as the
// search proved.
#include "board/invariants.h"
#include "board/movegen.h"
#include "search/history.h"
#include "search/make_unmake.h"
#include "search/move_picker.h"
#include "search/score.h"
#include "search/search_worker.h"

// Mate scores count plies from the root: every mate found on the path lies beyond the threshold
// that tells them from other scores.
static_assert(kMate - kMaxPly >= kMateThreshold, "a mate at any ply scores beyond kMateThreshold");
// Table results likewise: beyond their threshold at any ply, which lies beyond every evaluation.
static_assert(kTbWin - kMaxPly >= kTbWinThreshold,
              "a table win at any ply is beyond its threshold");
static_assert(kTbWinThreshold > kNnueEvalLimit, "no evaluation reaches the table results");

namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;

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
// Razoring: at this remaining depth or less, a node whose static evaluation stays this margin
// per ply below alpha asks the quiescence search, and fails low when that agrees.
constexpr int kRazorDepth = 3;
constexpr int kRazorMargin = 250;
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
// ProbCut: from this remaining depth, a capture whose reply search at kProbCutReduction plies
// less still beats beta by the margin makes the node fail high.
constexpr int kProbCutDepth = 5;
constexpr int kProbCutReduction = 4;
constexpr int kProbCutMargin = 200;
// Singular extensions: from this remaining depth, for a hash move stored at most
// kSingularDepthMargin plies shallower; the others must stay this much per ply below it.
constexpr int kSingularDepth = 8;
constexpr int kSingularDepthMargin = 3;
constexpr int kSingularMarginPerPly = 1;
// A hash move that the others stay this far below is searched two plies deeper, as long as the
// path has had fewer than kMaxDoubleExtensions of those; one whose stored bound beats beta
// while the others do not reach it is searched a ply shallower.
constexpr int kDoubleExtensionMargin = 25;
constexpr int kMaxDoubleExtensions = 6;
// A table result goes into the transposition table as deep as a search this much deeper than
// the node's (no search of the node would find more than the tables know).
constexpr int kTablebaseResultExtraDepth = 6;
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
  const int cappedDepth = depth < 63 ? depth : 63, cappedMove = moveNumber < 63 ? moveNumber : 63;
  return (750 + kLogMilli[cappedDepth] * kLogMilli[cappedMove] / 2250) / 1000;
}

// The null move's remaining depth: a third or more less, and more the further the static
// evaluation stands above beta.
int NullMoveDepth(int depth, int staticEval, int beta) {
  int evalPlies = (staticEval - beta) / kNullEvalDivisor;
  if (evalPlies > kNullMaxEvalPlies) evalPlies = kNullMaxEvalPlies;
  if (evalPlies < 0) evalPlies = 0;
  const int nullDepth = depth - kNullBaseReduction - depth / kNullDepthDivisor - evalPlies;
  return nullDepth > 0 ? nullDepth : 0;
}

// Whether the side to move has a legal move (asked only of a position in check whose clock
// has run out: rare enough for the whole legal list).
bool HasLegalMove(const Position& pos) {
  Move list[kMaxMoves];
  return GenerateLegalMoves(pos, list) > 0;
}

// A reduction that leaves at least one ply of a move's depth - 1 to search, and is not negative.
int KeepOnePly(int reduction, int depth) {
  if (reduction > depth - 2) reduction = depth - 2;
  return reduction > 0 ? reduction : 0;
}

// The late-move reduction of a quiet move: by depth and move number, less for the killers,
// the counter-move and a good history, more in a null window and when not improving, always
// keeping one ply.
int LateMoveReduction(int depth, int moveNumber, bool nullWindow, bool improving, Move move,
                      int historyScore) {
  int reduction = BaseReduction(depth, moveNumber);
  if (nullWindow) reduction++;
  if (!improving) reduction++;
  if (move.fields.weight == kKillerWeight) reduction--;
  int historyPlies = historyScore / kHistoryPerPly;
  if (historyPlies > kMaxHistoryPlies) historyPlies = kMaxHistoryPlies;
  if (historyPlies < -kMaxHistoryPlies) historyPlies = -kMaxHistoryPlies;
  reduction -= historyPlies;
  return KeepOnePly(reduction, depth);
}

// The reduction of a quiet move that gives check: a ply less than another quiet move's.
int QuietCheckReduction(int depth, int moveNumber, bool nullWindow, bool improving, Move move,
                        int historyScore) {
  return KeepOnePly(
      LateMoveReduction(depth, moveNumber, nullWindow, improving, move, historyScore) - 1, depth);
}

// The reduction of a capture that loses material in the exchange, searched late: the quiet
// moves' base reduction less a ply, keeping one ply.
int LosingCaptureReduction(int depth, int moveNumber) {
  return KeepOnePly(BaseReduction(depth, moveNumber) - 1, depth);
}

// Whether a move is a pawn's step to its seventh rank.
bool ReachesSeventhRank(const Position& pos, Move move) {
  const int rank = move.fields.to >> 3;
  const int piece = pos.mailbox[move.fields.from];
  return (rank == 6 && piece == (kPawn | kWhite << 3)) ||
         (rank == 1 && piece == (kPawn | kBlack << 3));
}
}  // namespace

// What a node has found out before its moves, handed from step to step.
struct SearchWorker::Node {
  int ply;
  int depth;        // remaining: one more in check, one less without a hash move
  int alpha, beta;  // the window left by the mate distance and the table
  bool nullWindow;  // the caller's window is a null window
  bool inCheck;
  u64 key;
  Move excludedMove;  // the move a singularity test leaves out; 0 = none
  TTProbe tt;
  Move ttMove;      // the table's move completed from the board; 0 = none
  int rawEval;      // the evaluation's own (the table keeps it); kNoEval in check
  int staticEval;   // corrected by the correction history; kNoEval in check
  bool improving;   // the static evaluation rose over this side's last one
  bool mateWindow;  // a mate is in the window or in the evaluation: no pruning on scores
  int ttExtension;  // plies the hash move is searched deeper (-1: shallower) by the singular test
};

// Whether the position of the node at nodePly stood before on the path or in the game.
inline bool SearchWorker::IsRepetition(u64 key, int nodePly) const {
  // Only the positions since the last capture or pawn move can recur: those up to rule50
  // half-moves back (one more on the path, where a pass takes no ply).
  const int reversiblePlies = searchPosition.rule50;
  for (int i = nodePly - 1; i >= 0 && i >= nodePly - 1 - reversiblePlies; i--)
    if (stack[i].key == key) return true;
  // The game's positions before the root, every second one: those with this side to move.
  // Entry gameKeys.count is the root itself, already on the path.
  const int pliesBeforeRoot = reversiblePlies + 1 - nodePly;
  for (int j = searchPosition.sideToMove == rootSide ? 2 : 1;
       j <= pliesBeforeRoot && j <= gameKeys.count; j += 2)
    if (gameKeys.keys[gameKeys.count - j] == key) return true;
  return false;
}

// In a null window, a stored result deep enough ends the node (true, with the stored score) or
// narrows the window. A singularity test searches the node without one of its moves: the
// table's result is not its own.
inline bool SearchWorker::TableCutoff(Node& node, int& score) const {
  const TTProbe& tt = node.tt;
  if (!node.nullWindow || node.excludedMove != 0 || !tt.hit || node.inCheck ||
      tt.depth < node.depth)
    return false;
  if (tt.bound == kBoundExact) {
    score = tt.score;
    return true;
  }
  if (tt.bound == kBoundUpper) {
    if (node.alpha >= tt.score) {
      score = tt.score;
      return true;
    }
    if (tt.score < node.beta) node.beta = tt.score;
  } else {
    if (node.beta <= tt.score) {
      score = tt.score;
      return true;
    }
    if (tt.score > node.alpha) node.alpha = tt.score;
  }
  return false;
}

// The static evaluation (none in check; the table keeps it for the next visit), and whether it
// improved on this side's two plies ago. A pass takes no ply, so behind one the node two plies
// up is not this side's; the first two plies have none; a side that was in check then counts
// as improving.
inline void SearchWorker::EvaluateNode(Node& node) {
  node.rawEval = node.inCheck                    ? kNoEval
                 : node.tt.staticEval != kNoEval ? node.tt.staticEval
                                                 : StaticEval(-kInfinite, kInfinite);
  const int eval = node.inCheck ? kNoEval : CorrectedEval(node.rawEval);
  node.staticEval = eval;
  stack[node.ply].staticEval = eval;
  const StackEntry& twoUp = stack[node.ply - 2];
  node.improving = !node.inCheck && (stack[node.ply - 1].move == 0 || twoUp.move == 0 ||
                                     twoUp.staticEval == kNoEval || eval > twoUp.staticEval);
  node.mateWindow =
      node.beta >= kTbWinThreshold || node.beta <= -kTbWinThreshold || eval >= kTbWinThreshold;
}

// The endgame tables, below the root: a position they hold, right after a capture or pawn move
// (Fathom's WDL probe needs a zero rule50 counter), without castling rights, with at most the
// probe limit's pieces (and the limit's own count only at the probe depth or deeper), ends the
// node (true, with its score clamped to the window as a stored exact result is) with the score
// TablebaseScore gives it, which goes into the transposition table with its bound.
inline bool SearchWorker::ProbeTablebases(Node& node, int& score) {
  const Position& pos = searchPosition;
  if (pos.rule50 != 0 || node.excludedMove != 0) return false;
  const int pieces = PieceCount(pos);
  if (pieces > tablebaseLimit || (pieces == tablebaseLimit && node.depth < tablebaseDepth) ||
      HasCastlingRight(pos))
    return false;
  TablebaseResult result;
  if (!tablebases->ProbeWdl(pos, result)) return false;
  tbHits++;
  Bound bound;
  const int value = TablebaseScore(result, node.ply, tablebaseRule50, bound);
  const int depth = node.depth + kTablebaseResultExtraDepth;
  hashTable.Store(node.key, depth < kMaxPly ? depth : kMaxPly, bound, value, node.ply, Move(),
                  node.tt.staticEval);
  score = node.beta <= value ? node.beta : value > node.alpha ? value : node.alpha;
  return true;
}

// Reverse futility, razoring and the null move, which may end the node before any move (true,
// with its score).
inline bool SearchWorker::PrunesBeforeMoves(Node& node, bool nullAllowed, int& score) {
  if (!node.nullWindow || node.inCheck || node.mateWindow) return false;
  // Reverse futility: a static evaluation far enough above beta stands.
  if (node.depth <= kReverseFutilityDepth &&
      node.staticEval - kReverseFutilityMargin * node.depth >= node.beta) {
    score = node.staticEval;
    return true;
  }
  // Razoring: a static evaluation far below alpha that the captures do not lift fails low (not
  // in a search for a mate: the quiescence search sees no mate).
  if (node.depth <= kRazorDepth && !limits.mateSearch &&
      node.staticEval + kRazorMargin * node.depth <= node.alpha) {
    const int value = Quiesce(node.alpha, node.beta);
    if (value <= node.alpha) {
      score = value;
      return true;
    }
  }
  // Null move: when passing still fails high in a shallower search, so does the node.
  if (node.depth > 1 && nullAllowed && node.staticEval >= node.beta &&
      searchPosition.NonPawnCount(searchPosition.sideToMove) > 0) {
    // The pass takes no ply: the reply is searched at this node's ply, where the move that led
    // here stands as its own previous move. Hidden for the pass, so the histories see no
    // previous move there.
    StackEntry& entry = stack[node.ply];
    StackEntry& above = stack[node.ply - 1];
    const Move ledHere = above.move;
    above.move = Move();
    searchPosition.SwitchSide();
    const int nullScore = -PVS(NullMoveDepth(node.depth, node.staticEval, node.beta), -node.beta,
                               1 - node.beta, false);
    searchPosition.SwitchSide();
    above.move = ledHere;
    entry.staticEval = node.staticEval;  // the pass's search used this ply too
    entry.pv.Clear();
    if (nullScore >= node.beta) {
      // A mate found after a pass is no mate of the position: it answers with beta.
      const int value = nullScore >= kTbWinThreshold ? node.beta : nullScore;
      hashTable.Store(node.key, node.depth, kBoundLower, value, node.ply, node.ttMove,
                      node.rawEval);
      score = value;
      return true;
    }
  }
  return false;
}

// ProbCut: in a null window, a capture that wins enough in the exchange to beat beta by the
// margin, and still does so in the quiescence search and then in a search kProbCutReduction
// plies shallower, makes the node fail high (true, with the node's beta). A stored upper bound
// deep enough below that raised beta rules it out.
inline bool SearchWorker::ProbCut(Node& node, int& score) {
  if (!node.nullWindow || node.inCheck || node.mateWindow || node.ply == 0 ||
      node.depth < kProbCutDepth || node.excludedMove != 0)
    return false;
  const int probBeta = node.beta + kProbCutMargin;
  const TTProbe& tt = node.tt;
  if (tt.hit && (tt.bound & kBoundLower) == 0 && tt.depth >= node.depth - kProbCutReduction &&
      tt.score < probBeta)
    return false;
  Position& pos = searchPosition;
  StackEntry& entry = stack[node.ply];
  const int side = pos.sideToMove;
  const MoveOrdering ordering = {history.butterfly[side], &kNoContinuation, &kNoContinuation,
                                 &history.captures};
  MovePicker& picker = entry.picker;
  picker.Init(pos, MovePicker::kQuiescenceMode, Move(), Move(), Move(), Move(), &ordering);
  // Push the node on the path, as SearchMoves does.
  entry.key = node.key;
  ply++;
  if (ply > selDepth) selDepth = ply;
  bool cut = false;
  for (;;) {
    const Move move = picker.SelectNext();
    if (move.word == 0 || flags.stop.load(kRelaxed)) break;
    if (move.fields.weight < kGoodCaptureFloor ||
        !ExchangeAtLeast(pos, move, probBeta - node.staticEval))
      continue;
    const UndoRecord undo = MakeMove(move);
    entry.move = move;
    entry.doubleExtensions = stack[node.ply - 1].doubleExtensions;
    entry.movedPiece = int(move.fields.piece) | side << 3;
    entry.continuation = &history.continuation[entry.movedPiece][move.fields.to];
    int value = -kInfinite;
    if (!pos.IsAttacked(pos.kingSquare[side], side)) {
      value = -Quiesce(-probBeta, 1 - probBeta);
      if (value >= probBeta && !flags.stop.load(kRelaxed))
        value = -PVS(node.depth - kProbCutReduction, -probBeta, 1 - probBeta, true);
    }
    UnmakeMove(undo);
    if (flags.stop.load(kRelaxed)) break;
    if (value >= probBeta) {
      hashTable.Store(node.key, node.depth - kProbCutReduction + 1, kBoundLower, value, node.ply,
                      move, node.rawEval);
      cut = true;
      break;
    }
  }
  entry.move = Move();
  Pop();
  if (cut) score = node.beta;
  return cut;
}

// Singular extension: a hash move whose stored lower bound no other move comes near, in a
// search of the others at half depth below that bound less a margin, is searched a ply deeper
// (two when they stay far below, in a null window); when even the others reach beta, the node
// fails high without searching more (true, with its score); when only the stored bound does,
// the hash move is searched a ply shallower; a stop during the test ends the node with alpha.
inline bool SearchWorker::SingularTest(Node& node, int& score) {
  const TTProbe& tt = node.tt;
  if (node.depth < kSingularDepth || node.ply == 0 || node.ply >= 2 * rootDepth ||
      node.excludedMove != 0 || node.ttMove == 0 || (tt.bound & kBoundLower) == 0 ||
      tt.depth < node.depth - kSingularDepthMargin || tt.score <= -kTbWinThreshold ||
      tt.score >= kTbWinThreshold)
    return false;
  const int singularBeta = tt.score - kSingularMarginPerPly * node.depth;
  StackEntry& entry = stack[node.ply];
  entry.excludedMove = node.ttMove;
  const int testScore = PVS(node.depth / 2, singularBeta - 1, singularBeta, false);
  entry.excludedMove = Move();
  entry.staticEval = node.staticEval;  // the test searched this ply too
  entry.pv.Clear();
  if (flags.stop.load(kRelaxed)) {
    score = node.alpha;
    return true;
  }
  if (testScore < singularBeta) {
    node.ttExtension = node.nullWindow && testScore < singularBeta - kDoubleExtensionMargin &&
                               stack[node.ply - 1].doubleExtensions < kMaxDoubleExtensions
                           ? 2
                           : 1;
  } else if (singularBeta >= node.beta) {
    score = singularBeta;
    return true;
  } else if (tt.score >= node.beta) {
    node.ttExtension = -1;
  }
  return false;
}

// The first move gets the full window. Every later one a null window, at the reduced depth
// first; one that fails high there is searched again at full depth, and one that lands inside
// the window (only possible with a wider window) with the full window.
inline int SearchWorker::SearchMove(bool first, int newDepth, int reduction, int alpha, int beta) {
  if (first) return -PVS(newDepth, -beta, -alpha, true);
  int score = -PVS(newDepth - reduction, -alpha - 1, -alpha, true);
  if (score > alpha && reduction > 0 && !flags.stop.load(kRelaxed))
    score = -PVS(newDepth, -alpha - 1, -alpha, true);
  if (score > alpha && score < beta && !flags.stop.load(kRelaxed))
    score = -PVS(newDepth, -beta, -alpha, true);
  return score;
}

// A move that cut off. A quiet one becomes a killer of its ply and the counter-move of the
// move before, and its histories rise while those of the quiet moves tried before it fall; a
// capture or promotion gains in the capture history. Either way the captures tried before it
// lose there.
inline void SearchWorker::RewardCutoff(const Node& node, Move move, const TriedMoves& tried,
                                       PieceToHistory* oneBackRow, PieceToHistory* twoBackRow) {
  const int side = searchPosition.sideToMove;
  const int bonus = HistoryBonus(node.depth);
  for (int i = 0; i < tried.captureCount; i++)
    history.UpdateCapture(side, tried.captures[i], -bonus);
  if ((move.word & kCaptureOrPromotionBits) != 0) {
    history.UpdateCapture(side, move, bonus);
    return;
  }
  stack.StoreKiller(node.ply, side, move);
  history.Update(side, move, oneBackRow, twoBackRow, bonus);
  for (int i = 0; i < tried.quietCount; i++)
    history.Update(side, tried.quiets[i], oneBackRow, twoBackRow, -bonus);
  const StackEntry& above = stack[node.ply - 1];
  if (above.move != 0)
    history.counterMoves[above.movedPiece][above.move.fields.to] = move.word & kMoveMask;
}

// The correction history learns from a node's result how far its static evaluation missed:
// not in check, nor from a capture or promotion (the evaluation of the quiet position never saw
// it) or a mate or table score, and from a bound only when it lies on the side of the
// evaluation it bounds.
inline void SearchWorker::LearnCorrection(const Node& node, Bound bound, int score, Move best) {
  if (node.inCheck || (best.word & kCaptureOrPromotionBits) != 0 || score >= kTbWinThreshold ||
      score <= -kTbWinThreshold || (bound == kBoundLower && score <= node.staticEval) ||
      (bound == kBoundUpper && score >= node.staticEval))
    return;
  history.UpdateCorrection(searchPosition.sideToMove, searchPosition.pawnKey, node.depth,
                           score - node.rawEval);
}

// The moves, best first by the picker: each one pruned, or extended or reduced, made and
// searched, until one cuts off; then the node's result goes into the table.
// Inlined into PVS, its one caller: a call of its own at every node costs about one per cent
// of the instructions.
__attribute__((always_inline)) inline int SearchWorker::SearchMoves(Node& node) {
  Position& pos = searchPosition;
  StackEntry& entry = stack[node.ply];
  const int side = pos.sideToMove;

  // Push the node on the path.
  entry.key = node.key;
  ply++;
  if (ply > selDepth) selDepth = ply;
  if (flags.stop.load(kRelaxed)) {
    Pop();
    return node.alpha;
  }

  // The picker: the hash move, this ply's killers, the counter-move of the move one ply back,
  // and the quiet moves by the histories, with the continuation rows of the moves one and two
  // plies back (none at the root, after a pass and before one).
  const StackEntry& oneBack = stack[node.ply - 1];
  const StackEntry& twoBack = stack[node.ply - 2];
  PieceToHistory* const oneBackRow = oneBack.move != 0 ? oneBack.continuation : nullptr;
  PieceToHistory* const twoBackRow =
      oneBack.move != 0 && twoBack.move != 0 ? twoBack.continuation : nullptr;
  const Move counterMove =
      oneBack.move != 0 ? Move(history.counterMoves[oneBack.movedPiece][oneBack.move.fields.to])
                        : Move();
  const MoveOrdering ordering = {history.butterfly[side],
                                 oneBackRow ? oneBackRow : &kNoContinuation,
                                 twoBackRow ? twoBackRow : &kNoContinuation, &history.captures};
  MovePicker& picker = entry.picker;
  const u32* const killers = entry.killers.moves[side];
  picker.Init(pos, MovePicker::kMainMode, node.ttMove, Move(killers[0]), Move(killers[1]),
              counterMove, &ordering);

  // What the pruning of quiet moves goes by: a futile node (one whose static evaluation with a
  // margin per ply stays below alpha) and the late-move count of the depth.
  const bool futile = node.nullWindow && !node.inCheck && node.depth <= kFutilityDepth &&
                      node.staticEval + kFutilityMargin * node.depth <= node.alpha;
  const int lateMoveCount = node.depth > kLateMoveDepth ? kMaxRootMoves
                            : node.improving            ? kLateMoveCounts[node.depth] * 3 / 2
                                                        : kLateMoveCounts[node.depth];
  // The moves searched here before the current one, for the malus of a cut-off.
  TriedMoves tried;
  tried.quietCount = tried.captureCount = 0;
  int alpha = node.alpha;      // the window's lower end, raised by every better move
  int bestScore = -kInfinite;  // the best score so far, below alpha while none reaches it
  Move bestMove;
  int searched = 0;
  // Origins whose moves need no attack test after the make, found before the first make.
  u64 safeOrigins = 0;
  bool safeOriginsReady = node.inCheck;

  for (;;) {
    const Move move = picker.Next();
    if (move.word == 0) break;
    if (flags.stop.load(kRelaxed)) {
      bestMove = Move();
      break;
    }
    if (move.fields.captured == kKing) {  // only an illegal root position lets a king be taken
      const int mateScore = kMate - ply;
      if (node.beta <= mateScore)
        hashTable.Store(node.key, node.depth, kBoundLower, node.beta, node.ply, move, node.rawEval);
      Pop();
      return mateScore;
    }
    if (node.ply == 0 && !RootMoveAllowed(move)) continue;
    if (node.excludedMove != 0 && SameMove(move, node.excludedMove)) continue;

    // Extensions, pruning and reductions (none in check): the singular hash move and a pawn
    // step to the seventh rank extend. Once a move has been searched, outside a mate's window
    // and with no mate against this side, quiet moves (no capture, promotion or check) are
    // pruned past the late-move count, and in a futile node those weighing less than a killer
    // with a weak history; moves that give no check are pruned when their exchange loses more
    // than a margin growing with depth. Late quiet moves are reduced, and quiet checks a ply less.
    int extension = node.ttExtension != 0 && SameMove(move, node.ttMove) ? node.ttExtension : 0;
    int reduction = 0;
    const bool quiet = (move.word & kNoisyMoveBits) == 0;
    if (!node.inCheck) {
      const bool mayPrune =
          node.ply > 0 && searched > 0 && !node.mateWindow && bestScore > -kTbWinThreshold;
      const int historyScore = quiet ? picker.QuietScore(move) : 0;
      if (extension != 0) {
        // the singular move: searched whole
      } else if (ReachesSeventhRank(pos, move)) {
        extension = 1;
      } else if (quiet && mayPrune &&
                 (searched >= lateMoveCount || (futile && move.fields.weight < kKillerWeight &&
                                                historyScore < kFutilityHistory))) {
        continue;
      } else if (mayPrune && node.depth <= kExchangePruningDepth && !move.fields.givesCheck &&
                 !ExchangeAtLeast(pos, move,
                                  quiet ? -kQuietExchangeMargin * node.depth
                                        : -kCaptureExchangeMargin * node.depth * node.depth)) {
        continue;
      } else if (node.ply > 0 && node.depth >= kMinReductionDepth &&
                 searched + 1 >= kMinReductionMove) {
        if (quiet)
          reduction = LateMoveReduction(node.depth, searched + 1, node.nullWindow, node.improving,
                                        move, historyScore);
        else if ((move.word & kCaptureOrPromotionBits) == 0)
          reduction = QuietCheckReduction(node.depth, searched + 1, node.nullWindow, node.improving,
                                          move, picker.QuietScore(move));
        else if (!move.fields.givesCheck && move.fields.weight < kGoodCaptureFloor)
          reduction = LosingCaptureReduction(node.depth, searched + 1);
      }
    }

    // Make the move, skip it when it leaves the king attacked, search it and take it back.
    if (!safeOriginsReady) {
      safeOrigins = SafeOrigins(pos, node.inCheck);
      safeOriginsReady = true;
    }
    const UndoRecord undo = MakeMove(move);
    entry.move = move;
    entry.doubleExtensions = stack[node.ply - 1].doubleExtensions + (extension == 2 ? 1 : 0);
    entry.movedPiece = int(move.fields.piece) | side << 3;
    entry.continuation = &history.continuation[entry.movedPiece][move.fields.to];
    const bool illegal =
        !NeedsNoLegalityTest(move, safeOrigins) && pos.IsAttacked(pos.kingSquare[side], side);
    int score = 0;
    if (!illegal) {
      searched++;
      score = SearchMove(searched == 1, node.depth - 1 + extension, reduction, alpha, node.beta);
      CHECK_INVARIANT(score > -kMate && score < kMate, "PVS");
      if (searched == 1) bestMove = move;
    }
    UnmakeMove(undo);
    if (illegal) continue;
    if (flags.stop.load(kRelaxed)) break;

    // A cut-off ends the node; a better move takes over the principal variation.
    const bool historyQuiet = (move.word & kCaptureOrPromotionBits) == 0;
    if (score >= node.beta) {
      CHECK_INVARIANT(node.beta > -kMate && node.beta < kMate, "PVS");
      RewardCutoff(node, move, tried, oneBackRow, twoBackRow);
      if (node.excludedMove == 0) {
        hashTable.Store(node.key, node.depth, kBoundLower, score, node.ply, move, node.rawEval);
        LearnCorrection(node, kBoundLower, score, move);
      }
      Pop();
      return score;
    }
    if (score > bestScore) bestScore = score;
    if (score > alpha) {
      entry.pv.Assign(move, stack[ply].pv);
      if (node.ply == 0 && !flags.stop.load(kRelaxed) && node.depth >= rootDepth)
        OnNewRootBest(move, score);
      bestMove = move;
      alpha = score;
    }
    if (historyQuiet && tried.quietCount < kMaxRootMoves)
      tried.quiets[tried.quietCount++] = move;
    else if (!historyQuiet && tried.captureCount < kMaxRootMoves)
      tried.captures[tried.captureCount++] = move;
  }

  // The node's result is the best score, or without a legal move mate or stalemate (but alpha
  // in a singularity test that left out the only move, or when the search stopped before a
  // move's score came back); it goes into the table unless the
  // search stopped, or the node was searched without a move, or it is a root restricted by
  // searchmoves or by the lines MultiPV took before, which has no value of the position.
  int result = bestScore > -kInfinite ? bestScore : node.alpha;
  const bool stopped = flags.stop.load(kRelaxed);
  if (searched == 0 && !stopped && node.excludedMove == 0) result = node.inCheck ? ply - kMate : 0;
  Pop();
  if (stopped || node.excludedMove != 0 || (node.ply == 0 && RootIsRestricted())) return result;
  // A result no better than the alpha the moves were searched with is only an upper bound;
  // one inside the window, or the score of a node without moves, is exact.
  const Bound bound = searched == 0 || result > node.alpha ? kBoundExact : kBoundUpper;
  hashTable.Store(node.key, node.depth, bound, result, node.ply, bestMove, node.rawEval);
  LearnCorrection(node, bound, result, bestMove);
  return result;
}

int SearchWorker::PVS(int depthLeft, int callerAlpha, int callerBeta, bool nullAllowed) {
  Position& pos = searchPosition;
  StackEntry& entry = stack[ply];
  entry.pv.Clear();

  // Count the node and poll the clock. A stopped search counts no more nodes: a node limit
  // is exact.
  if (flags.stop.load(kRelaxed)) return callerAlpha;
  nodes++;
  CheckTime();
  if (flags.stop.load(kRelaxed)) return callerAlpha;

  Node node;
  node.ply = ply;
  node.depth = depthLeft;
  node.nullWindow = callerAlpha + 1 == callerBeta;
  node.ttExtension = 0;

  // Mate-distance pruning: this node can be mated at once (scoring ply + 1 - kMate after its
  // push) and cannot mate sooner than on its next move: the window left.
  node.alpha = callerAlpha;
  node.beta = callerBeta;
  const int lowest = node.ply + 1 - kMate;
  if (callerAlpha < lowest) {
    if (callerBeta <= lowest) return lowest;
    node.alpha = lowest;
  }
  const int highest = (kMate - 1) - node.ply;
  if (callerBeta > highest) {
    if (node.alpha >= highest) return highest;
    node.beta = highest;
  }

  // Draws: a repetition of the path or the game, and the fifty-move rule (a hundred half-moves
  // without a capture or pawn move draw, unless the last of them mated). A side in check
  // searches one ply deeper.
  node.key = pos.GetHash();
  if (node.ply > 0 && IsRepetition(node.key, node.ply)) return 0;
  node.inCheck = pos.IsAttacked(pos.kingSquare[pos.sideToMove], pos.sideToMove);
  if (node.inCheck) node.depth++;
  if (node.ply > 0 && pos.rule50 >= 100 && (!node.inCheck || HasLegalMove(pos))) return 0;

  // At the horizon (or at the deepest ply) the quiescence search takes over, counting the node.
  if (node.depth <= 0 || node.ply >= kMaxPly) {
    nodes--;
    const int score = Quiesce(node.alpha, node.beta);
    CHECK_INVARIANT(score > -kMate && score < kMate, "PVS");
    return score;
  }

  // The table: its result may end the node or narrow the window; its move is the hash move.
  int score;
  node.excludedMove = entry.excludedMove;
  node.tt = hashTable.Probe(node.key, node.ply);
  node.ttMove = CompleteMove(pos, node.tt.move);
  if (TableCutoff(node, score)) return score;

  // The endgame tables.
  if (tablebaseLimit > 0 && node.ply > 0 && ProbeTablebases(node, score)) return score;

  // The static evaluation, then the pruning before any move: reverse futility, razoring, the
  // null move.
  EvaluateNode(node);
  if (PrunesBeforeMoves(node, nullAllowed, score)) return score;

  // ProbCut: a capture that beats beta by a margin in a shallower search.
  if (ProbCut(node, score)) return score;

  // Internal iterative reduction: a node the table knows no move for is searched a ply
  // shallower; its next visit starts from the move this one stores.
  if (node.ply > 0 && node.depth >= kNoHashMoveReductionDepth && node.ttMove == 0 &&
      node.excludedMove == 0)
    node.depth--;

  // A hash move that no other move comes near is searched deeper.
  if (SingularTest(node, score)) return score;

  return SearchMoves(node);
}
