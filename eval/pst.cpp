#include "eval/pst.h"

#include "eval/param.h"

PackedScore pstTable[16][64];
PackedScore packedMaterial[6];

const PstBaseTable kPstBaseTables[kPstBaseTableCount] = {
    {"kPstPawnMg", kPstPawnMg},     {"kPstPawnEg", kPstPawnEg},     {"kPstKnightMg", kPstKnightMg},
    {"kPstKnightEg", kPstKnightEg}, {"kPstBishopMg", kPstBishopMg}, {"kPstBishopEg", kPstBishopEg},
    {"kPstRookMg", kPstRookMg},     {"kPstRookEg", kPstRookEg},     {"kPstQueenMg", kPstQueenMg},
    {"kPstQueenEg", kPstQueenEg},   {"kPstKingMg", kPstKingMg},     {"kPstKingEg", kPstKingEg},
};

namespace {

void InstallPieceTables(int pieceType, const int8_t* mg, const int8_t* eg) {
  for (int sq = 0; sq < 64; ++sq) {
    const PackedScore score = Pack(mg[sq], eg[sq]);
    pstTable[pieceType][sq] = score;
    pstTable[pieceType + 8][sq ^ 56] = PackedSub(0, score);
  }
}

}  // namespace

void InitPst() {
  for (int pieceType = kPawn; pieceType <= kKing; ++pieceType)
    InstallPieceTables(pieceType, kPstBaseTables[PstBaseTableIndex(pieceType, 0)].values,
                       kPstBaseTables[PstBaseTableIndex(pieceType, 1)].values);
  packedMaterial[kPawn] = Pack(ParamValue(kPawnMg), ParamValue(kPawnEg));
  packedMaterial[kKnight] = Pack(ParamValue(kKnightMg), ParamValue(kKnightEg));
  packedMaterial[kBishop] = Pack(ParamValue(kBishopMg), ParamValue(kBishopEg));
  packedMaterial[kRook] = Pack(ParamValue(kRookMg), ParamValue(kRookEg));
  packedMaterial[kQueen] = Pack(ParamValue(kQueenMg), ParamValue(kQueenEg));
  packedMaterial[kBishopPairSlot] = Pack(ParamValue(kBishopPairMg), ParamValue(kBishopPairEg));
}

PackedScore PieceSquareSum(const Position& pos) {
  u32 sum = 0;
  for (int sq = 0; sq < 64; ++sq) sum += u32(pstTable[pos.mailbox[sq]][sq]);  // row 0 is zero
  return AsInt32(sum);
}
