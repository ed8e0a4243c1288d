// Piece-square tables: the twelve base tables (opening and endgame per piece type, by square
// from White's side, a1 = 0) and the installed table of PackedScore words by cell code.
#pragma once
#include "board/tipos.h"
#include "eval/packed.h"

extern const int8_t PstPawnOpp[64], PstPawnEG[64], PstKnightOpp[64], PstKnightEG[64];
extern const int8_t PstBishopOpp[64], PstBishopEG[64], PstRookOpp[64], PstRookEG[64];
extern const int8_t PstQueenOpp[64], PstQueenEG[64], PstKingOpp[64], PstKingEG[64];

// [cell code][square]: rows 1..6 white pieces, rows 9..14 black pieces holding the negated value
// of the mirrored square; rows 0, 7, 8 and 15 stay zero. Filled by InstalaPst.
extern PackedScore TablaPST[16][64];

// Material words by piece type (index peon..dama) and the bishop pair at index 0, packed from
// the parameters by InstalaPst.
enum { kParAlfiles = 0 };
extern PackedScore ValorMaterial[6];

// Fills TablaPST from the base tables (pawn, knight, bishop, rook, queen, king) and packs
// ValorMaterial. Every call rebuilds the same contents.
void InstalaPst();
