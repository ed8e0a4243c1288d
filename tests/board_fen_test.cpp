#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/bitboard.h"
#include "board/position.h"
#include "board_helpers.h"
#include "fixtures.h"

namespace {

using boardtest::ParseSquare;

TEST(Fen, StartPosition) {
  Position d;  // the constructor sets up the start position
  EXPECT_EQ(PopCount(d.occupied[kWhite]), 16);
  EXPECT_EQ(PopCount(d.occupied[kBlack]), 16);
  EXPECT_EQ(d.pieceCount[kPawn], 8);
  EXPECT_EQ(d.pieceCount[kPawn | kBlack << 3], 8);
  EXPECT_EQ(d.NonPawnCount(kWhite), 7);
  EXPECT_EQ(d.NonPawnCount(kBlack), 7);
  EXPECT_EQ(d.kingSquare[kWhite], 4);
  EXPECT_EQ(d.kingSquare[kBlack], 60);
  EXPECT_EQ(d.castling, 0);
  EXPECT_EQ(d.epSquare, 0);
  EXPECT_EQ(d.sideToMove, kWhite);
  EXPECT_EQ(d.hash, 0u);
  EXPECT_STREQ(d.pieceLetters, " PCATDR");
  EXPECT_EQ(d.PieceTypeOn(ParseSquare("d1")), kQueen);
  EXPECT_EQ(d.ColorOn(ParseSquare("d8")), kBlack);
  EXPECT_EQ(d.ColorOn(ParseSquare("d4")), kNoColor);
  boardtest::ExpectConsistent(d);
  EXPECT_STREQ(d.GetFen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ");

  // Whatever follows the en-passant field is ignored.
  Position e;
  e.SetFen(fix::kStart);
  boardtest::ExpectSameBoard(d, e);
  e.SetFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  boardtest::ExpectSameBoard(d, e);
  e.SetFen(d.GetFen());
  boardtest::ExpectSameBoard(d, e);
}

TEST(Fen, FieldsReadAsGiven) {
  Position d;
  d.SetFen("4k3/8/8/8/4P3/8/8/4K3 b - e3");
  EXPECT_EQ(d.sideToMove, kBlack);
  EXPECT_EQ(d.castling, 0x3f);
  // e3 is 4 + 2 * 8 = 20. The square is kept because the white pawn on e4 can have just made its
  // double step, even though no black pawn is there to capture it.
  EXPECT_EQ(d.epSquare, 20);
  EXPECT_EQ(d.kingSquare[kWhite], 4);
  EXPECT_EQ(d.kingSquare[kBlack], 60);
  EXPECT_STREQ(d.GetFen(), "4k3/8/8/8/4P3/8/8/4K3 b - e3 ");

  d.SetFen("r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1");
  // The lost rights here are white queen side (0x01) and black king side (0x20). White king side
  // is 0x02 and black queen side 0x10.
  EXPECT_EQ(d.castling, 0x21);
  EXPECT_STREQ(d.GetFen(), "r3k2r/8/8/8/8/8/8/R3K2R w Kq - ");

  // A side letter other than w or b keeps the side to move.
  d.sideToMove = kBlack;
  d.SetFen("4k3/8/8/8/8/8/8/4K3 x - -");
  EXPECT_EQ(d.sideToMove, kBlack);
  d.SetFen("4k3/8/8/8/8/8/8/4K3");
  EXPECT_EQ(d.sideToMove, kBlack);
  // The four rook bits add up to 0x33. A "-" field gives 0x3f instead, because it also sets 0x04
  // and 0x08.
  EXPECT_EQ(d.castling, 0x33);  // no castling field: only the rights without rooks go

  // Empty runs are counted afresh; unknown characters are skipped.
  d.SetFen("4k3/1111pppp/8/8/8/8/8/4K3 w - -");
  EXPECT_STREQ(d.GetFen(), "4k3/4pppp/8/8/8/8/8/4K3 w - - ");
  // Both x and 9 are skipped, which leaves 4 + K + 3, exactly eight files.
  d.SetFen("4k3/8/8/8/8/8/8/4xK93 w - -");
  EXPECT_STREQ(d.GetFen(), "4k3/8/8/8/8/8/8/4K3 w - - ");
}

// The half-move clock field: what follows it is not read, a missing or non-numeric field
// gives 0, and a huge number stops at the largest clock kept.
TEST(Fen, HalfMoveClockField) {
  const struct {
    const char* fen;
    int clock;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 37 60", 37},
      {"4k3/8/8/8/8/8/8/4K3 w - -  99", 99},
      {"4k3/8/8/8/8/8/8/4K3 w - e3 5 3", 5},
      {"4k3/8/8/8/8/8/8/4K3 w - -", 0},
      {"4k3/8/8/8/8/8/8/4K3 w - - x7 1", 0},
      {"4k3/8/8/8/8/8/8/4K3 w - - 123456789012345678901234567890 1", kMaxRule50},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm 1;id 1;", 0},
  };
  Position d;
  for (const auto& c : cases) {
    // A stale clock is planted before each read, so a missing or unreadable field must actively
    // reset it to 0.
    d.rule50 = 55;
    d.SetFen(c.fen);
    EXPECT_EQ(d.rule50, c.clock) << c.fen;
  }
}

TEST(Fen, RoundTripKeepsEveryField) {
  for (const char* fen :
       {fix::kStart, fix::kKiwipete, fix::kPos3, fix::kPos4, fix::kPos5, fix::kPos6,
        "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "r3k2r/8/8/8/8/8/8/R3K2R b Qk -"}) {
    SCOPED_TRACE(fen);
    Position a, b;
    a.SetFen(fen);
    boardtest::ExpectConsistent(a);
    // The clock is not part of this text, and ExpectSameBoard does not compare it.
    const std::string text = a.GetFen();
    b.SetFen(text.c_str());
    boardtest::ExpectSameBoard(a, b);
    EXPECT_EQ(text, b.GetFen());
    // The key also covers the castling rights, which the piece and side sum in ExpectConsistent
    // leaves out.
    EXPECT_EQ(a.GetHash(), b.GetHash());
  }
}

// Rights whose king or rook is away, and en-passant squares no double step can have left,
// are dropped on reading.
TEST(Fen, ImpossibleRightsAreDropped) {
  // A right dropped for want of a rook sets only its own bit: in the first row Q, k and q go, so
  // 0x01 + 0x20 + 0x10 = 0x31. For en passant on d6, White must be to move, a black pawn must
  // stand on d5, and both d6 and d7 must be empty; otherwise epSquare becomes 0, which means none.
  struct Case {
    const char* fen;
    int castling;
    int epSquare;
    const char* written;
  } const cases[] = {
      {"4k3/8/8/8/8/8/8/4K2R w KQkq -", 0x31, 0, "4k3/8/8/8/8/8/8/4K2R w K - "},
      // KQkq name the outermost rooks (X-FEN): a king off the e-file or a rook off its corner
      // castles as in Chess960.
      {"r3k2r/8/8/8/8/8/8/R4K1R w KQkq -", 0, 0, "r3k2r/8/8/8/8/8/8/R4K1R w KQkq - "},
      {"r3k2r/8/8/8/8/8/8/R4K2 w KQkq -", 0x02, 0, "r3k2r/8/8/8/8/8/8/R4K2 w Qkq - "},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 0, 0, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - "},
      {"1r2k2r/8/8/8/8/8/8/R3K2R b KQkq -", 0, 0, "1r2k2r/8/8/8/8/8/8/R3K2R b KQkq - "},
      {"r3k2r/8/8/8/8/8/8/R3K2N w KQkq -", 0x02, 0, "r3k2r/8/8/8/8/8/8/R3K2N w Qkq - "},
      {"r3k2r/8/8/8/8/8/8/R3K2r w KQkq -", 0x02, 0, "r3k2r/8/8/8/8/8/8/R3K2r w Qkq - "},
      // en passant: valid for each side, then each way of being impossible
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", 0x3f, 43, "4k3/8/8/3pP3/8/8/8/4K3 w - d6 "},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3", 0x3f, 19, "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 "},
      {"4k3/8/8/3pP3/8/8/8/4K3 b - d6", 0x3f, 0, "4k3/8/8/3pP3/8/8/8/4K3 b - - "},
      {"4k3/8/8/8/3Pp3/8/8/4K3 w - d3", 0x3f, 0, "4k3/8/8/8/3Pp3/8/8/4K3 w - - "},
      {"4k3/8/8/4P3/8/8/8/4K3 w - d6", 0x3f, 0, "4k3/8/8/4P3/8/8/8/4K3 w - - "},
      {"4k3/8/3n4/3pP3/8/8/8/4K3 w - d6", 0x3f, 0, "4k3/8/3n4/3pP3/8/8/8/4K3 w - - "},
      {"4k3/3n4/8/3pP3/8/8/8/4K3 w - d6", 0x3f, 0, "4k3/3n4/8/3pP3/8/8/8/4K3 w - - "},
      {"4k3/8/8/3PP3/8/8/8/4K3 w - d6", 0x3f, 0, "4k3/8/8/3PP3/8/8/8/4K3 w - - "},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d5", 0x3f, 0, "4k3/8/8/3pP3/8/8/8/4K3 w - - "},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - z9", 0x3f, 0, "4k3/8/8/3pP3/8/8/8/4K3 w - - "},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d", 0x3f, 0, "4k3/8/8/3pP3/8/8/8/4K3 w - - "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    Position d;
    d.SetFen(c.fen);
    EXPECT_EQ(d.castling, c.castling);
    EXPECT_EQ(d.epSquare, c.epSquare);
    EXPECT_STREQ(d.GetFen(), c.written);
  }
}

// No text can take the reader outside the board: every prefix of a real text, overfull
// ranks and random garbage all leave a self-consistent board.
TEST(Fen, AnyTextGivesAConsistentBoard) {
  std::vector<std::string> texts = {
      "",
      " ",
      "   w KQkq e3",
      "garbage",
      std::string(200, 'Q'),
      std::string(100, '/') + "K",
      std::string(100, '8') + "k",
      "PPPPPPPPPPPPPPPP/PPPPPPPPPPPPPPPP/pppppppppppppppp/kkkkkkkkkkkkkkkk/KKKKKKKKKKKKKKKK w",
      "8/8/8/8/8/8/8/8/8/8/8/8/K/k w",
      "k7/8/8/8/8/8/8/7K w KQkq h",
      "k7/8/8/8/8/8/8/7K w - h9",
      "k7/8/8/8/8/8/8/7K w -",
      "k7/8/8/8/8/8/8/7K w",
      "k7/8/8/8/8/8/8/7K b KQkq",
  };
  const std::string kiwi = fix::kKiwipete;
  // Cuts the text at every length, from empty to complete, so that each field also ends halfway
  // through.
  for (size_t n = 0; n <= kiwi.size(); ++n) texts.push_back(kiwi.substr(0, n));
  // The fixed seed and plain modulo give the same texts on every run.
  std::mt19937 rng(1234);
  const std::string alphabet = "pnbrqkPNBRQK0123456789/ -wbKQkqacdefgh\t;x";
  for (int n = 0; n < 3000; ++n) {
    std::string t;
    const int longText = int(rng() % 120);
    for (int i = 0; i < longText; ++i) t += alphabet[rng() % alphabet.size()];
    texts.push_back(t);
  }
  // One board takes all the texts in turn, so a piece or total left over from the previous text
  // would break the consistency check.
  Position d;
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    d.SetFen(t.c_str());
    boardtest::ExpectConsistent(d);
    ASSERT_TRUE(d.epSquare >= 0 && d.epSquare < 64);
    ASSERT_TRUE(d.castling >= 0 && d.castling < 64);
    // King squares must stay in range even on a board without kings. These are ASSERTs because the
    // values index the mailbox just below.
    ASSERT_TRUE(d.kingSquare[kWhite] >= 0 && d.kingSquare[kWhite] < 64);
    ASSERT_TRUE(d.kingSquare[kBlack] >= 0 && d.kingSquare[kBlack] < 64);
    // The text may hold several kings of one colour; kingSquare then has to point at one of them.
    if (d.pieceCount[kKing]) {
      EXPECT_EQ(d.mailbox[d.kingSquare[kWhite]], kKing);
    }
    if (d.pieceCount[kKing | kBlack << 3]) {
      EXPECT_EQ(d.mailbox[d.kingSquare[kBlack]], kKing | kBlack << 3);
    }
    const std::string written = d.GetFen();
    // The longest possible text is 64 pieces, 7 slashes, " w ", four castling letters, a space, a
    // two-character square and the final space: 82 characters.
    EXPECT_LT(written.size(), 100u);
    // The results do not matter here; both calls only have to cope with whatever odd board the
    // text left.
    d.UnplayableReason();
    d.GetHash();
  }
  d.SetFen(nullptr);
  boardtest::ExpectConsistent(d);
}

