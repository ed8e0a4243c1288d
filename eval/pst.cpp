#include "eval/pst.h"

#include "eval/param.h"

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

PackedScore PieceSquareSum(const Position& pos) {
  u32 sum = 0;
  for (int sq = 0; sq < 64; ++sq) sum += u32(pstTable[pos.mailbox[sq]][sq]);  // row 0 is zero
  return AsInt32(sum);
}
