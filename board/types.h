// Basic codes shared by the whole engine: integer types, colours, piece types, the move word.
#pragma once
#include <cstdint>

typedef uint64_t u64;
typedef uint32_t u32;
typedef uint16_t u16;
typedef uint8_t u8;

enum { kWhite = 0, kBlack = 1, kNoColor = 2 };
enum { kNoPiece = 0, kPawn = 1, kKnight = 2, kBishop = 3, kRook = 4, kQueen = 5, kKing = 6 };

// Capacity of every move list (board list and picker list), terminating 0 included.
// The bound is argued at the picker's list (MovePicker::moves, search/move_picker.h).
enum { kMaxMoves = 417 };

// A move in one 32-bit word: the fields below, with the picker's ordering weight on top.
struct MoveFields {
  u32 from : 6;
  u32 to : 6;
  u32 promotion : 3;
  u32 enPassant : 1;
  u32 captured : 3;
  u32 givesCheck : 1;
  u32 piece : 3;
  u32 weight : 9;
};

struct Move {
  union {
    u32 word;
    MoveFields fields;
  };
  Move() : word(0) {}
  Move(u32 moveWord) : word(moveWord) {}
  operator u32() const { return word; }
};
static_assert(sizeof(Move) == 4, "a move is one 32-bit word");

// Parts of the move word. The squares and the promotion name a move of a given position; the
// other fields follow from the position, except the gives-check flag, which the legal move
// list leaves out. The picker compares whole moves without their weights.
constexpr u32 kMoveSquaresMask = 0x7fff;   // bits 0-14: from, to and promotion
constexpr u32 kMoveMask = 0x7fffff;        // bits 0-22: every field but the weight
constexpr int kWeightShift = 23;           // the weight: bits 23-31
constexpr u32 kEnPassantFlag = 1u << 15;   // the en-passant field
constexpr u32 kGivesCheckFlag = 1u << 19;  // the gives-check field
// The promotion and captured fields: a move with neither is quiet for the killers and the
// histories; with the gives-check flag too, quiet for the reductions and the pruning.
constexpr u32 kCaptureOrPromotionBits = 0x77000u;
constexpr u32 kNoisyMoveBits = kCaptureOrPromotionBits | kGivesCheckFlag;

// Whether two words name the same move of one position, whatever their flags and weights.
inline bool SameMove(Move first, Move second) {
  return ((first.word ^ second.word) & kMoveSquaresMask) == 0;
}
