#include "search/transposition_table.h"

#include <cstdint>
#include <cstdlib>

namespace {
constexpr u32 kDepthBits = 0x0FF00000u;
constexpr int kDepthShift = 20;
constexpr int kBoundShift = 16;
constexpr u32 kCheckBit = 1u << 18;  // the move's gives-check flag, kept in the data word
constexpr int kAgeShift = 28;
constexpr u32 kStoredMoveBits = 0xFFFFu;
constexpr u32 kScoreBits = 0xFFFFu;
constexpr int kEvalOffset = 32768;  // evaluations -32767..32767 keep 1..65535; 0 is none
constexpr int kAges = 6;            // searches age entries 1..6, then 1 again

// Replacement: what an entry is worth keeping, in plies of depth.
constexpr int kAgePenalty = 8;  // for each search between the entry's and the current one
constexpr int kExactBonus = 2;  // an exact score over a bound
// A result of the current search that is deeper than a new one of the same key by more than
// this keeps its depth, bound and score.
constexpr int kDepthSlack = 3;

// The data word of a result at ply. A mate score or a table result is kept as the distance from
// the node that stores it, so that it holds wherever on a path the same position is met again.
u32 PackData(int depth, Bound bound, int score, int ply) {
  if (score >= kTbWinThreshold)
    score += ply;
  else if (score <= -kTbWinThreshold)
    score -= ply;
  return u32(depth) << kDepthShift | u32(bound) << kBoundShift | (u32(score) & kScoreBits);
}

// A found entry as a node at ply reads it: its mate scores and table results counted from the
// root again.
TTProbe HandOut(const TTContents& c, int ply) {
  TTProbe probe;
  probe.hit = true;
  probe.move = Move(c.move);
  int score = int(c.data & kScoreBits);
  if (score > kMate) score -= 65536;  // the low 16 bits back to a signed score
  if (score >= kTbWinThreshold)
    score -= ply;
  else if (score <= -kTbWinThreshold)
    score += ply;
  probe.score = score;
  probe.staticEval = c.eval;
  probe.depth = int((c.data & kDepthBits) >> kDepthShift);
  probe.bound = Bound((c.data >> kBoundShift) & kBoundExact);
  return probe;
}

int Clamp(int megabytes) {
  if (megabytes < kMinHashMb) return kMinHashMb;
  if (megabytes > kMaxHashMb) return kMaxHashMb;
  return megabytes;
}
}  // namespace

TTContents TTEntry::Read() const {
  const u64 word = contents.load(std::memory_order_relaxed);
  const u64 keyWord = keyXor.load(std::memory_order_relaxed);
  const u32 data = u32(word);
  const u32 move = (u32(word >> 32) & kStoredMoveBits) | ((data & kCheckBit) ? kGivesCheckFlag : 0);
  const int stored = int(word >> 48);
  return {keyWord ^ word, data & ~kCheckBit, move, stored != 0 ? stored - kEvalOffset : kNoEval};
}

void TTEntry::Write(u64 key, u32 data, u32 move, int eval) {
  const bool fits = eval > -kEvalOffset && eval < kEvalOffset;
  const u64 word = u64(data | ((move & kGivesCheckFlag) ? kCheckBit : 0)) |
                   u64(move & kStoredMoveBits) << 32 | u64(fits ? eval + kEvalOffset : 0) << 48;
  contents.store(word, std::memory_order_relaxed);
  keyXor.store(key ^ word, std::memory_order_relaxed);
}

int TranspositionTable::BucketsFor(int megabytes) {
  uint64_t count = uint64_t(Clamp(megabytes)) * 16384;  // megabytes * 2^20 / 64, at most 2^27
  return int(count >= 65536 ? count - 1 : 65535);
}

TranspositionTable::TranspositionTable()
    : buckets(0), entries(nullptr), block(nullptr), age(0), clears(0), fallbackTable() {
  Resize(kDefaultHashMb);
}

TranspositionTable::~TranspositionTable() { std::free(block); }

int TranspositionTable::Megabytes() const {
  return block ? int((uint64_t(buckets) + 1) / 16384) : 0;
}

