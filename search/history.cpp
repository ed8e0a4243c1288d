// History tables and their bounded update.
#include "search/history.h"

#include <cstring>

namespace {
const int16_t kNoButterfly[64][64] = {};
// A correction update weighs the search's error by its remaining depth plus one, at most
// kMaxCorrectionWeight, out of kCorrectionWeights.
constexpr int kCorrectionWeights = 256;
constexpr int kMaxCorrectionWeight = 16;
}  // namespace

const PieceToHistory kNoContinuation = {};
const CaptureHistory kNoCaptureHistory = {};
const MoveOrdering kNoMoveOrdering = {kNoButterfly, &kNoContinuation, &kNoContinuation,
                                      &kNoCaptureHistory};

// The cap meets the square at 20 * 20 = 400 and stays below 512, above which the decay in
// ApplyHistoryBonus would exceed the entry itself.
int HistoryBonus(int depth) { return depth >= 20 ? 400 : depth * depth; }

void ApplyHistoryBonus(int16_t& entry, int bonus) {
  const int value = entry;
  const int magnitude = bonus < 0 ? -bonus : bonus;
  entry = int16_t(value + 32 * bonus - value * magnitude / 512);
}

SearchHistory::SearchHistory()
    : butterfly(), continuation(), counterMoves(), captures(), pawnCorrection(), clearsSeen(0) {}

void SearchHistory::Clear() {
  std::memset(butterfly, 0, sizeof butterfly);
  std::memset(continuation, 0, sizeof continuation);
  std::memset(counterMoves, 0, sizeof counterMoves);
  std::memset(captures, 0, sizeof captures);
  std::memset(pawnCorrection, 0, sizeof pawnCorrection);
}

void SearchHistory::FollowClears(const TranspositionTable& table) {
  const u32 clears = table.clears.load(std::memory_order_relaxed);
  if (clears == clearsSeen) return;
  Clear();
  clearsSeen = clears;
}

void SearchHistory::Update(int side, Move move, PieceToHistory* oneBack, PieceToHistory* twoBack,
                           int bonus) {
  const int from = move.fields.from, to = move.fields.to;
  // Type 3 of side 1 gives 3 | 8 = 11.
  const int piece = int(move.fields.piece) | side << 3;
  ApplyHistoryBonus(butterfly[side][from][to], bonus);
  if (oneBack) ApplyHistoryBonus((*oneBack)[piece][to], bonus);
  if (twoBack) ApplyHistoryBonus((*twoBack)[piece][to], bonus);
}

void SearchHistory::UpdateCapture(int side, Move move, int bonus) {
  const int piece = int(move.fields.piece) | side << 3;
  ApplyHistoryBonus(captures[piece][move.fields.to][move.fields.captured], bonus);
}

void SearchHistory::UpdateCorrection(int side, u64 pawnKey, int depth, int error) {
  constexpr int kLimit = kMaxCorrection * kCorrectionGrain;
  // The error is capped at the largest correction, so the products stay in 32 bits.
  if (error > kMaxCorrection) error = kMaxCorrection;
  if (error < -kMaxCorrection) error = -kMaxCorrection;
  const int weight = depth + 1 < kMaxCorrectionWeight ? depth + 1 : kMaxCorrectionWeight;
  int32_t& entry = pawnCorrection[side][pawnKey & (kCorrectionEntries - 1)];
  int value = (entry * (kCorrectionWeights - weight) + error * kCorrectionGrain * weight) /
              kCorrectionWeights;
  if (value > kLimit) value = kLimit;
  if (value < -kLimit) value = -kLimit;
  entry = value;
}
