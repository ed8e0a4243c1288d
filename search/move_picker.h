// The move picker: hands out the pseudo-legal moves of one node, best first, in stages
// (mode 0), or the captures and promotions of a quiescence node (mode 1).
#pragma once
#include "board/movegen.h"
#include "search/history.h"
#include "search/see.h"

static_assert(kMaxMoves >= 416, "the picker's list bound (see MovePicker::moves)");

// Ordering bands (the top bits of a move word) that the picker sets on every move it hands
// out. The order itself comes from the stages and, inside a stage, from the score kept
// beside each move (MVV-LVA for captures, the histories for quiet moves). Captures and
// promotions add the promotion and captured types to their band's base. The search reads
// the bands back: the quiescence search skips what lies below kGoodCaptureFloor, and
// futility pruning spares the killers and the counter-move.
constexpr int kHashMoveWeight = 496;
constexpr int kGoodCaptureWeight = 320;  // the exchange on the square loses nothing
// Below every good capture and above every losing one, whatever their gains: the quiescence
// weights subtract the capturing piece's type.
constexpr int kGoodCaptureFloor = 256;
constexpr int kKillerWeight = 240;  // the killers and the counter-move
constexpr int kQuietWeight = 64;
constexpr int kLosingCaptureWeight = 16;  // the exchange loses material

// The picker reads the position it was set up for and the attack map of the generators: the
// position must stay as it was at Init whenever the picker is asked (a search node makes
// and unmakes its moves in between, and restores the castling and en-passant fields).
class MovePicker : public AttackMap {
 public:
  enum { kMainMode = 0, kQuiescenceMode = 1 };
  // The stages of mode 0, in the order Next goes through them.
  enum Stage {
    kHashMoveStage = 0,      // the hash move, if it is pseudo-legal
    kGenerateCapturesStage,  // generate and score the captures and promotions
    kCaptureStage,           // those that do not lose material, by MVV-LVA
    kFirstKillerStage,       // the killers and the counter-move, each if pseudo-legal,
    kSecondKillerStage,      // quiet and not handed out already
    kCounterMoveStage,
    kGenerateQuietsStage,  // generate and score the quiet moves
    kQuietStage,           // by history
    kLosingCaptureStage,   // the captures left, by MVV-LVA
    kDoneStage
  };

  const Position* pos;  // the position of this node
  int mode;
  Stage stage;
  u32 hashMove;  // the hints of mode 0, without weights (hashMove 0 once refused)
  u32 killer[2];
  u32 counterMove;
  MoveOrdering ordering;
  // The hints handed out so far (bits 0-15: from, to, promotion, en passant): their
  // generated copies are dropped. At most the hash move, two killers and the counter-move.
  u32 handedOut[4];
  int handedOutCount;
  int listEnd;                 // end of the generated moves
  int current;                 // next entry of the stage in progress
  int stageEnd;                // end of its entries
  int losingStart, losingEnd;  // the captures left after the capture stage
  // The list bound: a side has at most 16 pieces, one of them the king (see the slot
  // groups). No piece has more than the 27 moves of a centralised queen (a pawn has at most
  // 12: three destinations on the last rank, four promotions each), and the king has 8
  // steps and 2 castlings; so the generators produce at most 15 x 27 + 10 = 415 moves, and
  // the terminating 0 makes 416 entries. The hints are handed out without an entry.
  Move moves[kMaxMoves];
  int scores[kMaxMoves];  // the ordering score of each entry of moves

  // Takes the position and prepares the picker. Mode 0 generates nothing yet; it hands out
  // tableMove first when that is pseudo-legal, then the captures, then the two killers and
  // the counter-move as their own stages (0 for none), and orders the moves by the tables of
  // moveOrdering (null: no history). Mode 1 generates and scores every capture and promotion,
  // no hints, by MVV-LVA and moveOrdering's capture history.
  void Init(const Position& position, int mode, Move tableMove = Move(), Move firstKiller = Move(),
            Move secondKiller = Move(), Move counter = Move(),
            const MoveOrdering* moveOrdering = nullptr);
  // Mode 0: the next move (weight included), or 0 once the node has no more moves.
  Move Next();
  // The best move left in [current, stageEnd) (earliest of equal scores), or 0 at its end;
  // generates nothing. The only call of mode 1.
  Move SelectNext();

  // Generation steps: the attack map, then the generators of board/movegen on the list
  // (captures from `current`, answering the new end; quiet moves appended at `listEnd`,
  // answering their count).
  void ComputeAttacks();
  int GenerateCaptures();
  int GenerateQuiets();
  // Drops from [begin, listEnd) the generated copies of the hints handed out so far.
  void RemoveHandedOut(int begin);
  bool IsValidHashMove(Move move);
  // Whether a killer or counter-move may be handed out: pseudo-legal, quiet (no capture or
  // promotion) and not handed out already.
  bool IsUsableHint(u32 hint) const;
  // The hint handed out: recorded, its gives-check flag set for this position, weighted.
  Move HandOutHint(u32 hint);

  // Ordering: the band of a move (hash, killer, capture bands, quiet) and the scores.
  void WeighMove(Move& move) const;
  void WeighMoves(Move* run, int count);
  void WeighQuiescenceMoves(Move* run, int count);
  // MVV-LVA: the victim (with a promotion's gain) first, then the least valuable attacker.
  static int CaptureScore(Move move);
  int QuietScore(Move move) const;
  void ScoreCaptures(int begin, int end);
  void ScoreQuiets(int begin, int end);
};