bool TranspositionTable::Allocate(int nbuckets) {
  uint64_t bytes = (uint64_t(nbuckets) * 4 + 8) * sizeof(TTEntry);
  if (bytes > SIZE_MAX) return false;
  void* p = std::calloc(size_t(bytes), 1);  // zeroed
  if (!p) return false;
  block = p;
  uintptr_t a = (reinterpret_cast<uintptr_t>(p) + 63) & ~uintptr_t(63);
  entries = reinterpret_cast<TTEntry*>(a);
  buckets = nbuckets;
  return true;
}

int TranspositionTable::Resize(int megabytes) {
  int mb = Clamp(megabytes);
  int previous = Megabytes();
  std::free(block);
  block = nullptr;
  for (int m = mb;; m /= 2) {
    if (m < kMinHashMb) m = kMinHashMb;
    if (Allocate(BucketsFor(m))) break;
    if (m == kMinHashMb) {
      if (previous > kMinHashMb && Allocate(BucketsFor(previous))) break;
      entries = fallbackTable;
      for (TTEntry& entry : fallbackTable) entry.Write(0, 0, 0, kNoEval);
      buckets = 1;
      break;
    }
  }
  clears.fetch_add(1, std::memory_order_relaxed);
  age = 0;
  return Megabytes();
}

int TranspositionTable::Clear() {
  // Zeroing in place has the effect of a new allocation of the same size and cannot fail.
  const size_t count = size_t(buckets) * 4;
  for (size_t i = 0; i < count; i++) entries[i].Write(0, 0, 0, kNoEval);
  clears.fetch_add(1, std::memory_order_relaxed);
  age = 0;
  return Megabytes();
}

void TranspositionTable::NewSearch() {
  const int previous = age.load(std::memory_order_relaxed);
  age.store(previous + 1 < 7 ? previous + 1 : 1, std::memory_order_relaxed);
}

TTProbe TranspositionTable::Probe(u64 key, int ply) const {
  const TTEntry* bucketEntries = entries + key % uint64_t(buckets) * 4;
  for (int i = 0; i < 4; i++) {
    const TTContents contents = bucketEntries[i].Read();
    if (contents.key == key && contents.data != 0) return HandOut(contents, ply);
  }
  return TTProbe();
}

void TranspositionTable::Store(u64 key, int depth, Bound bound, int score, int ply, Move move,
                               int staticEval) {
  const uint64_t bucket = key % uint64_t(buckets);
  TTEntry* bucketEntries = entries + bucket * 4;
  const int first = bucket == 0 ? 1 : 0;  // entry 0 of bucket 0 never carries data
  const u32 current = u32(age.load(std::memory_order_relaxed));
  const u32 data = PackData(depth, bound, score, ply) | current << kAgeShift;
  int victim = first, leastWorth = 0;
  for (int i = first; i < 4; i++) {
    const TTContents held = bucketEntries[i].Read();
    const int heldDepth = int((held.data & kDepthBits) >> kDepthShift);
    const u32 heldAge = held.data >> kAgeShift;
    if (held.key == key) {
      const bool keepsResult = held.data != 0 && heldAge == current && bound != kBoundExact &&
                               heldDepth > depth + kDepthSlack;
      bucketEntries[i].Write(key, keepsResult ? held.data : data,
                             move.word != 0 ? move.word : held.move, staticEval);
      return;
    }
    // Empty entries are worth least; the rest by depth, age and bound.
    const int searchesAgo = int((current + kAges - heldAge) % kAges);
    const int worth =
        held.data == 0
            ? INT32_MIN
            : heldDepth - kAgePenalty * searchesAgo +
                  (Bound((held.data >> kBoundShift) & kBoundExact) == kBoundExact ? kExactBonus
                                                                                  : 0);
    if (i == first || worth < leastWorth) {
      victim = i;
      leastWorth = worth;
    }
  }
  bucketEntries[victim].Write(key, data, move.word, staticEval);
}

int TranspositionTable::HashFull() const {
  const int sampled = buckets * 4 < 1000 ? buckets * 4 : 1000;
  int filled = 0;
  const u32 current = u32(age.load(std::memory_order_relaxed));
  for (int i = 0; i < sampled; i++) {
    const u32 data = entries[i].Read().data;
    if (data != 0 && data >> kAgeShift == current) filled++;
  }
  return sampled > 0 ? filled * 1000 / sampled : 0;
}
