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

// Both perspectives' accumulators of one position, by colour.
struct AccumulatorPair {
  Accumulator perspective[2];
};

// The accumulator of a position from one perspective, from scratch, and both of them.
void RefreshAccumulator(const Network& net, const Position& position, int perspective,
                        Accumulator& accumulator);
void RefreshAccumulators(const Network& net, const Position& position, AccumulatorPair& pair);
void AddFeature(const Network& net, int feature, Accumulator& accumulator);
void RemoveFeature(const Network& net, int feature, Accumulator& accumulator);

// The accumulators of the position after a move, from those before it and the move's undo
// record (the pieces taken off less, the pieces put on added), in one pass over each
// perspective; after may be before itself.
void UpdateAccumulators(const Network& net, const AccumulatorPair& before, const UndoRecord& undo,
                        AccumulatorPair& after);
// Whether the pair holds the position's accumulators (the invariant checks compare the
// search's incremental ones so).
bool AccumulatorsMatch(const Network& net, const Position& position, const AccumulatorPair& pair);

// Centipawns for the side to move, from its accumulator and the other side's, clamped to
// +-kNnueEvalLimit.
constexpr int kNnueEvalLimit = 20000;
int EvaluateNetwork(const Network& net, const Accumulator& sideToMove, const Accumulator& other);
inline int EvaluateNetwork(const Network& net, const AccumulatorPair& pair, int sideToMove) {
  return EvaluateNetwork(net, pair.perspective[sideToMove], pair.perspective[1 - sideToMove]);
}
// The same from scratch, refreshing both accumulators.
int EvaluateNetwork(const Network& net, const Position& position);
