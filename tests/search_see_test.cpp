// Attack queries and the exchange test on the picker's attack information.
#include <gtest/gtest.h>

#include "movegen_helpers.h"

namespace {

int ParseSquare(const char* t) { return (t[0] - 'a') + (t[1] - '1') * 8; }

}  // namespace

TEST(See, LeastAttackerValue) {
  struct Case {
    const char* fen;
    const char* mailbox;
    int value;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "d7", 30000},  // their king alone
      {"4k3/8/8/2p5/3q4/8/8/4K3 w - - 0 1", "b4", 100},
      {"4k3/8/8/8/3q4/8/3r4/4K3 w - - 0 1", "d3", 500},
      {"4k3/8/8/8/3q4/8/3r4/4K3 w - - 0 1", "a4", 900},
      {"4k3/8/8/8/2bq4/8/3r4/4K3 w - - 0 1", "d3", 300},
      {"4k3/8/8/8/8/2n5/3r4/4K3 w - - 0 1", "d1", 300},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "d4", 30000},
      {"4k3/8/p7/8/8/8/8/4K3 w - - 0 1", "h4", 30000},  // no wrap from the a-file
      {"4k3/8/8/8/8/7P/8/4K3 b - - 0 1", "a5", 30000},  // nor from the h-file
      {"4k3/8/8/8/8/3P4/8/4K3 b - - 0 1", "e4", 100},
      {"4k3/8/8/8/8/3P4/8/4K3 b - - 0 1", "d4", 30000},
  };
  static Position d;
  static MovePicker s;
  for (const Case& c : cases) {
    mg::Put(d, c.fen);
    mg::Prepare(s, d);
    EXPECT_EQ(s.LeastAttackerValue(ParseSquare(c.mailbox)), c.value) << c.fen << " " << c.mailbox;
  }
}

TEST(See, AttackerCountIncludesBatteries) {
  struct Case {
    const char* fen;
    const char* mailbox;
    int color, pieceCount;
  } cases[] = {
      {"4k3/3p4/8/8/8/3R4/3R4/3QK3 w - - 0 1", "d7", kWhite,
       2},  // rook behind rook, queen behind both
      {"4k3/3p4/8/8/8/3Q4/3R4/4K3 w - - 0 1", "d7", kWhite, 2},  // rook behind queen
      {"4k3/3p4/8/8/8/3R4/3Q4/4K3 w - - 0 1", "d7", kWhite, 2},  // queen behind rook
      {"4k3/8/8/3p4/2B5/1Q6/8/4K3 w - - 0 1", "d5", kWhite, 2},  // queen behind bishop
      {"4k3/8/8/3p4/2Q5/1B6/8/4K3 w - - 0 1", "d5", kWhite, 2},  // bishop behind queen
      {"4k3/8/8/3p4/2B5/1Q1R4/8/4K3 w - - 0 1", "d5", kWhite,
       4},  // one queen behind two front pieces
      {"4k3/8/8/3p4/2B5/1B6/8/4K3 w - - 0 1", "d5", kWhite,
       1},  // bishop behind bishop: not counted
      {"4k3/8/8/3p4/3Q4/3Q4/8/4K3 w - - 0 1", "d5", kWhite, 1},  // queen behind queen: not counted
      {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "d5", kWhite, 2},
      {"4k3/8/8/8/8/5N2/3p4/4K3 w - - 0 1", "d2", kWhite, 2},     // knight and king
      {"4k3/3p4/8/8/8/3R4/3R4/3QK3 w - - 0 1", "d7", kBlack, 1},  // their king
      {"4k3/8/8/4p3/3P4/8/8/4K3 b - - 0 1", "d4", kBlack, 1},
      {"4k3/8/p7/8/8/7P/8/4K3 w - - 0 1", "a5", kWhite, 0},  // pawns never wrap
      {"4k3/8/p7/8/8/7P/8/4K3 w - - 0 1", "h4", kBlack, 0},
  };
  static Position d;
  static MovePicker s;
  for (const Case& c : cases) {
    mg::Put(d, c.fen);
    mg::Prepare(s, d);
    EXPECT_EQ(s.AttackerCount(ParseSquare(c.mailbox), c.color), c.pieceCount)
        << c.fen << " " << c.mailbox;
  }
}

