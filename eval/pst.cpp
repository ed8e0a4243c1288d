#include "eval/pst.h"

#include "eval/param.h"

// Rows run from rank 1 up to rank 8, each from file a to file h.
// clang-format off

const int8_t kPstPawnMg[64] = {
    0, 0, 0, 0, 0, 0, 0, 0,  // rank 1
    -5, 1, 2, 3, 3, 2, 1, -5,  // rank 2
    -1, 3, -1, -2, -2, -1, 3, -1,  // rank 3
    0, 1, 2, 2, 2, 2, 1, 0,  // rank 4
    4, 0, 0, 3, 3, 0, 0, 4,  // rank 5
    18, 0, 3, 10, 10, 3, 0, 18,  // rank 6
    5, 11, -1, -3, -3, -1, 11, 5,  // rank 7
    0, 0, 0, 0, 0, 0, 0, 0,  // rank 8
};
const int8_t kPstPawnEg[64] = {
    0, 0, 0, 0, 0, 0, 0, 0,  // rank 1
    -4, 6, -4, -2, -2, -4, 6, -4,  // rank 2
    -2, 10, -1, 1, 1, -1, 10, -2,  // rank 3
    2, 7, 1, -2, -2, 1, 7, 2,  // rank 4
    -5, 4, -2, -3, -3, -2, 4, -5,  // rank 5
    -1, 9, 8, -12, -12, 8, 9, -1,  // rank 6
    -1, 0, -1, -2, -2, -1, 0, -1,  // rank 7
    0, 0, 0, 0, 0, 0, 0, 0,  // rank 8
};
const int8_t kPstKnightMg[64] = {
    -63, -5, -11, -11, -11, -11, -5, -63,  // rank 1
    -27, -13, -4, -5, -5, -4, -13, -27,  // rank 2
    -12, -1, 4, 10, 10, 4, -1, -12,  // rank 3
    -5, 3, 0, 6, 6, 0, 3, -5,  // rank 4
    6, 2, 10, 1, 1, 10, 2, 6,  // rank 5
    4, 10, 22, 26, 26, 22, 10, 4,  // rank 6
    6, 3, 12, 22, 22, 12, 3, 6,  // rank 7
    -109, -3, -3, 3, 3, -3, -3, -109,  // rank 8
};
const int8_t kPstKnightEg[64] = {
    -28, -20, -18, -11, -11, -18, -20, -28,  // rank 1
    -14, -11, -11, -5, -5, -11, -11, -14,  // rank 2
    -11, -10, -1, 1, 1, -1, -10, -11,  // rank 3
    -4, 0, 7, 7, 7, 7, 0, -4,  // rank 4
    -1, 4, 10, 9, 9, 10, 4, -1,  // rank 5
    0, 0, 10, 11, 11, 10, 0, 0,  // rank 6
    -6, 2, 5, 6, 6, 5, 2, -6,  // rank 7
    -46, 5, 5, 2, 2, 5, 5, -46,  // rank 8
};
const int8_t kPstBishopMg[64] = {
    -6, 2, 0, -1, -1, 0, 2, -6,  // rank 1
    -2, 0, 5, 0, 0, 5, 0, -2,  // rank 2
    -2, 3, 0, 2, 2, 0, 3, -2,  // rank 3
    6, -5, 0, 4, 4, 0, -5, 6,  // rank 4
    -1, -1, 9, 13, 13, 9, -1, -1,  // rank 5
    -2, 12, 4, 9, 9, 4, 12, -2,  // rank 6
    -15, 1, 5, 4, 4, 5, 1, -15,  // rank 7
    5, 7, 0, -2, -2, 0, 7, 5,  // rank 8
};
const int8_t kPstBishopEg[64] = {
    -6, -6, -10, -5, -5, -10, -6, -6,  // rank 1
    -5, -4, -3, 0, 0, -3, -4, -5,  // rank 2
    -6, 0, 0, 4, 4, 0, 0, -6,  // rank 3
    -4, -3, 4, 2, 2, 4, -3, -4,  // rank 4
    0, 2, 4, 5, 5, 4, 2, 0,  // rank 5
    0, 3, 0, 1, 1, 0, 3, 0,  // rank 6
    -2, 2, -1, -3, -3, -1, 2, -2,  // rank 7
    0, 1, 0, 1, 1, 0, 1, 0,  // rank 8
};
const int8_t kPstRookMg[64] = {
    -1, -2, 0, 1, 1, 0, -2, -1,  // rank 1
    -3, 2, 0, 1, 1, 0, 2, -3,  // rank 2
    -4, -6, 0, 0, 0, 0, -6, -4,  // rank 3
    -3, -7, -4, -8, -8, -4, -7, -3,  // rank 4
    3, -2, 0, 1, 1, 0, -2, 3,  // rank 5
    8, 18, 14, 15, 15, 14, 18, 8,  // rank 6
    3, 3, 6, 5, 5, 6, 3, 3,  // rank 7
    3, 3, 8, 6, 6, 8, 3, 3,  // rank 8
};
const int8_t kPstRookEg[64] = {
    -12, -10, -8, -8, -8, -8, -10, -12,  // rank 1
    -6, -8, -7, -7, -7, -7, -8, -6,  // rank 2
    -3, -2, -5, -4, -4, -5, -2, -3,  // rank 3
    0, -3, 1, 1, 1, 1, -3, 0,  // rank 4
    3, 6, 10, 6, 6, 10, 6, 3,  // rank 5
    7, 7, 13, 13, 13, 13, 7, 7,  // rank 6
    6, 9, 9, 13, 13, 9, 9, 6,  // rank 7
    5, 5, 5, 6, 6, 5, 5, 5,  // rank 8
};
const int8_t kPstQueenMg[64] = {
    -2, -2, -6, -1, -1, -6, -2, -2,  // rank 1
    -3, -1, 4, 2, 2, 4, -1, -3,  // rank 2
    -1, 0, 0, 4, 4, 0, 0, -1,  // rank 3
    -4, -1, 1, 0, 0, 1, -1, -4,  // rank 4
    -1, -3, 4, 2, 2, 4, -3, -1,  // rank 5
    0, -1, 8, 6, 6, 8, -1, 0,  // rank 6
    0, 7, 4, 4, 4, 4, 7, 0,  // rank 7
    12, 9, 0, 14, 14, 0, 9, 12,  // rank 8
};
const int8_t kPstQueenEg[64] = {
    -5, -8, -12, -9, -9, -12, -8, -5,  // rank 1
    -3, -5, -7, -6, -6, -7, -5, -3,  // rank 2
    -2, -3, 1, -1, -1, 1, -3, -2,  // rank 3
    -1, 1, 1, 3, 3, 1, 1, -1,  // rank 4
    -4, 2, 3, 7, 7, 3, 2, -4,  // rank 5
    3, 10, 2, 9, 9, 2, 10, 3,  // rank 6
    3, 6, 5, 6, 6, 5, 6, 3,  // rank 7
    4, 4, 6, 6, 6, 6, 4, 4,  // rank 8
};
const int8_t kPstKingMg[64] = {
    -2, 11, -21, -8, -8, -21, 11, -2,  // rank 1
    -13, 6, -28, -33, -33, -15, 6, -13,  // rank 2
    -25, -18, -20, -21, -21, -20, -18, -25,  // rank 3
    -32, -28, -29, -29, -29, -29, -28, -32,  // rank 4
    -42, -40, -47, -44, -44, -47, -40, -42,  // rank 5
    -52, -47, -56, -58, -58, -56, -47, -52,  // rank 6
    -58, -63, -63, -63, -63, -63, -63, -58,  // rank 7
    -60, -62, -65, -68, -68, -65, -62, -60,  // rank 8
};
const int8_t kPstKingEg[64] = {
    -44, -33, -22, -33, -33, -22, -33, -44,  // rank 1
    -18, -8, -6, 1, 1, -6, -8, -18,  // rank 2
    -14, -1, 3, 6, 6, 3, -1, -14,  // rank 3
    -5, 5, 15, 17, 17, 15, 5, -5,  // rank 4
    -4, 16, 24, 27, 27, 24, 16, -4,  // rank 5
    15, 26, 27, 30, 30, 27, 26, 15,  // rank 6
    14, 32, 17, 28, 28, 17, 32, 14,  // rank 7
    13, 17, 3, 17, 17, 3, 17, 13,  // rank 8
};
// clang-format on

