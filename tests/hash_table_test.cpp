// Transposition table: slot choice, the replacement rules, ages and sizes.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "search/score.h"
#include "search/transposition_table.h"

namespace {

// One table for the whole file, never freed (it is reachable, so no leak is reported).
TranspositionTable& Table() {
  static TranspositionTable* t = new TranspositionTable;
  return *t;
}

class HashTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Table().Resize(4), 4);
    ASSERT_EQ(Table().buckets, 65535);
    Table().NewSearch();  // age 1
  }
  TranspositionTable& t = Table();
  // The n-th key that falls in bucket b.
  u64 Key(u64 b, u64 n) const { return b + n * u64(t.buckets); }
  TTEntry& Entry(u64 b, int i) { return t.entries[b * 4 + i]; }
  // The data word of an entry as it is stored, without its age.
  static u32 Data(int depth, Bound bound, int score) {
    return u32(depth) << 20 | u32(bound) << 16 | (u32(score) & 0xFFFF);
  }
  // A result stored by a node at ply 0.
  void Put(u64 key, int depth, Bound bound, int score, u32 move = 0, int eval = kNoEval) {
    t.Store(key, depth, bound, score, 0, Move(move), eval);
  }
};

// What a probe hands out, field by field, for comparisons.
struct Fields {
  bool hit;
  int depth;
  Bound bound;
  int score;
  u32 move;
  int eval;
  bool operator==(const Fields& o) const {
    return hit == o.hit && depth == o.depth && bound == o.bound && score == o.score &&
           move == o.move && eval == o.eval;
  }
};
Fields Of(const TTProbe& p) {
  return {p.hit, p.depth, p.bound, p.score, p.move.word, p.staticEval};
}
void PrintTo(const Fields& f, std::ostream* os) {
  *os << "{hit " << f.hit << " depth " << f.depth << " bound " << f.bound << " score " << f.score
      << " move " << f.move << " eval " << f.eval << "}";
}
const Fields kMiss = {false, 0, kBoundNone, 0, 0, kNoEval};

// A probe that misses leaves the bucket exactly as it was; stores fill the empty slots in
// order.
TEST_F(HashTable, MissChangesNothingAndStoresFillEmptySlots) {
  const u64 k1 = Key(7, 1), k2 = Key(7, 2);
  EXPECT_EQ(Of(t.Probe(k1, 0)), kMiss);
  for (int i = 0; i < 4; i++) EXPECT_EQ(Entry(7, i).Read().key, 0u) << i;
  Put(k1, 3, kBoundExact, 25, 1234);
  Put(k2, 9, kBoundLower, -4, 55);
  EXPECT_EQ(Entry(7, 0).Read().key, k1);
  EXPECT_EQ(Entry(7, 1).Read().key, k2);

  // A full bucket: misses of other keys leave every entry as it was.
  Put(Key(7, 3), 1, kBoundUpper, 0, 1);
  Put(Key(7, 4), 2, kBoundUpper, 0, 2);
  TTContents before[4];
  for (int i = 0; i < 4; i++) before[i] = Entry(7, i).Read();
  for (u64 n = 5; n < 20; n++) EXPECT_EQ(Of(t.Probe(Key(7, n), 3)), kMiss) << n;
  for (int i = 0; i < 4; i++) {
    const TTContents after = Entry(7, i).Read();
    EXPECT_EQ(after.key, before[i].key) << i;
    EXPECT_EQ(after.data, before[i].data) << i;
    EXPECT_EQ(after.move, before[i].move) << i;
  }
  EXPECT_EQ(Of(t.Probe(k1, 0)), (Fields{true, 3, kBoundExact, 25, 1234, kNoEval}));
  EXPECT_EQ(Entry(7, 0).Read().data >> 28, 1u);
}

