// Move generation: the attack map of a position, the pseudo-legal generators of the picker's
// stages (captures and promotions, then the quiet moves), the castling and en-passant rules,
// the pseudo-legality test of a stored move, and the legal moves of a position in one call.
#pragma once
#include "board/attacks.h"
#include "board/bitboard.h"
#include "board/position.h"

// Slot groups of AttackMap::attacks and ::squares. Slot 0 is the union of a colour's
// non-pawn attacks; then one group per piece type and the king's slot. A position the board
// accepts has at most 16 pieces per side, one of them the king, and play never adds a piece
// (a promotion only changes a pawn's type), so 15 slots per group hold every piece of any
// position the generators can meet.
enum {
  kGroupSlots = 15,
  kKnightSlot = 1,
  kBishopSlot = kKnightSlot + kGroupSlots,
  kRookSlot = kBishopSlot + kGroupSlots,
  kQueenSlot = kRookSlot + kGroupSlots,
  kKingSlot = kQueenSlot + kGroupSlots,
  kSlots = kKingSlot + 1
};

// What every piece of a position attacks, with the occupancy of the position: the input of
// the pseudo-legal generators and of the picker's exchange tests.
struct AttackMap {
  u64 attacks[2][kSlots];  // [colour][slot]: slot 0 union, then per-piece attack sets
  int squares[2][kSlots];  // square of the piece whose attacks stand in the same slot
  u64 pawnAttacks[2];      // squares attacked by each colour's pawns
  u64 groupAttacks[2][8];  // [colour][piece type]: union of the group's slots (knight..queen)
  int counts[8][2];        // [piece type][colour] for knights, bishops, rooks and queens
  int kings[2];            // king square per colour
  u64 rookCheckSquares;    // squares from which a rook or queen would attack their king
  u64 bishopCheckSquares;  // the same along diagonals
  int theirKing;           // king square of the side not to move
  u64 theirKingBit;

  void Compute(const Position& pos);
  // Destinations from which a piece of this type of the side to move gives direct check, with
  // the occupancy of Compute. A knight's and a pawn's are read backwards from their king.
  u64 DirectCheckSquares(const Position& pos, int pieceType) const {
    switch (pieceType) {
      case kPawn: return PawnAttacks(1 - pos.sideToMove, theirKing);
      case kKnight: return pseudoAttacks[kKnight][theirKing];
      case kBishop: return bishopCheckSquares;
      case kRook: return rookCheckSquares;
      case kQueen: return bishopCheckSquares | rookCheckSquares;
      default: return 0;
    }
  }
};

// The picker's generators, in their fixed order. Each writes from list[count] and answers the
// new end; neither writes the terminating 0. The list needs room for kMaxMoves entries.
// Captures first: knights, king (not onto squares their pieces attack), pawn captures,
// en passant, promotions without capture (queen, rook, bishop, knight), queens, rooks,
// bishops.
int GenerateCaptures(const Position& pos, const AttackMap& map, Move* list, int count);
// Quiet moves: castling (h-side first), knights, bishops, rooks, queens, pawn pushes, king.
int GenerateQuiets(const Position& pos, const AttackMap& map, Move* list, int count);

// Castling of the side to move on `side` (kKingSide, kQueenSide: the right's rook on the
// h-side or the a-side of the king), all but the attacked squares: the right not lost, its
// king and rook on their start squares (Position::castlingKingSquare, ::castlingRook), every
// other square of the king's and the rook's ways empty. Castling is possible when, besides,
// no square of the king's walk (Position::castlingWalk: start to landing) is attacked by the
// opponent once the rook has left its square.
bool CastlingUnblocked(const Position& pos, int side);
// Whether the opponent attacks a square of the king's walk (asked square by square, with the
// castling rook lifted: it shields nothing once it has moved).
bool KingWalkAttacked(const Position& pos, int side);
// The move word of the castling on `side`: the king's two-file step (e1g1) for standard
// chess, the king taking its own rook (e1h1, b1a1, flagged with kEnPassantFlag, which only a
// castling king move carries) in Chess960 mode or whenever the king does not move two files.
// With a rook off its corner the two-file step is flagged too, so that make/unmake take the
// right's rook (DoMove: a flagged king move without capture is a castling).
u32 CastlingMove(const Position& pos, int side);
// The side of a castling move of the position's list, or -1 for any other move: a king move
// without capture that is flagged or steps two files.
inline int CastlingSideOf(Move move) {
  const MoveFields& fields = move.fields;
  const int from = fields.from, to = fields.to;
  if (fields.piece != kKing || fields.captured != 0 ||
      (!fields.enPassant && to - from != 2 && from - to != 2))
    return -1;
  return to > from ? kKingSide : kQueenSide;
}
// Whether coordinate squares from-to name the castling `move`: its own squares, the king taking
// its rook, or (for a king that moves two files) the king's landing square.
bool CastlingTextMatches(const Position& pos, Move move, int from, int to);

// Whether a stored move (a table move or a killer) is one the generators could produce for
// this position: the right piece on its origin, a reachable and free destination, the
// captured type, the promotion field, and the castling rules of GenerateQuiets.
bool IsPseudoLegal(const Position& pos, Move move);

// A stored move's word with the fields the position gives: the piece on its origin and the
// type on its destination (a pawn for en passant, none for a castling). The squares,
// promotion, en-passant and gives-check fields stay as stored; 0 stays 0.
Move CompleteMove(const Position& pos, u32 word);

// Checks and pins of the side to move.
struct PinsAndChecks {
  u64 checkers;  // their pieces that attack our king
  u64 pinned;    // our pieces that alone stand between our king and their slider
  u64 line[4];   // the pinned pieces by the line they are held on: rank, file, diagonal, anti
};
void ComputePinsAndChecks(const Position& pos, PinsAndChecks& c);

// The origins of the side to move from which a pseudo-legal move can never leave its king
// attacked, unless it is a king move or an en-passant capture: none in check; otherwise
// every square off the lines through the king on which one of their sliders of the
// matching kind stands (only a piece on such a line can be pinned). The search skips the
// attack test after making such a move.
u64 SafeOrigins(const Position& pos, bool inCheck);
inline bool NeedsNoLegalityTest(Move move, u64 safeOrigins) {
  return ((safeOrigins >> (move.word & 63)) & 1) && ((move.word >> 20) & 7) != kKing &&
         !(move.word & kEnPassantFlag);
}

// Every legal move of the position, without ordering, the gives-check flag or a weight:
// castling, knights, bishops, rooks, queens, pawns (promotions queen first), en passant and
// king steps. Writes into list, which has room for kMaxMoves entries (every legal move is
// one that the picker's generators produce, and their bound is argued at MovePicker::moves);
// answers the count and writes a terminating 0 after the last move. A side to move without
// a king has no moves, and no move takes their king.
int GenerateLegalMoves(const Position& pos, Move* list);