// The form of each field, and the first field at fault named with its reason.
TEST(Fen, CheckNamesTheFirstFieldAtFault) {
  const struct {
    const char* fen;
    int field;           // kFenFieldCount: none
    const char* reason;  // a part of the reason
  } cases[] = {
      {fix::kStart, kFenFieldCount, ""},
      {fix::kKiwipete, kFenFieldCount, ""},
      {"4k3/8/8/8/8/8/8/4K3", kFenFieldCount, ""},  // the fields after the board may be missing
      {"4k3/8/8/8/8/8/8/4K3 b", kFenFieldCount, ""},
      {"4k3/8/8/8/4P3/8/8/4K3 b - e3", kFenFieldCount, ""},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", kFenFieldCount, ""},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1 ", kFenFieldCount, ""},  // GetFen's trailing blank
      {"rk5r/8/8/8/8/8/8/RK5R w HAha - 12 0", kFenFieldCount, ""},
      {"4k3/1111pppp/8/8/8/8/8/4K3 w - -", kFenFieldCount, ""},  // runs of digits add up
      {"", kFenBoard, "missing"},
      {"  ", kFenBoard, "missing"},
      {"8/8/8/8/8/8/8 w - - 0 1", kFenBoard, "fewer than 8 ranks"},
      {"8/8/8/8/8/8/8/8/8 w - - 0 1", kFenBoard, "more than 8 ranks"},
      {"rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", kFenBoard, "rank 7 has more than 8"},
      {"rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", kFenBoard, "rank 7 has fewer than 8"},
      {"4k3/8/8/8/8/8/8/4K2", kFenBoard, "rank 1 has fewer than 8"},
      {"4k3/8/8/8/8/8/8/4K3/", kFenBoard, "more than 8 ranks"},
      {"4k3/8/8/8/8/8/8/4K2X w", kFenBoard, "no piece letter"},
      {"4k3/8/8/8/8/8/8/4K29 w", kFenBoard, "no piece letter"},
      {"4k3/8/8/8/8/8/8/0004K3 w", kFenBoard, "no piece letter"},
      {"4k3/8/8/8/8/8/8/4K3 x", kFenSide, "w or b"},
      {"4k3/8/8/8/8/8/8/4K3 white", kFenSide, "w or b"},
      {"4k3/8/8/8/8/8/8/4K3 w KQx", kFenCastling, "file letters"},
      {"4k3/8/8/8/8/8/8/4K3 w -K", kFenCastling, "file letters"},
      {"4k3/8/8/8/8/8/8/4K3 w - z9", kFenEnPassant, "rank 6"},
      {"4k3/8/8/8/8/8/8/4K3 w - e3", kFenEnPassant, "rank 6"},
      {"4k3/8/8/8/8/8/8/4K3 b - e6", kFenEnPassant, "rank 3"},
      {"4k3/8/8/8/8/8/8/4K3 w - e", kFenEnPassant, "rank 6"},
      {"4k3/8/8/8/8/8/8/4K3 w - -- 0 1", kFenEnPassant, "rank 6"},
      {"4k3/8/8/8/8/8/8/4K3 w - - x7 1", kFenHalfMoveClock, "whole number"},
      {"4k3/8/8/8/8/8/8/4K3 w - - -1 1", kFenHalfMoveClock, "whole number"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1.5", kFenFullMoveNumber, "whole number"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm 1;id 1;", kFenHalfMoveClock,
       "whole number"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 moves", kFenTrailing, "nothing may follow"},
  };
  for (const auto& c : cases) {
    const FenProblem problem = CheckFen(c.fen);
    if (c.field == kFenFieldCount) {
      EXPECT_EQ(problem.reason, nullptr) << c.fen << ": " << problem.reason;
      continue;
    }
    ASSERT_NE(problem.reason, nullptr) << c.fen;
    EXPECT_EQ(problem.field, c.field) << c.fen << ": " << problem.reason;
    EXPECT_NE(std::string(problem.reason).find(c.reason), std::string::npos)
        << c.fen << ": " << problem.reason;
  }
  EXPECT_EQ(CheckFen(nullptr).field, kFenBoard);
}

