#include <gtest/gtest.h>

#include <cstring>
#include <set>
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

TEST(Params, TableOrderAndNames) {
  std::set<std::string> names;
  for (const Param& p : kParams) {
    ASSERT_NE(p.name, nullptr);
    EXPECT_TRUE(names.insert(p.name).second) << "duplicate " << p.name;
  }
  // Each index constant and the name at that index (the values are the tuner's).
  struct Case {
    int index;
    const char* name;
  } const cases[] = {
      {kPawnMg, "kPawnMg"},
      {kQueenEg, "kQueenEg"},
      {kBishopPairEg, "kBishopPairEg"},
      {kDevelopmentFactor, "kDevelopmentFactor"},
      {kDoubledPawnMg, "kDoubledPawnMg"},
      {kUnsupportedPawnRank4Eg, "kUnsupportedPawnRank4Eg"},
      {kTrappedRookEg, "kTrappedRookEg"},
      {kPawnShelterMg, "kPawnShelterMg"},
      {kKingOpenFileMg, "kKingOpenFileMg"},
      {kPasserOwnKingDistanceEg, "kPasserOwnKingDistanceEg"},
      {kFreePasserRank2Eg, "kFreePasserRank2Eg"},
      {kFreePasserRank2Eg + 5, "pn_pFPRFCP7"},
      {kConnectedPasserRank1Mg + 6, "_PassedConnected7"},
      {kConnectedPasserRank1Eg + 4, "_PassedConnectedEG5"},
      {kPasserRank1Mg + 5, "_Passed6"},
      {kPasserRank1Eg + 7, "_PassedEG8"},
      {kBadBishopMg, "_BadBishop"},
      {kAttackWeightQueen, "kAttackWeightQueen"},
      {kAttackWeightKing, "kAttackWeightKing"},
      {kKnightMobility0Mg + 2, "pn_MOBKNIGHT2"},
      {kKnightMobility0Eg + 8, "pn_MOBKNIGHTEG8"},
      {kBishopMobility0Mg + 13, "pn_MOBBISHOP13"},
      {kBishopMobility0Eg + 13, "pn_MOBBISHOPEG13"},
      {kRookMobility0Mg + 14, "pn_MOBROOK14"},
      {kRookMobility0Eg, "kRookMobility0Eg"},
      {kQueenMobility0Mg + 27, "pn_MOBQUEEN27"},
      {kQueenMobility0Eg + 27, "pn_MOBQUEENEG27"},
      {kPawnThreatKnightMg, "kPawnThreatKnightMg"},
      {kHangingPieceEg, "kHangingPieceEg"},
      {kPawnPushThreatEg, "kPawnPushThreatEg"},
      {kTempoEg, "kTempoEg"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(kParams[c.index].name, c.name) << c.index;
  }
  EXPECT_EQ(kParamCount - 1, kTempoEg);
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
