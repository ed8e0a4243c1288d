// Integer inference of the learned evaluation.
#include "eval/nnue.h"

#include <algorithm>

#if defined(__AVX2__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#endif

namespace {

// The sums stay within int16 (nnue_network.h), so the wrap of the conversion never happens.
inline void AddRow(const int16_t* row, int hidden, int16_t* values) {
  for (int h = 0; h < hidden; ++h) values[h] = int16_t(values[h] + row[h]);
}
inline void SubtractRow(const int16_t* row, int hidden, int16_t* values) {
  for (int h = 0; h < hidden; ++h) values[h] = int16_t(values[h] - row[h]);
}

// The row of a feature's weights.
inline const int16_t* FeatureRow(const Network& net, int feature) {
  return net.featureWeights.data() + size_t(feature) * size_t(net.hidden);
}

// out = in less the removed rows plus the added ones, summed in int: the result is within int16
// (nnue_network.h), whatever the order. out may be in.
template <int kRemoved, int kAdded>
inline void UpdateRows(const int16_t* in, const int16_t* const* removed,
                       const int16_t* const* added, int hidden, int16_t* out) {
  for (int h = 0; h < hidden; ++h) {
    int value = in[h];
    for (int i = 0; i < kRemoved; ++i) value -= removed[i][h];
    for (int i = 0; i < kAdded; ++i) value += added[i][h];
    out[h] = int16_t(value);
  }
}

// The sum over h of clamp(values[h], 0, 255) * weights[h]. Each product is at most
// 255 * 4096 in size and there are at most 512 of them: the int32 lanes cannot overflow.
int32_t ClippedDot(const int16_t* values, const int16_t* weights, int hidden) {
#if defined(__AVX2__)
  const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi16(kActivationScale);
  __m256i sum = _mm256_setzero_si256();
  for (int h = 0; h < hidden; h += 16) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + h));
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + h));
    const __m256i clipped = _mm256_min_epi16(_mm256_max_epi16(v, zero), top);
    sum = _mm256_add_epi32(sum, _mm256_madd_epi16(clipped, w));
  }
  const __m128i half = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
  const __m128i pairs = _mm_add_epi32(half, _mm_shuffle_epi32(half, 0x4e));
  return _mm_cvtsi128_si32(_mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, 0xb1)));
#elif defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(kActivationScale);
  __m128i sum = _mm_setzero_si128();
  for (int h = 0; h < hidden; h += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + h));
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + h));
    const __m128i clipped = _mm_min_epi16(_mm_max_epi16(v, zero), top);
    sum = _mm_add_epi32(sum, _mm_madd_epi16(clipped, w));
  }
  const __m128i pairs = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4e));
  return _mm_cvtsi128_si32(_mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, 0xb1)));
#elif defined(__ARM_NEON) && defined(__aarch64__)
  const int16x8_t zero = vdupq_n_s16(0), top = vdupq_n_s16(kActivationScale);
  int32x4_t sum = vdupq_n_s32(0);
  for (int h = 0; h < hidden; h += 8) {
    const int16x8_t clipped = vminq_s16(vmaxq_s16(vld1q_s16(values + h), zero), top);
    const int16x8_t w = vld1q_s16(weights + h);
    sum = vmlal_s16(sum, vget_low_s16(clipped), vget_low_s16(w));
    sum = vmlal_s16(sum, vget_high_s16(clipped), vget_high_s16(w));
  }
  return vaddvq_s32(sum);
#else
  int32_t sum = 0;
  for (int h = 0; h < hidden; ++h)
    sum += int32_t(std::clamp<int>(values[h], 0, kActivationScale)) * weights[h];
  return sum;
#endif
}

}  // namespace

void RefreshAccumulator(const Network& net, const Position& position, int perspective,
                        Accumulator& accumulator) {
  std::copy(net.featureBiases.begin(), net.featureBiases.end(), accumulator.values);
  for (int sq = 0; sq < 64; ++sq)
    if (position.mailbox[sq])
      AddFeature(net, FeatureIndex(perspective, position.mailbox[sq], sq), accumulator);
}