PackedScore pstTable[16][64];
PackedScore packedMaterial[6];

namespace {

void InstallPieceTables(int pieceType, const int8_t* mg, const int8_t* eg) {
  for (int s = 0; s < 64; ++s) {
    PackedScore v = Pack(mg[s], eg[s]);
    pstTable[pieceType][s] = v;
    pstTable[pieceType + 8][s ^ 56] = PackedSub(0, v);
  }
}

}  // namespace

void InitPst() {
  InstallPieceTables(kPawn, kPstPawnMg, kPstPawnEg);
  InstallPieceTables(kKnight, kPstKnightMg, kPstKnightEg);
  InstallPieceTables(kBishop, kPstBishopMg, kPstBishopEg);
  InstallPieceTables(kRook, kPstRookMg, kPstRookEg);
  InstallPieceTables(kQueen, kPstQueenMg, kPstQueenEg);
  InstallPieceTables(kKing, kPstKingMg, kPstKingEg);
  packedMaterial[kPawn] = Pack(ParamValue(kPawnMg), ParamValue(kPawnEg));
  packedMaterial[kKnight] = Pack(ParamValue(kKnightMg), ParamValue(kKnightEg));
  packedMaterial[kBishop] = Pack(ParamValue(kBishopMg), ParamValue(kBishopEg));
  packedMaterial[kRook] = Pack(ParamValue(kRookMg), ParamValue(kRookEg));
  packedMaterial[kQueen] = Pack(ParamValue(kQueenMg), ParamValue(kQueenEg));
  packedMaterial[kBishopPairSlot] = Pack(ParamValue(kBishopPairMg), ParamValue(kBishopPairEg));
}
