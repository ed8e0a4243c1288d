// Transposition table: buckets of four 16-byte entries, one 64-byte line each, shared by
// every search thread.
//
// The entries may be read and written by several search threads at once without a lock.
// An entry keeps its content (data and move in one word) and, beside it, the key XOR that
// content. Each word is written and read whole, so a reader that meets an entry half
// written by another thread sees a key that matches nothing and takes it for a different
// position: a torn entry is never handed to a search.
#pragma once
#include <atomic>
#include <cstddef>

#include "board/types.h"
#include "search/score.h"

// What a stored score is: a bound on the position's value from above or below, or its value.
enum Bound : u32 { kBoundNone = 0, kBoundUpper = 1, kBoundLower = 2, kBoundExact = 3 };

// What the table holds for a position, as Probe hands it to a node.
struct TTProbe {
  bool hit = false;  // a result is stored for the key; without one the rest is empty
  // The stored move: its from, to, promotion and en-passant fields and its gives-check flag;
  // the piece, capture and weight are the board's (CompleteMove). 0 = none.
  Move move;
  int score = 0;  // the stored score, mates and table results counted from the probing node's root
  int staticEval = kNoEval;  // the position's static evaluation; kNoEval when none is stored
  int depth = 0;             // the remaining depth the result was searched with
  Bound bound = kBoundNone;
};

// One entry's words as stored. data: bits 0..15 score (16-bit two's complement, mates and table
// results as the distance from the node that stored them), bits 16..17 the bound, bits 20..27
// depth, bits 28..31 age; 0 = no result. move: as TTProbe::move. eval: as TTProbe::staticEval.
struct TTContents {
  u64 key;
  u32 data;
  u32 move;
  int eval;
};

// One slot of the table, shared between threads (relaxed atomics: each word is whole, and
// the check word ties the two together). The contents word: the data word with the move's
// gives-check flag in its bit 18, the move's 16 identity bits, then the evaluation plus
// 32768 in 16 bits (0 = none).
struct TTEntry {
  std::atomic<u64> keyXor;    // key ^ contents
  std::atomic<u64> contents;  // packed as above

  // The entry as one consistent reading; a torn one reads back with a key of no position
  // that was stored.
  TTContents Read() const;
  void Write(u64 key, u32 data, u32 move, int eval);
};
static_assert(sizeof(TTEntry) == 16, "four entries fill one 64-byte line");
static_assert(std::atomic<u64>::is_always_lock_free, "entries are read and written without a lock");

enum { kMinHashMb = 4, kMaxHashMb = 8192, kDefaultHashMb = 32 };

class TranspositionTable {
 public:
  int buckets;           // buckets in use; the modulus of the index
  TTEntry* entries;      // first 64-byte boundary inside block
  void* block;           // the allocation: (buckets * 4 + 8) entries
  std::atomic<int> age;  // 1..6 during searches, 0 after construction, clear or resize
  // Clear and Resize calls so far: every thread's killers and histories follow it.
  std::atomic<u32> clears;

  // Builds a table of kDefaultHashMb megabytes. The engine that owns it destroys it only
  // once no search thread runs.
  TranspositionTable();
  ~TranspositionTable();
  TranspositionTable(const TranspositionTable&) = delete;
  TranspositionTable& operator=(const TranspositionTable&) = delete;

  // Sets the size to megabytes (clamped to kMinHashMb..kMaxHashMb): megabytes * 16384
  // buckets less one. When the allocation fails the size is halved until one succeeds.
  // Entries are zeroed, the age reset and the killers of every thread are to be emptied. Returns
  // the megabytes now in use (0 only if not even the minimum could be had; the table then caches
  // almost nothing).
  int Resize(int megabytes);
  // Empties the entries (and, through clears, every thread's killers) and resets the age; the
  // size stays. Returns the megabytes
  // in use.
  int Clear();
  // Megabytes of the table in use (buckets + 1 over 16384).
  int Megabytes() const;
  // Fill in permille: entries among the first 1000 that hold a result of the current search.
  int HashFull() const;
  // Bucket count that Resize gives for a Hash value, before any fallback.
  static int BucketsFor(int megabytes);

  // Advances the age: 1, 2, ..., 6, 1, ...
  void NewSearch();
  // What the table holds for key, for a node at ply (its mate scores count from the root). A
  // miss changes nothing: only Store chooses slots.
  TTProbe Probe(u64 key, int ply) const;
  // The result of a node at ply: its remaining depth, bound, score (mates and table results
  // from the root), move and static evaluation. A new key takes the bucket's entry worth least
  // (an empty one first, then by depth, less kAgePenalty plies for each search since it was
  // stored, plus kExactBonus for an exact score). The same key's result is replaced unless the
  // one there is of the current search, not exact, and more than kDepthSlack plies deeper:
  // then only the move (when there is one) and the evaluation are. An evaluation beyond
  // +-32767 is kept as none.
  void Store(u64 key, int depth, Bound bound, int score, int ply, Move move, int staticEval);

 private:
  bool Allocate(int nbuckets);

  // Used only when not even the smallest table can be allocated: one bucket, which keeps
  // Probe and Store safe (everything lands in bucket 0 and is hardly cached).
  alignas(64) TTEntry fallbackTable[4 + 8];
};