TEST(See, SquareAttackedAndPieceTypeOn) {
  static Position d;
  static MovePicker s;
  mg::Put(d, "4k3/8/8/3p4/8/8/8/R3K3 w - - 0 1");
  mg::Prepare(s, d);
  EXPECT_TRUE(s.IsSquareAttacked(ParseSquare("e4"), kWhite));  // black pawn
  EXPECT_TRUE(s.IsSquareAttacked(ParseSquare("d7"), kWhite));  // black king
  EXPECT_FALSE(s.IsSquareAttacked(ParseSquare("d4"), kWhite));
  EXPECT_TRUE(s.IsSquareAttacked(ParseSquare("a8"), kBlack));  // white rook
  EXPECT_FALSE(s.IsSquareAttacked(ParseSquare("b8"), kBlack));
  EXPECT_EQ(s.PieceTypeOn(ParseSquare("d5")), kPawn);
  EXPECT_EQ(s.PieceTypeOn(ParseSquare("a1")), kRook);
  EXPECT_EQ(s.PieceTypeOn(ParseSquare("e8")), kKing);
  EXPECT_EQ(s.PieceTypeOn(ParseSquare("e5")), kNoPiece);
}

TEST(See, IsGoodExchange) {
  struct Case {
    const char* fen;
    const char* move;
    bool good;
  } cases[] = {
      {"4k3/8/2p5/3r4/4P3/8/8/4K3 w - - 0 1", "e4d5", true},    // pawn takes a defended rook
      {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", false},    // queen takes a pawn a pawn defends
      {"4k3/8/8/3b4/8/4N3/8/4K3 w - - 0 1", "e3d5", true},      // knight takes a free bishop
      {"4k3/8/4p3/3b4/8/4N3/8/4K3 w - - 0 1", "e3d5", false},   // defended once, one attacker
      {"4k3/8/4p3/3b4/8/2N1N3/8/4K3 w - - 0 1", "e3d5", true},  // two attackers
      {"4k3/8/4p3/3n4/8/8/6B1/4K3 w - - 0 1", "g2d5", false},   // bishop for knight, defended
      {"4k3/8/8/q2n4/8/8/3R4/3RK3 w - - 0 1", "d2d5", true},  // only a queen recaptures, two rooks
      {"4k3/8/8/q2n4/8/8/3R4/4K3 w - - 0 1", "d2d5", false},
      {"4k3/8/8/8/8/4p3/3n4/4K3 w - - 0 1", "e1d2", false},     // king takes a defended piece
      {"4k3/P7/8/3B4/8/8/8/4K3 w - - 0 1", "a7a8q", true},      // promotion square free of them
      {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", false},     // promotion square attacked
      {"1r2k3/P7/1N6/3B4/8/8/8/4K3 w - - 0 1", "a7a8q", true},  // ... and covered twice
      {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q", true},      // capture-promotion
      {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", "d5e6", true},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", false},  // not a capture
  };
  static Position d;
  static MovePicker s;
  for (const Case& c : cases) {
    mg::Put(d, c.fen);
    const Move m = mg::GeneratedMove(d, c.move);
    ASSERT_NE(m.word, 0u) << c.fen << " " << c.move;
    mg::Prepare(s, d);
    EXPECT_EQ(s.IsGoodExchange(m), c.good) << c.fen << " " << c.move;
  }
}

TEST(See, KingCaptureByAnyOtherPieceIsGood) {
  static Position d;
  static MovePicker s;
  mg::Put(d, "4k3/8/8/8/8/8/8/4RK2 w - - 0 1");
  const Move m = mg::GeneratedMove(d, "e1e8");
  ASSERT_EQ(m.fields.captured, u32(kKing));
  mg::Prepare(s, d);
  EXPECT_TRUE(s.IsGoodExchange(m));
}