// Every field of a stored result reads back, each bound, at any depth the word holds; a mate
// score or a table result is kept as the distance from the storing node, so a node at another
// ply reads it from its own root: a mate found 3 plies below a node at ply 5 is 3 plies below it
// at ply 9 too, and so is a position the endgame tables hold.
TEST_F(HashTable, StoredFieldsReadBackAtTheProbingPly) {
  const struct {
    int depth;
    Bound bound;
    int score, storePly, probePly, probedScore;
  } cases[] = {
      {1, kBoundUpper, -321, 0, 0, -321},
      {7, kBoundLower, 500, 3, 11, 500},  // no mate: the same at every ply
      {12, kBoundExact, 0, 5, 2, 0},
      {255, kBoundExact, 17, 0, 0, 17},
      {9, kBoundLower, kMate - 8, 5, 9, kMate - 12},  // mates in 3 plies from the node
      {9, kBoundUpper, -(kMate - 8), 5, 9, -(kMate - 12)},
      {4, kBoundExact, kMate - 40, 30, 10, kMate - 20},  // found deep, read nearer the root
      {4, kBoundLower, kTbWin - 8, 5, 9, kTbWin - 12},   // a table win 3 plies below the node
      {4, kBoundUpper, -(kTbWin - 8), 5, 9, -(kTbWin - 12)},
      {4, kBoundExact, kTbWinThreshold - 1, 3, 9, kTbWinThreshold - 1},  // no table result
      {4, kBoundUpper, -(kTbWinThreshold - 1), 40, 3, -(kTbWinThreshold - 1)},
      {6, kBoundExact, kMate - 1 - 10, 10, 3, kMate - 1 - 3},  // the nearest mate a node scores
      {6, kBoundExact, 10 + 1 - kMate, 10, 3, 3 + 1 - kMate},  // and the nearest it suffers
  };
  u64 n = 0;
  for (const auto& c : cases) {
    const u64 k = Key(21, ++n);
    t.Store(k, c.depth, c.bound, c.score, c.storePly, Move(77 | kGivesCheckFlag), -45);
    const Fields stored = {true, c.depth, c.bound, c.probedScore, 77 | kGivesCheckFlag, -45};
    EXPECT_EQ(Of(t.Probe(k, c.probePly)), stored) << c.score << " at " << c.probePly;
  }
  EXPECT_EQ(Of(t.Probe(Key(21, 99), 4)), kMiss);  // a key the table does not hold
}

// Entry 0 of bucket 0 never carries data (an empty entry reads as key 0); the bucket's other
// three entries do.
TEST_F(HashTable, BucketZeroKeepsItsFirstEntryEmpty) {
  for (u64 n = 1; n <= 3; n++) Put(Key(0, n), 5, kBoundExact, 100, u32(n));
  EXPECT_EQ(Entry(0, 0).Read().data, 0u);
  for (u64 n = 1; n <= 3; n++)
    EXPECT_EQ(Of(t.Probe(Key(0, n), 0)), (Fields{true, 5, kBoundExact, 100, u32(n), kNoEval})) << n;
  Put(Key(0, 4), 9, kBoundExact, 1, 4);  // evicts one of the three, never lands in entry 0
  EXPECT_EQ(Entry(0, 0).Read().data, 0u);
  EXPECT_EQ(Of(t.Probe(Key(0, 4), 0)).hit, true);
}

// The same key again: a shallower result replaces the stored one unless that one is of the
// current search, not exact, and deeper by more than three plies; then only the move (if the
// new result has one) and the evaluation change.
TEST_F(HashTable, SameKeyReplacementRule) {
  const struct {
    const char* what;
    int oldDepth;
    Bound oldBound;
    bool oldCurrent;
    int newDepth;
    Bound newBound;
    u32 newMove;
    bool replaced;
  } cases[] = {
      {"deeper", 4, kBoundLower, true, 8, kBoundUpper, 20, true},
      {"equal depth", 6, kBoundLower, true, 6, kBoundUpper, 20, true},
      {"three plies shallower", 9, kBoundLower, true, 6, kBoundUpper, 20, true},
      {"four plies shallower", 10, kBoundLower, true, 6, kBoundUpper, 20, false},
      {"four shallower, no move", 10, kBoundUpper, true, 6, kBoundLower, 0, false},
      {"an exact score", 20, kBoundLower, true, 2, kBoundExact, 20, true},
      {"over an earlier search's deep entry", 20, kBoundExact, false, 1, kBoundUpper, 20, true},
      {"quiescence over an earlier search's", 12, kBoundLower, false, 0, kBoundUpper, 0, true},
  };
  u64 bucket = 30;
  for (const auto& c : cases) {
    const u64 k = Key(++bucket, 1);
    if (!c.oldCurrent) t.NewSearch();
    Put(k, c.oldDepth, c.oldBound, -321, 10 | kGivesCheckFlag, 44);
    if (!c.oldCurrent) {
      for (int i = 0; i < 5; i++) t.NewSearch();  // back to the age before the store, and on
    }
    const u32 ageBefore = Entry(bucket, 0).Read().data >> 28;
    Put(k, c.newDepth, c.newBound, 50, c.newMove, -17);
    const u32 move = c.newMove != 0 ? c.newMove : 10 | kGivesCheckFlag;
    const Fields expected = c.replaced ? Fields{true, c.newDepth, c.newBound, 50, move, -17}
                                       : Fields{true, c.oldDepth, c.oldBound, -321, move, -17};
    EXPECT_EQ(Of(t.Probe(k, 0)), expected) << c.what;
    EXPECT_EQ(Entry(bucket, 0).Read().data >> 28, c.replaced ? u32(t.age.load()) : ageBefore)
        << c.what;
    for (int i = 1; i < 4; i++) EXPECT_EQ(Entry(bucket, i).Read().key, 0u) << c.what;
  }
}

