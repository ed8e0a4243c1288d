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

TEST(Params, TableOrderNamesAndDefaults) {
  std::set<std::string> names;
  for (const Param& p : kParams) {
    ASSERT_NE(p.name, nullptr);
    EXPECT_TRUE(names.insert(p.name).second) << "duplicate " << p.name;
  }
  // Each index constant, the name at that index and its default.
  struct Case {
    int index;
    const char* name;
    int value;
  } const cases[] = {
      {kPawnMg, "kPawnMg", 83},
      {kQueenEg, "kQueenEg", 990},
      {kBishopPairEg, "kBishopPairEg", 46},
      {kDevelopmentFactor, "kDevelopmentFactor", 11},
      {kDoubledPawnMg, "kDoubledPawnMg", -35},
      {kUnsupportedPawnRank4Eg, "kUnsupportedPawnRank4Eg", -5},
      {kTrappedRookEg, "kTrappedRookEg", 126},
      {kPawnShelterMg, "kPawnShelterMg", 3},
      {kKingOpenFileMg, "kKingOpenFileMg", 22},
      {kPasserOwnKingDistanceEg, "kPasserOwnKingDistanceEg", -8},
      {kFreePasserRank2Eg, "kFreePasserRank2Eg", 25},
      {kFreePasserRank2Eg + 5, "pn_pFPRFCP7", 145},
      {kConnectedPasserRank1Mg + 6, "_PassedConnected7", 271},
      {kConnectedPasserRank1Eg + 4, "_PassedConnectedEG5", 70},
      {kPasserRank1Mg + 5, "_Passed6", 48},
      {kPasserRank1Eg + 7, "_PassedEG8", 0},
      {kBadBishopMg, "_BadBishop", -13},
      {kAttackWeightQueen, "kAttackWeightQueen", 45},
      {kAttackWeightKing, "kAttackWeightKing", 0},
      {kKnightMobility0Mg + 2, "pn_MOBKNIGHT2", -8},
      {kKnightMobility0Eg + 8, "pn_MOBKNIGHTEG8", -2},
      {kBishopMobility0Mg + 13, "pn_MOBBISHOP13", 5},
      {kBishopMobility0Eg + 13, "pn_MOBBISHOPEG13", 23},
      {kRookMobility0Mg + 14, "pn_MOBROOK14", 27},
      {kRookMobility0Eg, "kRookMobility0Eg", -1},
      {kQueenMobility0Mg + 27, "pn_MOBQUEEN27", 28},
      {kQueenMobility0Eg + 27, "pn_MOBQUEENEG27", -7},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(kParams[c.index].name, c.name) << c.index;
    EXPECT_EQ(kParams[c.index].value, c.value) << c.name;
  }
  EXPECT_EQ(kParamCount - 1, kQueenMobility0Eg + 27);
}

TEST(Pst, MaterialWordsArePacked) {
  InitPst();
  EXPECT_EQ(packedMaterial[kPawn], 0x00530065);
  EXPECT_EQ(packedMaterial[kKnight], 0x01910134);
  EXPECT_EQ(packedMaterial[kBishop], 0x01910137);
  EXPECT_EQ(packedMaterial[kRook], 0x01F90212);
  EXPECT_EQ(packedMaterial[kQueen], 0x044403DE);
  EXPECT_EQ(packedMaterial[kBishopPairSlot], 0x0022002E);
}

TEST(Pst, BaseTablesAsPrinted) {
  // Whole rows, a..h, that pin the square order and the mirroring of files e..h.
  struct Row {
    const int8_t* table;
    int rank;
    int v[8];
  } const ranks[] = {
      {kPstRookEg, 1, {-12, -10, -8, -8, -8, -8, -10, -12}},
      {kPstKingMg, 2, {-13, 6, -28, -33, -33, -15, 6, -13}},  // given for all eight files
      {kPstKingMg, 8, {-60, -62, -65, -68, -68, -65, -62, -60}},
      {kPstKnightMg, 8, {-109, -3, -3, 3, 3, -3, -3, -109}},
      {kPstPawnEg, 6, {-1, 9, 8, -12, -12, 8, 9, -1}},
      {kPstQueenEg, 1, {-5, -8, -12, -9, -9, -12, -8, -5}},
      {kPstBishopMg, 7, {-15, 1, 5, 4, 4, 5, 1, -15}},
  };
  for (const Row& f : ranks)
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(f.table[(f.rank - 1) * 8 + i], f.v[i]) << "rank " << f.rank;
  const int8_t* symmetric[] = {kPstPawnMg,   kPstPawnEg,   kPstKnightMg, kPstKnightEg,
                               kPstBishopMg, kPstBishopEg, kPstRookMg,   kPstRookEg,
                               kPstQueenMg,  kPstQueenEg,  kPstKingEg};
  for (const int8_t* t : symmetric)
    for (int s = 0; s < 64; ++s) EXPECT_EQ(t[s], t[s ^ 7]) << s;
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

  EXPECT_EQ(pstTable[kKnight][1], -5 * 65536 - 20);           // white knight b1
  EXPECT_EQ(pstTable[kKnight | 8][57], 5 * 65536 + 20);       // black knight b8
  EXPECT_EQ(pstTable[kKing | 8][62], -(11 * 65536 + (-33)));  // black king g8
  EXPECT_EQ(pstTable[kKing][6], 11 * 65536 - 33);             // white king g1
  EXPECT_EQ(pstTable[kRook][0], Pack(-1, -12));
  for (int s = 0; s < 64; ++s) {
    for (int rank : {0, 7, 8, 15}) EXPECT_EQ(pstTable[rank][s], 0);
    for (int t = kPawn; t <= kKing; ++t) EXPECT_EQ(pstTable[t | 8][s ^ 56], -pstTable[t][s]);
  }
  Position d;
  EXPECT_EQ(d.pstScore, 0);  // the start position is symmetric
}

}  // namespace
