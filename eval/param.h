// The evaluation's weights: 255 named signed 16-bit parameters, fixed when the program is built.
// Most come in pairs, a middlegame value and an endgame value, blended by game phase.
#pragma once
#include "board/types.h"

struct Param {
  const char* name;
  int16_t value;
};

enum { kParamCount = 255 };
extern const Param kParams[kParamCount];

inline int ParamValue(int i) { return kParams[i].value; }

// Index of each parameter. A family is read as its first member plus an offset (for a rank
// family, member n belongs to rank n counted from the owner's side). The families named
// "_Passed..." and "_BadBishop" drop their leading underscore here, where it is reserved.
// clang-format off
enum ParamIndex {
  kPawnMg = 0, kPawnEg = 1,
  kKnightMg = 2, kKnightEg = 3,
  kBishopMg = 4, kBishopEg = 5,
  kRookMg = 6, kRookEg = 7,
  kQueenMg = 8, kQueenEg = 9,
  kBishopPairMg = 10, kBishopPairEg = 11,
  kDevelopmentFactor = 12,
  kBackwardPawnMg = 13, kBackwardPawnEg = 14,
  kDoubledPawnMg = 15, kDoubledPawnEg = 16,
  kUndoubledBishopPairMg = 17, kUndoubledBishopPairEg = 18,
  kUndoubledNoBishopPairMg = 19, kUndoubledNoBishopPairEg = 20,
  kUnsupportedPawnRank2Mg = 21, kUnsupportedPawnRank2Eg = 22,
  kUnsupportedPawnRank3Mg = 23, kUnsupportedPawnRank3Eg = 24,
  kUnsupportedPawnRank4Mg = 25, kUnsupportedPawnRank4Eg = 26,
  kHealthyPawnMg = 27, kHealthyPawnEg = 28,
  kSupportedKnightMg = 29, kSupportedKnightEg = 30,
  kKnightOutpostMg = 31, kKnightOutpostEg = 32,
  kQueenSeventhMg = 33, kQueenSeventhEg = 34,
  kRookOpenFileMg = 35, kRookOpenFileEg = 36,
  kRookOpenFileNearKingMg = 37, kRookOpenFileNearKingEg = 38,
  kRookSemiOpenFileMg = 39, kRookSemiOpenFileEg = 40,
  kRookSemiOpenFileNearKingMg = 41, kRookSemiOpenFileNearKingEg = 42,
  kTrappedRookMg = 43, kTrappedRookEg = 44,
  kRookSeventhMg = 45, kRookSeventhEg = 46,
  kPawnShelterMg = 47, kPawnShelterEg = 48,
  kKingOpenFileMg = 49, kKingOpenFileEg = 50,
  kBlockedPasserMg = 51, kBlockedPasserEg = 52,
  kPasserEnemyKingDistanceEg = 53,
  kPasserOwnKingDistanceEg = 54,
  kFreePasserRank2Eg = 55,       // ..pn_pFPRFCP7, ranks 2..7
  kConnectedPasserRank1Mg = 61,  // ..PassedConnected8
  kConnectedPasserRank1Eg = 69,  // ..PassedConnectedEG8
  kPasserRank1Mg = 77,           // ..Passed8
  kPasserRank1Eg = 85,           // ..PassedEG8
  kBadBishopMg = 93, kBadBishopEg = 94,
  kAttackWeightKnight = 95,
  kAttackWeightBishop = 96,
  kAttackWeightRook = 97,
  kAttackWeightQueen = 98,
  kAttackWeightPawn = 99,
  kAttackWeightKing = 100,
  kKnightMobility0Mg = 101,  // ..pn_MOBKNIGHT8
  kKnightMobility0Eg = 110,  // ..pn_MOBKNIGHTEG8
  kBishopMobility0Mg = 119,  // ..pn_MOBBISHOP13
  kBishopMobility0Eg = 133,  // ..pn_MOBBISHOPEG13
  kRookMobility0Mg = 147,    // ..pn_MOBROOK14
  kRookMobility0Eg = 162,    // ..pn_MOBROOKEG14
  kQueenMobility0Mg = 177,   // ..pn_MOBQUEEN27
  kQueenMobility0Eg = 205,   // ..pn_MOBQUEENEG27
  kPawnThreatKnightMg = 233, kPawnThreatKnightEg = 234,
  kPawnThreatBishopMg = 235, kPawnThreatBishopEg = 236,
  kPawnThreatRookMg = 237, kPawnThreatRookEg = 238,
  kPawnThreatQueenMg = 239, kPawnThreatQueenEg = 240,
  kMinorThreatRookMg = 241, kMinorThreatRookEg = 242,
  kMinorThreatQueenMg = 243, kMinorThreatQueenEg = 244,
  kRookThreatQueenMg = 245, kRookThreatQueenEg = 246,
  kHangingPieceMg = 247, kHangingPieceEg = 248,
  kHangingPawnMg = 249, kHangingPawnEg = 250,
  kPawnPushThreatMg = 251, kPawnPushThreatEg = 252,
  kTempoMg = 253, kTempoEg = 254,
};
// clang-format on
