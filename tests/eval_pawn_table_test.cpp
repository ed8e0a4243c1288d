// The pawn key that make and unmake keep, and the pawn-structure table: an evaluation that
// reads its pawn structures from the table is the evaluation without one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/position.h"
#include "board/zobrist.h"
#include "eval/evaluate.h"
#include "eval/pawn_table.h"
#include "eval/pst.h"
#include "eval_helpers.h"
#include "eval_positions.h"
#include "fixtures.h"

namespace {

using evaltest::AllPositions;
using evaltest::Read;

u64 PawnKeyFromScratch(const Position& d) {
  u64 key = 0;
  for (int color = 0; color < 2; ++color)
    for (int sq = 0; sq < 64; ++sq)
      if (d.bitboards[kPawn][color] & (u64(1) << sq))
        key ^= kZobristKeys[ZobristIndex(sq, kPawn, color)];
  return key;
}

// Random games from positions with castling, en passant and promotions, made move by move
// and then unmade all the way back.
TEST(PawnKey, MakeAndUnmakeKeepIt) {
  const char* starts[] = {fix::kStart,
                          fix::kKiwipete,
                          fix::kPos3,
                          fix::kPos4,
                          fix::kPos5,
                          "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1",
                          "4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1"};
  evaltest::Lcg g{77};
  Position d;
  int promotions = 0, enPassant = 0;
  for (const char* fen : starts) {
    for (int game = 0; game < 40; ++game) {
      Read(d, fen);
      EXPECT_EQ(d.pawnKey, PawnKeyFromScratch(d)) << fen;
      const u64 startKey = d.pawnKey;
      std::vector<UndoRecord> played;
      for (int ply = 0; ply < 120; ++ply) {
        d.GenerateLegal();
        if (d.moveCount == 0) break;
        const Move m = d.moves[g.Next() % unsigned(d.moveCount)];
        promotions += m.fields.promotion != 0;
        enPassant += m.fields.enPassant;
        played.push_back(d.DoMove(m));
        ASSERT_EQ(d.pawnKey, PawnKeyFromScratch(d)) << fen << " ply " << ply;
      }
      while (!played.empty()) {
        d.UndoMove(played.back());
        played.pop_back();
        ASSERT_EQ(d.pawnKey, PawnKeyFromScratch(d)) << fen;
      }
      EXPECT_EQ(d.pawnKey, startKey) << fen;
    }
  }
  EXPECT_GT(promotions, 10);
  EXPECT_GT(enPassant, 3);
}

// The search's form (its pawn table and its running piece-square sum, here the full sum)
// against the form without either.
TEST(PawnTable, SameEvaluationAsWithout) {
  PawnTable table;
  Position d;
  EvalScratch a{}, b{};
  // Twice over the set: first the entries are written, then read (or overwritten by another
  // structure of the same slot).
  for (int pass = 0; pass < 2; ++pass)
    for (const std::string& fen : AllPositions()) {
      Read(d, fen);
      EXPECT_EQ(EvaluateInto(d, -30000, 30000, table, PieceSquareSum(d), b),
                EvaluateInto(d, -30000, 30000, a))
          << fen;
      EXPECT_EQ(Evaluate(d, -30000, 30000, table, PieceSquareSum(d)), Evaluate(d, -30000, 30000))
          << fen;
      EXPECT_EQ(a.pawnsMg, b.pawnsMg) << fen;
      EXPECT_EQ(a.pawnsEg, b.pawnsEg) << fen;
      for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(a.passedPawns[c], b.passedPawns[c]) << fen;
        EXPECT_EQ(a.pawnAttacks[c], b.pawnAttacks[c]) << fen;
        EXPECT_EQ(a.neverPawnAttacked[c], b.neverPawnAttacked[c]) << fen;
        EXPECT_EQ(a.pawnRearSpan[c], b.pawnRearSpan[c]) << fen;
      }
    }
}

}  // namespace
