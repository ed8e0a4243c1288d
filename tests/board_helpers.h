// Helpers of the board tests: moves from coordinate text, whole-board comparison and a
// from-scratch check of the counts and keys.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "board/position.h"
#include "board/zobrist.h"

namespace boardtest {

inline int ParseSquare(const char* t) { return (t[0] - 'a') + (t[1] - '1') * 8; }

// The move word for "e2e4" / "b7a8q" on this board, with the fields a generator would set.
inline Move MoveFromText(const Position& d, const char* text) {
  Move j;
  const int f = ParseSquare(text), t = ParseSquare(text + 2);
  j.fields.from = u32(f);
  j.fields.to = u32(t);
  j.fields.piece = u32(d.PieceTypeOn(f));
  j.fields.captured = u32(d.PieceTypeOn(t));
  if (d.PieceTypeOn(f) == kPawn && (f & 7) != (t & 7) && d.PieceTypeOn(t) == kNoPiece) {
    j.fields.enPassant = 1;
    j.fields.captured = kPawn;
  }
  const char* letters = " pnbrqk";
  if (text[4]) j.fields.promotion = u32(strchr(letters, text[4]) - letters);
  return j;
}

// Every field that a set-up, DoMove or UndoMove may change.
inline void ExpectSameBoard(const Position& a, const Position& b) {
  EXPECT_EQ(a.hash, b.hash);
  EXPECT_EQ(a.sideToMove, b.sideToMove);
  EXPECT_EQ(0, memcmp(a.occupied, b.occupied, sizeof a.occupied));
  EXPECT_EQ(0, memcmp(a.bitboards, b.bitboards, sizeof a.bitboards));
  EXPECT_EQ(0, memcmp(a.kingSquare, b.kingSquare, sizeof a.kingSquare));
  EXPECT_EQ(0, memcmp(a.mailbox, b.mailbox, sizeof a.mailbox));
  EXPECT_EQ(a.castling, b.castling);
  EXPECT_EQ(a.epSquare, b.epSquare);
  EXPECT_EQ(a.pawnKey, b.pawnKey);
  EXPECT_EQ(0, memcmp(a.pieceCount, b.pieceCount, sizeof a.pieceCount));
}

// Mailbox, bitboards, counts, the pawn key and (when computed) the key agree.
inline void ExpectConsistent(const Position& d) {
  u64 occupancy[2] = {0, 0};
  int pieceCount[16] = {0};
  u64 pawnKey = 0;
  u64 key = kZobristKeys[kZobristSide + d.sideToMove];
  for (int sq = 0; sq < 64; ++sq) {
    const int c = d.mailbox[sq];
    const u64 bit = u64(1) << sq;
    for (int t = 0; t < 8; ++t)
      for (int col = 0; col < 2; ++col)
        EXPECT_EQ((d.bitboards[t][col] & bit) != 0, c != 0 && t == (c & 7) && col == (c >> 3))
            << "square " << sq << " type " << t << " colour " << col;
    if (!c) continue;
    occupancy[c >> 3] |= bit;
    pieceCount[c]++;
    key ^= kZobristKeys[ZobristIndex(sq, c & 7, c >> 3)];
    if ((c & 7) == kPawn) pawnKey ^= kZobristKeys[ZobristIndex(sq, kPawn, c >> 3)];
  }
  EXPECT_EQ(d.occupied[0], occupancy[0]);
  EXPECT_EQ(d.occupied[1], occupancy[1]);
  EXPECT_EQ(0, memcmp(d.pieceCount, pieceCount, sizeof pieceCount));
  EXPECT_EQ(d.pawnKey, pawnKey);
  if (d.hash) {
    EXPECT_EQ(d.hash, key);
  }
}

}  // namespace boardtest
