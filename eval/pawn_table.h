// The pawn-structure table: the part of the pawn group that reads nothing but the pawns, kept
// by the pawn key. Each search worker owns one and hands it to the evaluation of its search
// board (eval/evaluate.h), so no entry is ever shared between threads.
#pragma once
#include <memory>

#include "board/types.h"

// What the pawns alone decide: the bitboards the later groups read, the connected pawns,
// the doubled counts and the terms of backward, doubled, unsupported and healthy pawns.
struct PawnStructure {
  u64 key;
  u64 attacks[2];        // squares the colour's pawns attack
  u64 neverAttacked[2];  // squares no pawn of the colour attacks now or after advancing
  u64 passed[2];
  u64 rearSpan[2];   // squares behind a pawn of the colour on its file
  u64 connected[2];  // pawns beside or defended by another of their colour
  int32_t mg, eg;    // the terms, from White's side
  int32_t doubled[2];
};

class PawnTable {
 public:
  enum { kEntries = 8192 };  // a power of two; 8192 entries of 112 bytes
  PawnTable() : entries_(new PawnStructure[kEntries]()) {
    // No pawn key is all ones in practice; a fresh entry matches no position.
    for (int i = 0; i < kEntries; ++i) entries_[i].key = ~u64(0);
  }
  PawnStructure& Entry(u64 key) { return entries_[key & (kEntries - 1)]; }

 private:
  std::unique_ptr<PawnStructure[]> entries_;
};