void AddFeature(const Network& net, int feature, Accumulator& accumulator) {
  AddRow(FeatureRow(net, feature), net.hidden, accumulator.values);
}

void RemoveFeature(const Network& net, int feature, Accumulator& accumulator) {
  SubtractRow(FeatureRow(net, feature), net.hidden, accumulator.values);
}

void RefreshAccumulators(const Network& net, const Position& position, AccumulatorPair& pair) {
  for (int perspective = kWhite; perspective <= kBlack; ++perspective)
    RefreshAccumulator(net, position, perspective, pair.perspective[perspective]);
}

void UpdateAccumulators(const Network& net, const AccumulatorPair& before, const UndoRecord& undo,
                        AccumulatorPair& after) {
  for (int perspective = kWhite; perspective <= kBlack; ++perspective) {
    const int16_t* removed[kMaxChanges];
    const int16_t* added[kMaxChanges];
    for (int i = 0; i < undo.removedCount; ++i)
      removed[i] = FeatureRow(
          net, FeatureIndex(perspective, undo.removed[i].pieceCode, undo.removed[i].square));
    for (int i = 0; i < undo.addedCount; ++i)
      added[i] =
          FeatureRow(net, FeatureIndex(perspective, undo.added[i].pieceCode, undo.added[i].square));
    const int16_t* in = before.perspective[perspective].values;
    int16_t* out = after.perspective[perspective].values;
    // A quiet move or a promotion, a capture, a castling; any other count row by row.
    if (undo.removedCount == 1 && undo.addedCount == 1)
      UpdateRows<1, 1>(in, removed, added, net.hidden, out);
    else if (undo.removedCount == 2 && undo.addedCount == 1)
      UpdateRows<2, 1>(in, removed, added, net.hidden, out);
    else if (undo.removedCount == 2 && undo.addedCount == 2)
      UpdateRows<2, 2>(in, removed, added, net.hidden, out);
    else {
      UpdateRows<0, 0>(in, removed, added, net.hidden, out);
      for (int i = 0; i < undo.removedCount; ++i) SubtractRow(removed[i], net.hidden, out);
      for (int i = 0; i < undo.addedCount; ++i) AddRow(added[i], net.hidden, out);
    }
  }
}

bool AccumulatorsMatch(const Network& net, const Position& position, const AccumulatorPair& pair) {
  AccumulatorPair fresh;
  RefreshAccumulators(net, position, fresh);
  for (int perspective = kWhite; perspective <= kBlack; ++perspective)
    if (!std::equal(fresh.perspective[perspective].values,
                    fresh.perspective[perspective].values + net.hidden,
                    pair.perspective[perspective].values))
      return false;
  return true;
}

int EvaluateNetwork(const Network& net, const Accumulator& sideToMove, const Accumulator& other) {
  const int32_t sum = net.outputBias +
                      ClippedDot(sideToMove.values, net.outputWeights.data(), net.hidden) +
                      ClippedDot(other.values, net.outputWeights.data() + net.hidden, net.hidden);
  // |sum| <= 1,071,628,800 (nnue_network.h): times 400 it needs 64 bits.
  const int64_t centipawns =
      int64_t(sum) * kEvalScale / (int64_t(kActivationScale) * kOutputWeightScale);
  return int(std::clamp<int64_t>(centipawns, -kNnueEvalLimit, kNnueEvalLimit));
}

int EvaluateNetwork(const Network& net, const Position& position) {
  Accumulator accumulators[2];
  RefreshAccumulator(net, position, kWhite, accumulators[kWhite]);
  RefreshAccumulator(net, position, kBlack, accumulators[kBlack]);
  const int us = position.sideToMove;
  return EvaluateNetwork(net, accumulators[us], accumulators[1 - us]);
}
