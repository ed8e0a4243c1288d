// The learned evaluation's inference, in integers only: per-perspective accumulators (a full
// refresh from a position, and feature additions and removals for incremental updates) and
// the output in centipawns for the side to move. Any order of the integer sums gives the same
// result, so the SIMD paths equal the scalar one and every architecture agrees.
#pragma once
#include <cstdint>

#include "board/position.h"
#include "board/undo_record.h"
#include "eval/nnue_network.h"

// The input of a piece (cell code: type | colour << 3) on a square, seen from perspective:
// pieces of the perspective's own colour first, ranks mirrored for Black.
inline int FeatureIndex(int perspective, int pieceCode, int square) {
  const int type = pieceCode & 7, color = pieceCode >> 3;
  const int relativeSquare = perspective == kWhite ? square : square ^ 56;
  return (color != perspective) * 384 + (type - 1) * 64 + relativeSquare;
}

// One perspective's hidden sums: the bias plus the weights of the active inputs. The bound on
// every value (|value| <= 30362, int16) is argued beside the weight limits in nnue_network.h.
struct Accumulator {
  alignas(64) int16_t values[kNnueMaxHidden];
};

// The accumulator of a position from one perspective, from scratch.
void RefreshAccumulator(const Network& net, const Position& position, int perspective,
                        Accumulator& accumulator);
void AddFeature(const Network& net, int feature, Accumulator& accumulator);
void RemoveFeature(const Network& net, int feature, Accumulator& accumulator);

// Applies a move's changes (its undo record: the removals, then the additions) to an
// accumulator of the given perspective, giving the accumulator of the position after the move.
void ApplyChanges(const Network& net, const UndoRecord& undo, int perspective,
                  Accumulator& accumulator);

// Centipawns for the side to move, from its accumulator and the other side's, clamped to
// +-kNnueEvalLimit.
constexpr int kNnueEvalLimit = 20000;
int EvaluateNetwork(const Network& net, const Accumulator& sideToMove, const Accumulator& other);
// The same from scratch, refreshing both accumulators.
int EvaluateNetwork(const Network& net, const Position& position);
