// Transposition table: slot choice, claiming, the depth rule, ages and sizes.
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

TEST_F(HashTable, ProbeThenStoreUsesSlotZeroThenSlotOne) {
  const u64 k1 = Key(7, 1), k2 = Key(7, 2);
  EXPECT_EQ(Of(t.Probe(k1, 0)), kMiss);
  EXPECT_EQ(Entry(7, 0).Read().key, k1);  // claimed at once
  Put(k1, 3, kBoundExact, 25, 1234);
  t.Probe(k2, 0);
  EXPECT_EQ(Entry(7, 1).Read().key, k2);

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
    EXPECT_EQ(Of(t.Peek(k, c.probePly)), stored) << c.score << " at " << c.probePly;
  }
  // A key the table does not hold: a miss for both readers.
  EXPECT_EQ(Of(t.Peek(Key(21, 99), 4)), kMiss);
  EXPECT_EQ(Of(t.Probe(Key(21, 99), 4)), kMiss);
}

TEST_F(HashTable, ClaimedButUnstoredSlotIsTakenOver) {
  t.Probe(Key(9, 1), 0);
  t.Probe(Key(9, 2), 0);
  EXPECT_EQ(Entry(9, 0).Read().key, Key(9, 2));
  EXPECT_EQ(Of(t.Peek(Key(9, 2), 0)), kMiss);  // a claim holds no result
  // The first key has lost its claim; its store takes slot 0 back, as it holds no result.
  Put(Key(9, 1), 1, kBoundLower, 5, 7);
  EXPECT_EQ(Entry(9, 0).Read().key, Key(9, 1));
  EXPECT_EQ(Entry(9, 1).Read().key, 0u);
}

TEST_F(HashTable, BucketZeroIsNeverCached) {
  for (u64 n = 0; n < 3; n++) {
    Put(Key(0, n), 5, kBoundExact, 100, 99);
    EXPECT_EQ(Of(t.Probe(Key(0, n), 0)), kMiss) << n;
  }
  EXPECT_EQ(Entry(0, 0).Read().data, 0u);
}

TEST_F(HashTable, ShallowerStoreRefreshesOnlyKeyMoveAndEvaluation) {
  const u64 k = Key(11, 1);
  Put(k, 6, kBoundLower, -321, 10 | kGivesCheckFlag, 44);
  t.NewSearch();
  Put(k, 2, kBoundExact, 50, 20, -17);
  // The old move's check flag went with it.
  EXPECT_EQ(Of(t.Probe(k, 0)), (Fields{true, 6, kBoundLower, -321, 20, -17}));
  EXPECT_EQ(Entry(11, 0).Read().data >> 28, 1u);  // the old age stays
  // Equal depth overwrites and takes the current age.
  Put(k, 6, kBoundUpper, 40, 30);
  EXPECT_EQ(Entry(11, 0).Read().data, Data(6, kBoundUpper, 40) | 2u << 28);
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
    EXPECT_EQ(Of(t.Peek(k, 0)), stored) << c.move << " " << c.eval;
  }
}

// The victim for a new key: an entry of an earlier search (or an empty one) before any of
// the current search, the shallowest within each group, the lowest slot on a tie.
TEST_F(HashTable, NewKeyReplacesOlderThenShallowerEntries) {
  const struct {
    const char* what;
    int depth[4];
    bool current[4];  // written in the current search (else in the one before)
    int victim;
  } cases[] = {
      {"all current: the shallowest", {9, 3, 7, 5}, {true, true, true, true}, 1},
      {"all current, equal depths: slot 0", {4, 4, 4, 4}, {true, true, true, true}, 0},
      {"an earlier one beats a shallower current one", {9, 1, 12, 1}, {true, true, false, true}, 2},
      {"the shallowest of the earlier ones", {6, 2, 8, 1}, {false, true, false, true}, 0},
      {"the shallowest of all earlier ones", {9, 9, 3, 8}, {false, false, false, false}, 2},
  };
  u64 bucket = 60;
  for (const auto& c : cases) {
    ++bucket;
    for (int i = 0; i < 4; i++) {
      const u32 age = c.current[i] ? u32(t.age.load()) : u32(t.age.load() + 5) % 7;
      Entry(bucket, i).Write(Key(bucket, u64(i) + 1), Data(c.depth[i], kBoundExact, 0) | age << 28,
                             u32(i) + 1, kNoEval);
    }
    Put(Key(bucket, 9), 1, kBoundLower, 7, 99);
    EXPECT_EQ(Entry(bucket, c.victim).Read().key, Key(bucket, 9)) << c.what;
    EXPECT_EQ(Of(t.Probe(Key(bucket, 9), 0)), (Fields{true, 1, kBoundLower, 7, 99, kNoEval}))
        << c.what;
    for (int i = 0; i < 4; i++) {
      if (i != c.victim) {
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
    EXPECT_EQ(Of(t.Peek(k, 0)), kMiss) << c.what;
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
