/*
 * Plays moves on a Position and checks the board, key, castling bits and en-passant square that
 * result, then takes moves back and compares with a saved copy. The usual path is SetFen, GetHash,
 * MoveFromText, DoMove, and for the way back UndoMove followed by RestoreState with the state
 * saved before the move. Incremental results are judged against an independent source: the
 * position read again from its own FEN, or a brute-force attack scan. Squares count from a1 = 0
 * along the ranks to h8 = 63. The death tests at the end are built only when QUORVIN_CHECKS is on.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/bitboard.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "board_helpers.h"
#include "fixtures.h"

namespace {

using boardtest::MoveFromText;
using boardtest::ParseSquare;

const char* const kKiwipeteBlack =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -";
// The black pawn on b2 can both push to the empty b1 and take the rook on a1, so one position
// serves both promotion kinds.
const char* const kPos4Black = "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 b kq - 0 1";
// The b7 pawn can push or take on a8, and the open a and h files let the rooks capture each other
// from corner to corner.
const char* const kPromotionFen = "r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq - 0 1";

struct MoveCase {
  const char* fen;
  // Coordinate text: origin, destination and an optional promotion letter. The test reads the
  // destination at offset 2, so "b7a8q" yields b7 and then a8.
  const char* move;
};

// One move of every kind the generator produces.
const MoveCase kMoveCases[] = {
    {fix::kStart, "e2e4"},     // double step
    {fix::kStart, "g1f3"},     // quiet knight
    {fix::kKiwipete, "a2a3"},  // single step
    {fix::kKiwipete, "a2a4"},  // double step next to an enemy pawn
    {fix::kKiwipete, "e5f7"},  // capture
    {fix::kKiwipete, "f3h3"},  // queen capture
    {fix::kKiwipete, "e1g1"},  // white king side
    {fix::kKiwipete, "e1c1"},  // white queen side
    {fix::kKiwipete, "e1d1"},  // plain king move
    {fix::kKiwipete, "h1g1"},  // rook leaves its corner
    {fix::kKiwipete, "a1b1"},
    {kKiwipeteBlack, "e8g8"},  // black king side
    {kKiwipeteBlack, "e8c8"},  // black queen side
    {kKiwipeteBlack, "b4c3"},  // pawn capture
    {kKiwipeteBlack, "a6e2"},  // bishop capture
    {kKiwipeteBlack, "h8h4"},
    {kKiwipeteBlack, "a8b8"},
    {kKiwipeteBlack, "c7c5"},  // black double step
    {kPos4Black, "b2b1q"},     // promotion
    {kPos4Black, "b2a1n"},     // capture promotion on a corner
    {kPromotionFen, "b7a8q"},  // capture promotion on a corner
    {kPromotionFen, "b7b8n"},
    {kPromotionFen, "a1a8"},                        // rook takes rook, corner to corner
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6"},  // en passant, white
    {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4d3"},  // en passant, black
    {fix::kPos5, "d7c8q"},
    {fix::kPos6, "c4f7"},
};

TEST(DoMove, MakeUnmakeRestoresEverything) {
  for (const MoveCase& testCase : kMoveCases) {
    SCOPED_TRACE(std::string(testCase.fen) + " " + testCase.move);
    Position d;
    d.SetFen(testCase.fen);
    // SetFen leaves the stored hash at 0, so the key is computed here, before the copy is taken
    // and before DoMove has to update it.
    const u64 key = d.GetHash();
    const Position before = d;
    const Move j = MoveFromText(d, testCase.move);
    // Must be taken before DoMove, because RestoreState later puts this state back after UndoMove.
    const UndoState saved = d.SavedState();

    EXPECT_EQ(d.DoMove(j), 1);
    boardtest::ExpectConsistent(d);
    EXPECT_EQ(d.sideToMove, 1 - before.sideToMove);
    EXPECT_EQ(d.PieceTypeOn(ParseSquare(testCase.move)), kNoPiece);
    EXPECT_NE(d.PieceTypeOn(ParseSquare(testCase.move + 2)), kNoPiece);

    // The incremental key is the key of the same position read from its text.
    Position reread;
    // Reading the text back builds castling bits, en-passant square and key from scratch, so an
    // update that DoMove missed shows up as a difference.
    reread.SetFen(d.GetFen());
    EXPECT_EQ(reread.castling, d.castling);
    EXPECT_EQ(reread.epSquare, d.epSquare);
    EXPECT_EQ(reread.GetHash(), d.GetHash());

    d.UndoMove(j);
    d.RestoreState(saved);
    boardtest::ExpectSameBoard(d, before);
    EXPECT_EQ(d.GetHash(), key);

    // The bare word behaves the same.
    d.DoMove(int(j.word));
    d.UndoMove(int(j.word));
    d.RestoreState(saved);
    boardtest::ExpectSameBoard(d, before);
  }
}

// One white pawn goes e2-e4-d5-c6-b7-a8, taking three pawns and a rook before it promotes.
// Together with the bishop and queen captures and both king moves, this lets errors in the totals
// add up over sixteen plies.
TEST(DoMove, LongSequenceKeepsTotalsAndUnwinds) {
  const char* const worker[] = {"e2e4", "d7d5", "e4d5",  "g8f6", "f1b5", "c7c6", "d5c6", "d8a5",
                                "c6b7", "a5b5", "b7a8q", "e8d7", "g1f3", "b5e2", "e1e2", "f6e4"};
  Position d;
  d.SetFen(fix::kStart);
  const u64 startKey = d.GetHash();
  const Position start = d;
  // Both arrays and both loops use 16, the length of the move list, so a change to the list has to
  // change all four.
  Move madeMoves[16];
  UndoState saved[16];
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(worker[i]);
    madeMoves[i] = MoveFromText(d, worker[i]);
    saved[i] = d.SavedState();
    d.DoMove(madeMoves[i]);
    boardtest::ExpectConsistent(d);
    Position reread;
    reread.SetFen(d.GetFen());
    EXPECT_EQ(reread.GetHash(), d.GetHash());
  }
  // Moves come off last first, since each saved state belongs to the position just before its own
  // move.
  for (int i = 15; i >= 0; --i) {
    d.UndoMove(madeMoves[i]);
    d.RestoreState(saved[i]);
    boardtest::ExpectConsistent(d);
  }
  boardtest::ExpectSameBoard(d, start);
  EXPECT_EQ(d.GetHash(), startKey);
}

TEST(DoMove, CastlingMovesTheRookAndDropsRights) {
  Position d;
  d.SetFen(fix::kKiwipete);
  d.GetHash();
  d.DoMove(MoveFromText(d, "e1g1"));
  EXPECT_EQ(d.mailbox[ParseSquare("f1")], kRook);
  EXPECT_EQ(d.mailbox[ParseSquare("h1")], 0);
  // A set castling bit means a right is lost, so having the full mask set means White can no
  // longer castle on either side.
  EXPECT_EQ(d.castling & kWhiteCastlingBits, kWhiteCastlingBits);
  EXPECT_EQ(d.castling & kBlackCastlingBits, 0);
  EXPECT_EQ(d.kingSquare[kWhite], 6);

  d.SetFen(kKiwipeteBlack);
  d.GetHash();
  d.DoMove(MoveFromText(d, "e8c8"));
  // A mailbox entry is the piece type plus the colour shifted left by 3. White adds nothing, which
  // is why the white rook above compares equal to plain kRook, and an empty square is 0.
  EXPECT_EQ(d.mailbox[ParseSquare("d8")], kRook | kBlack << 3);
  EXPECT_EQ(d.mailbox[ParseSquare("a8")], 0);
  EXPECT_EQ(d.castling, kBlackCastlingBits);
  EXPECT_EQ(d.kingSquare[kBlack], 58);
}

TEST(DoMove, RookLeavingOrLosingItsCornerDropsThatRight) {
  struct Case {
    const char* fen;
    const char* move;
    // Expected bits after the move: 0x01 for a1, 0x02 for h1, 0x10 for a8, 0x20 for h8. Rook a1
    // taking on a8 loses a right on both sides, 0x01 | 0x10 = 0x11. In the last row the FEN grants
    // only K, so 0x39 is already set and h1h2 adds 0x02, giving 0x3b.
    int castling;
  } const cases[] = {
      {fix::kKiwipete, "h1f1", 0x02},
      {fix::kKiwipete, "a1d1", 0x01},
      {kKiwipeteBlack, "h8h4", 0x20},
      {kKiwipeteBlack, "a8d8", 0x10},
      {kPromotionFen, "b7a8q", 0x10},  // captured on a8
      {kPromotionFen, "a1a8", 0x11},   // rook leaves a1 and captures on a8
      {kPromotionFen, "h1h8", 0x22},
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "h1h2", 0x3b},  // only K was left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.move);
    Position d;
    d.SetFen(c.fen);
    d.GetHash();
    d.DoMove(MoveFromText(d, c.move));
    EXPECT_EQ(d.castling, c.castling);
  }
}

// A rook captured on its corner takes the right with it: a second rook that later reaches the
// corner while the king has stayed home must not give castling back.
TEST(DoMove, CapturedCornerRookDoesNotComeBack) {
  Position d;
  d.SetFen("r3k3/7r/8/8/8/8/6B1/4K3 w q - 0 1");
  d.GetHash();
  // The bishop takes the a8 rook, the other rook goes to a7, White makes a king move, and that
  // rook then takes the bishop on a8. King and rook now stand on their castling squares again.
  for (const char* m : {"g2a8", "h7a7", "e1d1", "a7a8"}) d.DoMove(MoveFromText(d, m));
  EXPECT_EQ(d.mailbox[ParseSquare("a8")], kRook | kBlack << 3);
  EXPECT_EQ(d.mailbox[ParseSquare("e8")], kKing | kBlack << 3);
  EXPECT_NE(d.castling & kBlackQueenRookMoved, 0);
  EXPECT_EQ(std::string(d.GetFen()), "r3k3/8/8/8/8/8/8/3K4 w - - ");
}

TEST(DoMove, EnPassantSquareFollowsDoubleStepsOnly) {
  Position d;
  d.SetFen(fix::kStart);
  d.GetHash();
  d.DoMove(MoveFromText(d, "e2e4"));
  // The square stored is the one skipped, e3 = 20, even though no black pawn could capture there.
  // Zero stands for none, which is unambiguous because a1 can never be an en-passant square.
  EXPECT_EQ(d.epSquare, 20);
  d.DoMove(MoveFromText(d, "g8f6"));
  EXPECT_EQ(d.epSquare, 0);
  d.DoMove(MoveFromText(d, "a2a3"));
  EXPECT_EQ(d.epSquare, 0);
  d.DoMove(MoveFromText(d, "h7h5"));
  EXPECT_EQ(d.epSquare, ParseSquare("h6"));
}

TEST(DoMove, SwitchSideTouchesOnlySideAndKey) {
  Position d;
  d.SetFen("4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1");
  const u64 key = d.GetHash();
  const Position before = d;
  d.SwitchSide();
  EXPECT_EQ(d.sideToMove, kWhite);
  EXPECT_EQ(d.epSquare, before.epSquare);
  // The switch XORs out one side key and XORs in the other, so a second switch cancels the first
  // and brings the old key back.
  EXPECT_EQ(d.GetHash() ^ key, kZobristKeys[kZobristSide] ^ kZobristKeys[kZobristSide + 1]);
  d.SwitchSide();
  boardtest::ExpectSameBoard(d, before);
}

TEST(DoMove, GetHashComputesOnceAndCoversAllState) {
  Position d;
  d.SetFen(fix::kKiwipete);
  EXPECT_EQ(d.hash, 0u);
  const u64 key = d.GetHash();
  EXPECT_NE(d.hash, 0u);
  EXPECT_EQ(d.GetHash(), key);
  // The keys are fixed at build time: the same values on every architecture.
  Position start;
  // Pinned values: a change to the key table or to the way the key is mixed makes these two checks
  // fail.
  EXPECT_EQ(start.GetHash(), 0xa655ba8e67bd819bull);
  EXPECT_EQ(key, 0x816bcda51544aed9ull);
  const u64 occ = d.occupied[kWhite] | d.occupied[kBlack];
  // The stored hash leaves out en passant, occupancy and castling, which GetHash mixes in when it
  // returns. With no en-passant square and no right lost both offsets are 0, yet those table
  // entries still take part.
  EXPECT_EQ(key,
            d.hash ^ kZobristKeys[kZobristEnPassant] ^ occ ^ kZobristKeys[kZobristCastling + 0]);

  // Castling rights and the en-passant square change the key.
  Position e;
  e.SetFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w Kkq -");
  EXPECT_NE(e.GetHash(), key);
  // The same object is loaded again, so this also relies on SetFen dropping the key computed for
  // the previous position.
  e.SetFen("4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1");
  const u64 withEpSquare = e.GetHash();
  e.SetFen("4k3/8/8/8/3Pp3/8/8/4K3 b - - 0 1");
  EXPECT_NE(e.GetHash(), withEpSquare);

  // GetHash turns a castling value of -1 into 0, even here where the key has already been
  // computed.
  e.castling = -1;
  e.GetHash();
  EXPECT_EQ(e.castling, 0);
}

TEST(DoMove, IsAttackedEqualsBruteForce) {
  const char* const fens[] = {
      fix::kStart, fix::kKiwipete, fix::kPos3,     fix::kPos4,
      fix::kPos5,  fix::kPos6,     kKiwipeteBlack, "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1"};
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    Position d;
    d.SetFen(fen);
    const u64 occ = d.occupied[kWhite] | d.occupied[kBlack];
    for (int color = 0; color < 2; ++color) {
      // The colour passed to IsAttacked is the defending side, so the scan looks for attackers of
      // the opposite colour.
      const int e = 1 - color;
      for (int sq = 0; sq < 64; ++sq) {
        bool expected = false;
        for (int q = 0; q < 64 && !expected; ++q) {
          if (d.ColorOn(q) != e) continue;
          u64 a = 0;
          switch (d.PieceTypeOn(q)) {
            // Pawn attacks depend on colour and so need two table rows: 7 for white pawns, kPawn
            // for black ones.
            case kPawn: a = pseudoAttacks[e == kWhite ? 7 : kPawn][q]; break;
            case kKnight: a = pseudoAttacks[kKnight][q]; break;
            case kKing: a = pseudoAttacks[kKing][q]; break;
            // Sliders use the occupancy of both colours, so a piece of either side blocks the
            // line.
            case kBishop: a = DiagonalAttacks(occ, q) | AntiDiagonalAttacks(occ, q); break;
            case kRook: a = RankAttacks(occ, q) | FileAttacks(occ, q); break;
            case kQueen:
              a = DiagonalAttacks(occ, q) | AntiDiagonalAttacks(occ, q) | RankAttacks(occ, q) |
                  FileAttacks(occ, q);
              break;
          }
          expected = (a >> sq) & 1;
        }
        EXPECT_EQ(d.IsAttacked(sq, color), expected) << "square " << sq << " colour " << color;
      }
    }
  }
}

TEST(DoMove, InCheckAndIsLegal) {
  Position d;
  d.SetFen("4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1");
  d.GetHash();
  EXPECT_FALSE(d.InCheck());
  // IsLegal must leave the board as it found it, whether it refuses the move or accepts it, so
  // both answers are followed by a comparison with this copy.
  const Position before = d;
  EXPECT_FALSE(d.IsLegal(MoveFromText(d, "e2d3")));  // pinned bishop leaves the file
  boardtest::ExpectSameBoard(d, before);
  EXPECT_TRUE(d.IsLegal(MoveFromText(d, "e1d1")));
  boardtest::ExpectSameBoard(d, before);

  d.SetFen("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1");
  EXPECT_TRUE(d.InCheck());
  d.SetFen(fix::kStart);
  EXPECT_FALSE(d.InCheck());
}

}  // namespace

#if QUORVIN_CHECKS
namespace {

TEST(DoMoveDeathTest, BrokenInvariantNamesTheCondition) {
  // In this style the child process runs the test binary afresh instead of continuing from a fork.
  // The fatal call happens in the child, so d is unchanged for the checks that follow.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Position d;
  d.GetHash();
  Move emptyMove;  // no piece moves
  // From e3 to e4, both empty in the starting position that a default Position holds.
  emptyMove.fields.from = 20;
  emptyMove.fields.to = 28;
  EXPECT_DEATH(d.DoMove(emptyMove), "piece != kNoPiece");
  // Starts from a valid move and spoils one field, so the captured-king condition is the one that
  // fails.
  Move kingTaken = MoveFromText(d, "e2e4");
  kingTaken.fields.captured = kKing;
  EXPECT_DEATH(d.DoMove(kingTaken), "captured != kKing");
  // The first value past h8 = 63. It comes last because it leaves d itself broken.
  d.epSquare = 64;
  EXPECT_DEATH(d.GetHash(), "epSquare < 64");
}

}  // namespace
#endif
