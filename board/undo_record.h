// What a move changed: the pieces DoMove took off and put on the board, and the state it
// replaced. UndoMove reads it back; the evaluation's running sums (the search's piece-square
// sum) follow the moves from the same changes.
#pragma once
#include "board/types.h"

// One piece taken off or put on a square.
struct PieceChange {
  u8 pieceCode;  // type | colour << 3
  u8 square;
};

// The most changes of one kind a move makes. A move takes off its piece and at most one
// captured piece (for en passant the pawn beside the landing square) and puts on one piece (the
// new type for a promotion); a castling takes off its king and rook and puts both on their
// landing squares.
enum { kMaxChanges = 2 };

struct UndoRecord {
  // The changes in the order DoMove made them. removed[0] is the moving piece on its origin (the
  // king for a castling) and added[0] the piece on its landing square (the king for a castling);
  // the second entries are the captured piece, and the castling rook before and after. Replay
  // the removals before the additions: a piece may land where another was taken off (a capture;
  // in Chess960 the king and rook may land on each other's start squares, or stay put).
  PieceChange removed[kMaxChanges];
  PieceChange added[kMaxChanges];
  u8 removedCount;
  u8 addedCount;
  // The position's fields before the move.
  int32_t castling;
  int32_t epSquare;
  int32_t rule50;
  u64 hash;
  u64 pawnKey;
};