// The entry keeps a move's squares, promotion, en-passant and gives-check fields (the rest
// is the board's: CompleteMove) and an evaluation of 16 bits; one beyond them, or none,
// reads back as none. The score and the flags beside them are untouched.
TEST_F(HashTable, MoveFieldsAndEvaluationReadBack) {
  const u32 kFullWord = 0xFFFFFFFFu;  // every field set, weight included
  const struct {
    u32 move;
    int eval;
    u32 movePut;
    int evalPut;
  } cases[] = {
      {0, kNoEval, 0, kNoEval},
      {kFullWord, 0, 0xFFFF | kGivesCheckFlag, 0},
      {kFullWord & ~kGivesCheckFlag, -1, 0xFFFF, -1},
      {12 | 28 << 6, 32767, 12 | 28 << 6, 32767},
      {1, -32767, 1, -32767},
      {1, 32768, 1, kNoEval},
      {1, -32768, 1, kNoEval},
      {1, kNoEval, 1, kNoEval},
  };
  u64 n = 0;
  for (const auto& c : cases) {
    const u64 k = Key(13, ++n);
    Put(k, 3, kBoundUpper, -200, c.move, c.eval);
    const Fields stored = {true, 3, kBoundUpper, -200, c.movePut, c.evalPut};
    EXPECT_EQ(Of(t.Probe(k, 0)), stored) << c.move << " " << c.eval;
  }
}

// The victim for a new key: an empty entry first, else the one worth least, worth being the
// depth, less 8 plies for each search since it was stored, plus 2 for an exact score; the
// lowest slot on a tie.
TEST_F(HashTable, NewKeyReplacesTheEntryWorthLeast) {
  constexpr int kEmpty = -1;
  const Bound X = kBoundExact, L = kBoundLower, U = kBoundUpper;
  const struct {
    const char* what;
    int depth[4];  // kEmpty: no result
    int searchesAgo[4];
    Bound bound[4];
    int victim;
  } cases[] = {
      {"all current: the shallowest", {9, 3, 7, 5}, {0, 0, 0, 0}, {X, X, X, X}, 1},
      {"all current, equal depths: slot 0", {4, 4, 4, 4}, {0, 0, 0, 0}, {X, X, X, X}, 0},
      {"an empty entry before any", {1, 1, kEmpty, 1}, {3, 3, 0, 3}, {U, U, U, U}, 2},
      {"a shallow earlier one goes first", {9, 9, 9, 3}, {0, 0, 0, 1}, {L, L, L, X}, 3},
      {"a deep earlier one outlasts a shallow current one",
       {9, 1, 12, 1},
       {0, 0, 1, 0},
       {X, L, X, L},
       1},
      {"two searches ago weighs more", {20, 5, 9, 9}, {2, 0, 0, 0}, {X, X, X, X}, 0},
      {"a bound before an exact score of equal depth", {4, 4, 5, 6}, {0, 0, 0, 0}, {X, L, L, U}, 1},
      {"the ages wrap from 1 to 6", {7, 7, 7, 7}, {0, 5, 1, 0}, {X, X, X, X}, 1},
  };
  u64 bucket = 60;
  for (const auto& c : cases) {
    ++bucket;
    for (int i = 0; i < 4; i++) {
      const u32 age = u32((t.age.load() - 1 - c.searchesAgo[i] + 6) % 6 + 1);
      if (c.depth[i] == kEmpty)
        Entry(bucket, i).Write(0, 0, 0, kNoEval);
      else
        Entry(bucket, i).Write(Key(bucket, u64(i) + 1), Data(c.depth[i], c.bound[i], 0) | age << 28,
                               u32(i) + 1, kNoEval);
    }
    Put(Key(bucket, 9), 1, kBoundLower, 7, 99);
    EXPECT_EQ(Entry(bucket, c.victim).Read().key, Key(bucket, 9)) << c.what;
    EXPECT_EQ(Of(t.Probe(Key(bucket, 9), 0)), (Fields{true, 1, kBoundLower, 7, 99, kNoEval}))
        << c.what;
    for (int i = 0; i < 4; i++) {
      if (i != c.victim && c.depth[i] != kEmpty) {
        EXPECT_EQ(Entry(bucket, i).Read().key, Key(bucket, u64(i) + 1)) << c.what;
      }
    }
  }
}

