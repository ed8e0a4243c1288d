#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/position.h"
#include "eval/packed_score.h"
#include "eval/param.h"
#include "eval/pst.h"

namespace {

TEST(PackedScore, UnpacksBothHalves) {
  struct Case {
    int32_t keyword;
    int mg, eg;
  } const cases[] = {
      {5439589, 83, 101},          // 0x00530065
      {-5 * 65536 - 12, -5, -12},  // a negative endgame half borrows from the middlegame half
      {4096, 1, 4096},             // a low word of 4096: bit 12 reads the middlegame one too high
      {4097, 1, 4097 - 65536},     // 4097 or more is a negative endgame half
      {4097 * 65536, 1, 0},        // a middlegame half of 4097 wraps to 1
      {4095 * 65536 + 4095, 4095, 4095},
      {-4096 * 65536 - 4096, -4096, -4096},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MgHalf(c.keyword), c.mg) << c.keyword;
    EXPECT_EQ(EgHalf(c.keyword), c.eg) << c.keyword;
  }
}

TEST(PackedScore, PackAndArithmeticRoundTrip) {
  for (int mg = -4096; mg <= 4095; mg += 37) {
    for (int eg = -4096; eg <= 4095; eg += 41) {
      const PackedScore p = Pack(mg, eg);
      ASSERT_EQ(p, int32_t(int64_t(mg) * 65536 + eg));
      ASSERT_EQ(MgHalf(p), mg);
      ASSERT_EQ(EgHalf(p), eg);
    }
  }
  // Sums and differences of packed words are the packed sums while the halves stay in range.
  const PackedScore a = Pack(-300, 250), b = Pack(120, -777);
  EXPECT_EQ(PackedAdd(a, b), Pack(-180, -527));
  EXPECT_EQ(PackedSub(a, b), Pack(-420, 1027));
  EXPECT_EQ(PackedSub(0, Pack(-4096, -4096)), Pack(4096, 4096));  // wraps, no overflow
}

// The evaluation reads a family of the list as its first member plus an offset: member n is
// the line whose name carries the number n counts.
TEST(Params, FamilyMembersAreNamedByTheirOffset) {
  struct Family {
    int first;
    const char* prefix;
    int firstNumber, size;
    const char* suffix;
  } const families[] = {
      {kUnstoppablePassedPawnRank2Eg, "kUnstoppablePassedPawnRank", 2, 6, "Eg"},
      {kConnectedPassedPawnRank1Mg, "kConnectedPassedPawnRank", 1, 8, "Mg"},
      {kConnectedPassedPawnRank1Eg, "kConnectedPassedPawnRank", 1, 8, "Eg"},
      {kPassedPawnRank1Mg, "kPassedPawnRank", 1, 8, "Mg"},
      {kPassedPawnRank1Eg, "kPassedPawnRank", 1, 8, "Eg"},
      {kKnightMobility0Mg, "kKnightMobility", 0, 9, "Mg"},
      {kKnightMobility0Eg, "kKnightMobility", 0, 9, "Eg"},
      {kBishopMobility0Mg, "kBishopMobility", 0, 14, "Mg"},
      {kBishopMobility0Eg, "kBishopMobility", 0, 14, "Eg"},
      {kRookMobility0Mg, "kRookMobility", 0, 15, "Mg"},
      {kRookMobility0Eg, "kRookMobility", 0, 15, "Eg"},
      {kQueenMobility0Mg, "kQueenMobility", 0, 28, "Mg"},
      {kQueenMobility0Eg, "kQueenMobility", 0, 28, "Eg"},
  };
  for (const Family& f : families)
    for (int n = 0; n < f.size; ++n)
      EXPECT_EQ(kParams[f.first + n].name, f.prefix + std::to_string(f.firstNumber + n) + f.suffix);
  // Material: the Mg and Eg values of each piece type from pawn to queen.
  const char* const pieces[] = {"Pawn", "Knight", "Bishop", "Rook", "Queen"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(kParams[kPawnMg + 2 * i].name, "k" + std::string(pieces[i]) + "Mg");
    EXPECT_EQ(kParams[kPawnMg + 2 * i + 1].name, "k" + std::string(pieces[i]) + "Eg");
  }
}

TEST(Pst, MaterialWordsArePacked) {
  InitPst();
  const int slots[] = {kBishopPairSlot, kPawn, kKnight, kBishop, kRook, kQueen};
  const int params[] = {kBishopPairMg, kPawnMg, kKnightMg, kBishopMg, kRookMg, kQueenMg};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(MgHalf(packedMaterial[slots[i]]), ParamValue(params[i])) << i;
    EXPECT_EQ(EgHalf(packedMaterial[slots[i]]), ParamValue(params[i] + 1)) << i;
  }
}

// Pawns never stand on the first or last rank: those entries stay zero.
TEST(Pst, BaseTablesShape) {
  for (int f = 0; f < 8; ++f) {
    EXPECT_EQ(kPstPawnMg[f], 0);
    EXPECT_EQ(kPstPawnEg[56 + f], 0);
  }
}

TEST(Pst, InstalledTable) {
  InitPst();
  static PackedScore copy[16][64];
  memcpy(copy, pstTable, sizeof copy);
  InitPst();
  EXPECT_EQ(0, memcmp(copy, pstTable, sizeof copy)) << "a second install changes the table";

  EXPECT_EQ(pstTable[kKnight][1], Pack(kPstKnightMg[1], kPstKnightEg[1]));  // white knight b1
  EXPECT_EQ(pstTable[kKing][6], Pack(kPstKingMg[6], kPstKingEg[6]));        // white king g1
  EXPECT_EQ(pstTable[kRook][0], Pack(kPstRookMg[0], kPstRookEg[0]));        // white rook a1
  for (int s = 0; s < 64; ++s) {
    for (int rank : {0, 7, 8, 15}) EXPECT_EQ(pstTable[rank][s], 0);
    for (int t = kPawn; t <= kKing; ++t) EXPECT_EQ(pstTable[t | 8][s ^ 56], -pstTable[t][s]);
  }
  Position d;
  EXPECT_EQ(PieceSquareSum(d), 0);  // the start position is symmetric
}

}  // namespace
