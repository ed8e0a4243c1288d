// The move picker: hands out the pseudo-legal moves of one node, best first, in stages
// (mode 0), or the captures and promotions of a quiescence node all at once (mode 1).
#pragma once
#include "board/movegen.h"

static_assert(kMaxMoves >= 417, "the picker's list bound (see MovePicker::moves)");

// Piece values of the exchange tests and the ordering, by piece type.
extern const int kPieceValue[8];

// Ordering weights (the top bits of a move word), heaviest first. Captures and promotions
// add the promotion and captured types to their band's base (in the quiescence list also
// minus the moving piece's type); an escape adds the moving piece's type. The search reads
// the bands back: the capture stages hand out what lies above kEvenCaptureWeight, the
// quiescence search skips what lies below it, and futility pruning spares the killers.
constexpr int kHashMoveWeight = 496;
constexpr int kGoodCaptureWeight = 320;    // the exchange wins or is even by type
constexpr int kEvenCaptureWeight = 256;    // neither good nor losing
constexpr int kKillerWeight = 240;
constexpr int kEscapeWeight = 80;          // a threatened piece to a safe square
constexpr int kQuietWeight = 64;
constexpr int kLosingCaptureWeight = 16;   // the mover is worth more than what it takes

// The picker reads the position it was set up for and the attack map of the generators: the
// position must stay as it was at Init whenever the picker is asked (a search node makes
// and unmakes its moves in between, and restores the castling and en-passant fields).
class MovePicker : public AttackMap {
 public:
  enum { kMainMode = 0, kQuiescenceMode = 1 };
  // The stages of mode 0, in the order Next goes through them.
  enum Stage {
    kHashMoveStage = 0,      // hand out the hash move if it is pseudo-legal
    kGenerateCapturesStage,  // generate and weigh the captures and promotions
    kCaptureStage,           // hand out those above kEvenCaptureWeight
    kRestStage               // everything else, the quiet moves generated at its start
  };

  const Position* pos;     // the position of this node
  u64 threatened;           // own pieces of the side to move under threat
  int mode;
  Stage stage;
  u32 hashMove;    // the hints of mode 0, without weights
  u32 killer[2];
  int listEnd;
  int current;
  // The list bound: a side has at most 16 pieces, one of them the king (see the slot
  // groups). No piece has more than the 27 moves of a centralised queen (a pawn has at most
  // 12: three destinations on the last rank, four promotions each), and the king has 8
  // steps and 2 castlings; so the generators produce at most 15 x 27 + 10 = 415 moves. A
  // hash move handed out ahead of its generated copy adds one entry and the terminating 0
  // another: 417 entries.
  Move moves[kMaxMoves];

  // Takes the position and prepares the picker. Mode 0 generates nothing yet; it hands out
  // tableMove first when that is pseudo-legal and weighs the two killers above the quiet
  // moves (0 for none). Mode 1 generates and weighs every capture and promotion, no hints.
  void Init(const Position& position, int mode, Move tableMove = Move(), Move firstKiller = Move(),
            Move secondKiller = Move());
  // Mode 0: the next move (weight included), or 0 once the node has no more moves.
  Move Next();
  // The next move of the list as it stands, or 0 at its end; generates nothing.
  Move SelectNext();

  // Generation steps: the attack map with the threatened pieces, then the generators of
  // board/movegen on the list (captures from `current`, answering the new end; quiet moves
  // appended at `listEnd`, answering their count).
  void ComputeThreats();
  int GenerateCaptures();
  int GenerateQuiets();
  // Removes the generated copy of the hash move; answers its index, or -1 when none.
  int RemoveHashMove();
  bool IsValidHashMove(Move h);

  // Attack queries and exchange tests (need ComputeThreats, except PieceTypeOn).
  int PieceTypeOn(int s) const;
  bool IsSquareAttacked(int s, int color) const;
  int LeastAttackerValue(int s) const;
  int AttackerCount(int s, int color) const;
  bool IsGoodExchange(Move m) const;
  bool IsSafeEscape(Move m) const;

  // Ordering weights.
  void WeighMove(Move& m) const;
  void WeighMoves(Move* run, int count);
  void WeighQuiescenceMoves(Move* run, int count);
};

// Pickers of a search worker (SearchWorker::pickers), one per path level: the search path
// stays below this many levels (see kMaxPath).
enum { kPickerLevels = 72 };