// A table full of results of the current search still takes new ones, deep ones included,
// and they stay found while shallower keys keep coming.
TEST_F(HashTable, FullTableKeepsStoringNewDeepResults) {
  const u64 n = u64(t.buckets) * 4;
  for (u64 i = 0; i < n; i++) Put(Key(1 + i % (u64(t.buckets) - 1), 10 + i), 5, kBoundExact, 1, 1);
  const u64 deepCount = 1000;
  for (u64 i = 0; i < deepCount; i++) Put(Key(1 + i * 37, 100000 + i), 20, kBoundLower, 3, 7);
  // Shallow keys pass through the same buckets afterwards.
  for (u64 i = 0; i < deepCount * 3; i++)
    Put(Key(1 + (i / 3) * 37, 200000 + i), 2, kBoundUpper, 0, 9);
  u64 found = 0;
  for (u64 i = 0; i < deepCount; i++)
    found +=
        Of(t.Probe(Key(1 + i * 37, 100000 + i), 0)) == Fields{true, 20, kBoundLower, 3, 7, kNoEval};
  EXPECT_EQ(found, deepCount);
}

TEST_F(HashTable, AgesCycleOneToSix) {
  t.Clear();
  EXPECT_EQ(t.age.load(), 0);
  const int expected[] = {1, 2, 3, 4, 5, 6, 1, 2};
  for (int a : expected) {
    t.NewSearch();
    EXPECT_EQ(t.age.load(), a);
  }
}

TEST_F(HashTable, ClearEmptiesEntriesAndAge) {
  Put(Key(40, 1), 3, kBoundExact, 1, 1);
  EXPECT_EQ(t.Clear(), 4);
  EXPECT_EQ(t.age.load(), 0);
  EXPECT_EQ(t.buckets, 65535);
  EXPECT_EQ(Entry(40, 0).Read().key, 0u);
}

// An entry whose content word changed without its check word (as a reader sees one that
// another thread is half-way through writing) belongs to no key: it is not handed out.
TEST_F(HashTable, TornEntryIsNotHandedOut) {
  const struct {
    const char* what;
    u64 content;
  } torn[] = {
      {"other move", u64(Data(7, kBoundExact, 123)) | u64(999) << 32},
      {"other score", u64(Data(7, kBoundExact, -5)) | u64(4321) << 32},
      {"other depth", u64(Data(1, kBoundExact, 123)) | u64(4321) << 32},
      {"other evaluation", u64(Data(7, kBoundExact, 123)) | u64(4321) << 32 | u64(1) << 48},
  };
  u64 bucket = 50;
  for (const auto& c : torn) {
    const u64 k = Key(++bucket, 1);
    Put(k, 7, kBoundExact, 123, 4321);
    Entry(bucket, 0).contents.store(c.content);
    EXPECT_EQ(Of(t.Probe(k, 0)), kMiss) << c.what;
  }
}