TEST(Fen, Playability) {
  // The limits are the starting number plus eight promotions: ten knights, bishops or rooks, and
  // nine queens. Where a position breaks several rules, the expected text also fixes the order of
  // the tests: sixteen queens and a king report the total of 17 pieces, not the queens, and ten
  // pawns with two on the first rank report the rank. The ten-rook row has Black to move because
  // the e2 rook gives check to e8.
  struct Case {
    const char* fen;
    const char* reason;  // null: playable
  } const cases[] = {
      {fix::kStart, nullptr},
      {fix::kKiwipete, nullptr},
      {fix::kPos3, nullptr},
      {fix::kPos4, nullptr},
      {fix::kPos5, nullptr},
      {fix::kPos6, nullptr},
      {"4k3/8/8/8/8/8/8/4K3 w - -", nullptr},
      {"4k3/8/8/8/8/8/4r3/4K3 w - -", nullptr},  // the side to move may be in check
      {"QQQQQQQQ/QQQQQQQQ/8/8/8/8/4k3/K7 w - -", "too many white pieces"},
      {"4k3/8/8/8/8/8/8/8 w - -", "no white king"},
      {"8/8/8/8/8/8/8/4K3 w - -", "no black king"},
      {"4k3/8/8/8/8/8/8/3KK3 w - -", "two white kings"},
      {"3kk3/8/8/8/8/8/8/4K3 w - -", "two black kings"},
      {"4k3/8/8/8/8/8/8/P3K3 w - -", "pawn on first or last rank"},
      {"p3k3/8/8/8/8/8/8/4K3 w - -", "pawn on first or last rank"},
      {"4k3/pppppppp/8/8/8/8/PPPPPPPP/PP2K3 w - -", "pawn on first or last rank"},
      {"4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - -", "too many white pawns"},
      {"4k3/8/8/8/8/NNN5/NNNNNNNN/4K3 w - -", "too many white knights"},
      {"4k3/bbbbbbbb/bbb5/8/8/8/8/4K3 w - -", "too many black bishops"},
      {"4k3/8/8/8/8/RRR5/RRRRRRRR/4K3 w - -", "too many white rooks"},
      {"4k3/8/8/8/8/RR6/RRRRRRRR/4K3 b - -", nullptr},  // ten rooks are possible
      {"4k3/qqqqqqqq/qq6/8/8/8/8/4K3 w - -", "too many black queens"},
      {"4k3/qqqqqqqq/q7/8/8/8/8/7K w - -", nullptr},
      {"4k3/8/8/8/8/8/8/4K2r b - -", "side not to move is in check"},
      {"4k2R/8/8/8/8/8/8/4K3 w - -", "side not to move is in check"},
      {"3k4/4P3/8/8/8/8/8/4K3 w - -", "side not to move is in check"},
      {"4k3/8/8/8/8/3n4/8/4K3 b - -", "side not to move is in check"},
      {"8/8/8/8/8/8/3k4/4K3 w - -", "side not to move is in check"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    Position d;
    d.SetFen(c.fen);
    const char* reason = d.UnplayableReason();
    // The reason is streamed only when the check fails, and then it is not null.
    if (c.reason == nullptr)
      EXPECT_EQ(reason, nullptr) << reason;
    else
      EXPECT_STREQ(reason, c.reason);
  }
}

}  // namespace
