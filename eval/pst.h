// Piece-square tables: the twelve base tables (middlegame and endgame per piece type, by square
// from White's side, a1 = 0), the installed table of PackedScore words by cell code, and the
// piece-square sum of a position, in full or move by move.
#pragma once
#include "board/position.h"
#include "board/types.h"
#include "board/undo_record.h"
#include "eval/packed_score.h"

extern const int8_t kPstPawnMg[64], kPstPawnEg[64], kPstKnightMg[64], kPstKnightEg[64];
extern const int8_t kPstBishopMg[64], kPstBishopEg[64], kPstRookMg[64], kPstRookEg[64];
extern const int8_t kPstQueenMg[64], kPstQueenEg[64], kPstKingMg[64], kPstKingEg[64];

// The twelve base tables with their names in the source, in weight order: pawn Mg, pawn Eg,
// knight Mg, ... king Eg (table (pieceType - 1) * 2 + half). The one list that the start-up,
// the trace, the tuner and the dumps go by.
struct PstBaseTable {
  const char* name;
  const int8_t* values;
};
enum { kPstBaseTableCount = 12 };
extern const PstBaseTable kPstBaseTables[kPstBaseTableCount];
// The table of a piece type (kPawn..kKing) and half (0 middlegame, 1 endgame).
constexpr int PstBaseTableIndex(int pieceType, int half) { return (pieceType - 1) * 2 + half; }

// [cell code][square]: rows 1..6 white pieces, rows 9..14 black pieces holding the negated value
// of the mirrored square; rows 0, 7, 8 and 15 stay zero. Zero-initialized storage, filled by
// InitPst at start-up.
extern PackedScore pstTable[16][64];

// Material words by piece type (index kPawn..kQueen) and the bishop pair at index 0, packed from
// the parameters by InitPst.
enum { kBishopPairSlot = 0 };
extern PackedScore packedMaterial[6];

// Fills pstTable from the base tables (pawn, knight, bishop, rook, queen, king) and packs
// packedMaterial. Every call rebuilds the same contents.
void InitPst();

// The sum of pstTable over the pieces of the position, from scratch. Sums wrap as 32-bit words:
// any order of additions gives the same word.
PackedScore PieceSquareSum(const Position& pos);

// What a move adds to the sum: the entries of the pieces it put on less those it took off.
inline PackedScore PieceSquareDelta(const UndoRecord& undo) {
  u32 delta = 0;
  for (int i = 0; i < undo.addedCount; ++i)
    delta += u32(pstTable[undo.added[i].pieceCode][undo.added[i].square]);
  for (int i = 0; i < undo.removedCount; ++i)
    delta -= u32(pstTable[undo.removed[i].pieceCode][undo.removed[i].square]);
  return AsInt32(delta);
}