// Several threads store and probe the same few buckets at once. Every key has one data and
// move word of its own, so a hit that carries anything else came from another position or
// from a half-written entry. ThreadSanitizer runs it to find any unguarded access.
TEST(HashTableThreads, ConcurrentStoresNeverHandOutAnotherKeysEntry) {
  TranspositionTable& t = Table();
  ASSERT_EQ(t.Resize(4), 4);
  t.NewSearch();
  const u64 kBuckets = 2;  // few buckets, so the threads keep colliding
  auto depth = [](u64 k) { return int(1 + k % 200); };
  auto score = [](u64 k) { return int(k * 7919 % 50000) - 25000; };
  auto move = [](u64 k) { return (u32(k * 2654435761u) | 1u) & (0xFFFFu | kGivesCheckFlag); };
  auto eval = [](u64 k) { return int(k * 40503u % 60001u) - 30000; };
  std::atomic<int> badHits(0), probeHits(0);
  std::vector<std::thread> threads;
  for (int h = 0; h < 4; h++)
    threads.emplace_back([&, h] {
      uint64_t x = 88172645463325252ull + uint64_t(h);
      for (int i = 0; i < 200000; i++) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        const u64 k = 1 + x % kBuckets + (x >> 40) % 16 * u64(t.buckets);
        if (i & 1) {
          t.Store(k, depth(k), kBoundExact, score(k), 0, Move(move(k)), eval(k));
        } else {
          const TTProbe p = t.Probe(k, 0);
          if (!p.hit) continue;
          probeHits++;
          if (p.depth != depth(k) || p.bound != kBoundExact || p.score != score(k) ||
              p.move.word != move(k) || p.staticEval != eval(k))
            badHits++;
        }
      }
    });
  for (std::thread& h : threads) h.join();
  EXPECT_EQ(badHits.load(), 0);
  EXPECT_GT(probeHits.load(), 0);
}

TEST(HashSize, BucketCountsForHashValues) {
  const struct {
    int mb;
    int buckets;
  } cases[] = {{-5, 65535},  {0, 65535},    {1, 65535},        {4, 65535},
               {32, 524287}, {64, 1048575}, {8192, 134217727}, {999999, 134217727}};
  for (const auto& c : cases) EXPECT_EQ(TranspositionTable::BucketsFor(c.mb), c.buckets) << c.mb;
}

TEST(HashSize, ResizeGivesAlignedZeroedTableOfTheAskedSize) {
  TranspositionTable& t = Table();
  t.NewSearch();
  t.Store(12345, 3, kBoundExact, 0, 0, Move(1), kNoEval);
  ASSERT_EQ(t.Resize(64), 64);
  EXPECT_EQ(t.buckets, 1048575);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(t.entries) % 64, 0u);
  EXPECT_EQ(t.age.load(), 0);
  for (int i = 0; i < t.buckets * 4; i += 4099) {
    EXPECT_EQ(t.entries[i].Read().key, 0u);
    EXPECT_EQ(t.entries[i].Read().data, 0u);
  }
  EXPECT_EQ(t.entries[12345 % 1048575 * 4].Read().key, 0u);
  EXPECT_EQ(t.Resize(4), 4);
}

TEST(HashSize, StartUpTableIsTheAdvertisedDefault) {
  TranspositionTable t;
  EXPECT_EQ(t.buckets, 524287);
  EXPECT_EQ(t.Megabytes(), 32);
  EXPECT_EQ(t.age.load(), 0);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define NO_ALLOCATION_LIMIT 1  // the sanitizers' allocators end the program on failure
#else
#define NO_ALLOCATION_LIMIT 0
#endif

// A Hash value that cannot be allocated is halved until it can; the engine stays alive and
// reports the size in use.
TEST(HashSize, FailedAllocationFallsBackToASmallerTable) {
  if (NO_ALLOCATION_LIMIT) GTEST_SKIP() << "sanitizer allocators do not return null";
  if (sizeof(void*) == 4) {
    // 8192 MB cannot even be addressed here.
    TranspositionTable& t = Table();
    const int mb = t.Resize(8192);
    EXPECT_GE(mb, 4);
    EXPECT_LE(mb, 2048);
    EXPECT_EQ(t.buckets, mb * 16384 - 1);
    EXPECT_EQ(t.Resize(4), 4);
    return;
  }
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    rlimit lim = {size_t(1) << 30, size_t(1) << 30};  // 1 GB of address space in all
    setrlimit(RLIMIT_AS, &lim);
    TranspositionTable& t = Table();
    const int mb = t.Resize(8192);
    bool ok = mb >= 4 && mb <= 512 && t.buckets == mb * 16384 - 1 && t.Megabytes() == mb;
    t.NewSearch();
    t.Store(77, 2, kBoundExact, 0, 0, Move(5), kNoEval);
    ok = ok && t.Probe(77, 0).move.word == 5;
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
