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

// Finds the entry of key in its bucket, or claims one for it: an entry of an earlier search
// (or an empty one) before any of the current search, and among those the shallowest, the
// lowest slot on a tie. seen receives what the chosen entry holds. Returns null when the
// chosen entry is entry 0 of bucket 0 (which never carries data).
TTEntry* TranspositionTable::Slot(u64 key, TTContents& seen) {
  const uint64_t bucket = key % uint64_t(buckets);
  TTEntry* bucketEntries = entries + bucket * 4;
  TTContents contents[4];
  for (int i = 0; i < 4; i++) {
    contents[i] = bucketEntries[i].Read();
    if (contents[i].key == key) {
      seen = contents[i];
      return (bucket == 0 && i == 0) ? nullptr : &bucketEntries[i];
    }
  }
  const u32 current = u32(age.load(std::memory_order_relaxed));
  int victim = 0;
  u32 worst = ~0u;
  for (int i = 0; i < 4; i++) {
    // Current entries rank above all others; within each group the depth decides.
    const u32 value = ((contents[i].data >> kAgeShift) == current ? 0x100u : 0u) |
                      ((contents[i].data & kDepthBits) >> kDepthShift);
    if (value < worst) {
      victim = i;
      worst = value;
    }
  }
  bucketEntries[victim].Write(key, 0, 0, kNoEval);
  seen = {key, 0, 0, kNoEval};
  if (bucket == 0 && victim == 0) return nullptr;
  return &bucketEntries[victim];
}

TTProbe TranspositionTable::Probe(u64 key, int ply) {
  TTContents contents;
  if (Slot(key, contents) && contents.data != 0) return HandOut(contents, ply);
  return TTProbe();
}

TTProbe TranspositionTable::Peek(u64 key, int ply) const {
  const TTEntry* bucketEntries = entries + key % uint64_t(buckets) * 4;
  for (int i = 0; i < 4; i++) {
    const TTContents contents = bucketEntries[i].Read();
    if (contents.key == key && contents.data != 0) return HandOut(contents, ply);
  }
  return TTProbe();
}

void TranspositionTable::Store(u64 key, int depth, Bound bound, int score, int ply, Move move,
                               int staticEval) {
  TTContents contents;
  TTEntry* entry = Slot(key, contents);
  if (!entry) return;
  const u32 data = PackData(depth, bound, score, ply);
  const u32 current = u32(age.load(std::memory_order_relaxed));
  entry->Write(key,
               (data & kDepthBits) >= (contents.data & kDepthBits) ? data | current << kAgeShift
                                                                   : contents.data,
               move.word, staticEval);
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
