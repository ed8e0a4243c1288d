// Win, draw and loss chances of a search score, per mille from the side to move, as the
// UCI_ShowWDL reports print them. The model was fitted to the engine's own self-play games
// (`quorvin-tools wdlfit`, README "Win, draw and loss"):
//   win  = 1 / (1 + exp((a - score) / b)),  loss = 1 / (1 + exp((a + score) / b)),
//   draw = the rest,
// with a and b cubic polynomials of the material left on the board. Integer arithmetic only,
// so every architecture prints the same numbers.
#pragma once
#include <cstdint>

#include "board/position.h"

// Weights of the model's material count by piece type: pawn 1, knight and bishop 3, rook 5,
// queen 9, king 0 (the start position has 78).
constexpr int kWdlPieceWeight[7] = {0, 1, 3, 3, 5, 9, 0};
// The material count the polynomials read is clamped into this range (promotions can push it
// above the start position's; the fit's data has few positions below the minimum).
constexpr int kWdlMinMaterial = 10;
constexpr int kWdlMaxMaterial = 78;
// The polynomials are of material / kWdlMaterialScale.
constexpr int kWdlMaterialScale = 64;
enum { kWdlCoefficients = 4 };  // constant, linear, square and cube terms
// The fitted coefficients of a (offset) and b (spread), in thousandths of a centipawn,
// constant term first: `quorvin-tools wdlfit` on the 8.4 million records of the games the
// fifth net played (.cache/data-gen6; README "Win, draw and loss").
constexpr int64_t kWdlOffsetCoefficients[kWdlCoefficients] = {326128, -716135, 719883, -255406};
constexpr int64_t kWdlSpreadCoefficients[kWdlCoefficients] = {28202, 243026, -228160, 84958};
// Chances are given per kWdlTotal.
constexpr int kWdlTotal = 1000;

struct WinDrawLoss {
  int win = 0;
  int draw = 0;
  int loss = 0;
};

// The material count of a position by kWdlPieceWeight, unclamped.
int WdlMaterial(const Position& position);
// The model's a and b at a material count (clamped first), in thousandths of a centipawn.
int64_t WdlOffset(int material);
int64_t WdlSpread(int material);
// The chances of a score from the side to move (search/score.h: centipawns, table results,
// mates) at a material count: each 0..1000, summing to 1000; a mate for the side to move is
// 1000 0 0, a mate against it 0 0 1000. Symmetric: the win at score is the loss at -score.
WinDrawLoss WdlOfScore(int score, int material);
