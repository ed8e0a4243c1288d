// Chess960 on the board: X-FEN and Shredder-FEN castling fields, the castling moves of every
// geometry in both text modes, make/unmake, lost rights, the key's rook files, and agreement
// between the legal generator, the picker's generators and the stored-move test. The move
// lists and positions after a move were confirmed with python-chess (chess960=True), the
// counts with stockfish (UCI_Chess960 true, go perft).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "board/game.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board_helpers.h"
#include "movegen_helpers.h"
#include "search/perft.h"

namespace {

using V = std::vector<std::string>;

void Put(Position& d, const char* fen, bool chess960) {
  d.chess960 = chess960;
  mg::Put(d, fen);
}

// The castling moves of the legal list, as text, in list order.
V LegalCastlings(const Position& d) {
  Move list[kMaxMoves];
  const int n = GenerateLegalMoves(d, list);
  V r;
  for (int i = 0; i < n; ++i)
    if (CastlingSideOf(list[i]) >= 0) r.push_back(MoveText(list[i]));
  return r;
}

TEST(Chess960Fen, CastlingFieldsReadAndWrittenBack) {
  const struct {
    const char* fen;
    int castling;
    int rooks[kRights];  // white king side, white queen side, black king side, black queen side
    const char* written;
  } cases[] = {
      // X-FEN: KQkq take the outermost rooks; the form is kept.
      {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1",
       0,
       {7, 5, 63, 61},
       "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - "},
      {"rk5r/8/8/8/8/8/8/RK5R w KQkq - 0 1", 0, {7, 0, 63, 56}, "rk5r/8/8/8/8/8/8/RK5R w KQkq - "},
      // Shredder-FEN: file letters only, written back as file letters (king side first).
      {"rk5r/8/8/8/8/8/8/RK5R w AHah - 0 1", 0, {7, 0, 63, 56}, "rk5r/8/8/8/8/8/8/RK5R w HAha - "},
      {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1",
       0,
       {7, 5, 63, 61},
       "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - "},
      // X-FEN with a file letter for an inner rook; K still names the outermost one.
      {"4k3/8/8/8/8/8/8/R3KR1R w FQ - 0 1", 0x38, {5, 0, 63, 56}, "4k3/8/8/8/8/8/8/R3KR1R w FQ - "},
      {"4k3/8/8/8/8/8/8/R3KR1R w KQ - 0 1", 0x38, {7, 0, 63, 56}, "4k3/8/8/8/8/8/8/R3KR1R w KQ - "},
      // Rights on one side only, and a right whose letter finds no rook (dropped, as KQkq
      // without rooks always were).
      {"r5kr/8/8/8/8/8/8/3K1b2 w ha - 0 1", 0x07, {7, 0, 63, 56}, "r5kr/8/8/8/8/8/8/3K1b2 w ha - "},
      {"1r4k1/8/8/8/8/8/8/6K1 b kq - 0 1", 0x27, {7, 0, 63, 57}, "1r4k1/8/8/8/8/8/8/6K1 b q - "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    Position d;
    EXPECT_TRUE(d.SetFen(c.fen));
    EXPECT_EQ(d.castling, c.castling);
    for (int r = 0; r < kRights; ++r) {
      if (!(d.castling & kRightBits[r])) {
        EXPECT_EQ(d.castlingRook[r], c.rooks[r]) << r;
      }
    }
    EXPECT_STREQ(d.GetFen(), c.written);
    // The copy through the text is the same board with the same key.
    Position e;
    e.SetFen(d.GetFen());
    boardtest::ExpectSameBoard(d, e);
    EXPECT_EQ(d.GetHash(), e.GetHash());
  }
}

TEST(Chess960Fen, BadCastlingFieldsAreReported) {
  const char* const bad[] = {
      "4k3/8/8/8/8/8/8/4K2R w KX - 0 1",   // not a castling letter
      "4k3/8/8/8/8/8/8/4K2R w B - 0 1",    // no rook on b1
      "4k3/8/8/8/8/8/8/4K2R w E - 0 1",    // the king's own file
      "4k3/8/8/8/8/8/4K3/7R w H - 0 1",    // no king on the home rank
      "4k3/8/8/8/8/8/8/4K2R w h - 0 1",    // no black rook on h8
      "4k3/8/8/8/8/8/8/4K2R w K-q - 0 1",  // a dash among the letters
  };
  for (const char* fen : bad) {
    Position d;
    EXPECT_FALSE(d.SetFen(fen)) << fen;
  }
  Position d;
  EXPECT_TRUE(d.SetFen("4k3/8/8/8/8/8/8/4K2R w - - 0 1"));
  EXPECT_TRUE(d.SetFen("4k3/8/8/8/8/8/8/4K2R w KQkq - 0 1"));
  EXPECT_TRUE(d.SetFen("4k3/8/8/8/8/8/8/4K2R w"));
}

// The castlings of the legal list in both text modes: the king taking its rook with
// UCI_Chess960, the two-file step without it when the king moves two files.
TEST(Chess960Castling, EveryGeometryInBothModes) {
  const struct {
    const char* fen;
    V chess960, standard;
  } cases[] = {
      // King on g1 beside the h-rook (the king stays); the b-rook castles long.
      {"1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1", {"g1h1", "g1b1"}, {"g1h1", "g1b1"}},
      // King on b1 beside the a-rook.
      {"rk5r/8/8/8/8/8/8/RK5R w AHah - 0 1", {"b1h1", "b1a1"}, {"b1h1", "b1a1"}},
      // King and rook swap: f1/g1 and d1/c1.
      {"4k3/8/8/8/8/8/8/5KR1 w G - 0 1", {"f1g1"}, {"f1g1"}},
      {"3k4/8/8/8/8/8/8/2RK4 w C - 0 1", {"d1c1"}, {"d1c1"}},
      // Rooks that do not move; the king moves two files.
      {"4k3/8/8/8/8/8/8/3RKR2 w DF - 0 1", {"e1f1", "e1d1"}, {"e1g1", "e1c1"}},
      // The rook on b1 shields c1 from the queen: no castling.
      {"7k/8/8/8/8/8/8/qRK5 w B - 0 1", {}, {}},
      // c1 held by the other rook: only the king side.
      {"7k/8/8/8/8/8/8/RKR5 w AC - 0 1", {"b1c1"}, {"b1c1"}},
      // In check: none; standard squares in both modes.
      {"4k3/8/8/8/8/8/4r3/1R2K2R w HB - 0 1", {}, {}},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", {"e8h8", "e8a8"}, {"e8g8", "e8c8"}},
      // The king passes an attacked e1 on the long way, and not on the short one.
      {"4r2k/8/8/8/8/8/8/R4KR1 w GA - 0 1", {"f1g1"}, {"f1g1"}},
      // The king on g1 does not pass the attacked f1.
      {"k4r2/8/8/8/8/8/8/6KR w H - 0 1", {"g1h1"}, {"g1h1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    Position d;
    Put(d, c.fen, true);
    EXPECT_EQ(LegalCastlings(d), c.chess960);
    Put(d, c.fen, false);
    EXPECT_EQ(LegalCastlings(d), c.standard);
  }
}

// The picker's generators, the stored-move test and the legal generator agree on castling;
// a castling word of one mode or another position is refused as a stored move.
TEST(Chess960Castling, PickerAndStoredMoveTestAgree) {
  const char* const fens[] = {
      "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1",
      "rk5r/8/8/8/8/8/8/RK5R b AHah - 0 1",
      "7k/8/8/8/8/8/8/qRK5 w B - 0 1",
      "7k/8/8/8/8/8/8/RKR5 w AC - 0 1",
      "4k3/8/8/8/8/8/8/3RKR2 w DF - 0 1",
      "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
  };
  std::vector<Move> seen;  // castling words of every position and mode
  for (const char* fen : fens)
    for (const bool mode : {true, false}) {
      Position d;
      Put(d, fen, mode);
      Move list[kMaxMoves];
      const int n = GenerateLegalMoves(d, list);
      for (int i = 0; i < n; ++i)
        if (CastlingSideOf(list[i]) >= 0) seen.push_back(list[i]);
    }
  for (const char* fen : fens)
    for (const bool mode : {true, false}) {
      SCOPED_TRACE(std::string(fen) + (mode ? " chess960" : " standard"));
      Position d;
      Put(d, fen, mode);
      std::set<u32> legal;
      Move list[kMaxMoves];
      const int n = GenerateLegalMoves(d, list);
      for (int i = 0; i < n; ++i)
        if (CastlingSideOf(list[i]) >= 0) legal.insert(list[i].word);
      std::set<u32> picked;
      for (Move m : mg::PickerMoves(d))
        if (CastlingSideOf(m) >= 0) picked.insert(m.word & kMoveMask);
      EXPECT_EQ(picked, legal);
      for (Move m : seen) EXPECT_EQ(IsPseudoLegal(d, m), legal.count(m.word) == 1) << MoveText(m);
    }
}

TEST(Chess960Castling, MakeAndUnmake) {
  const struct {
    const char* fen;
    const char* move;
    const char* after;
  } cases[] = {
      {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", "g1h1", "1r4kr/8/8/8/8/8/8/1R3RK1 b hb - "},
      {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", "g1b1", "1r4kr/8/8/8/8/8/8/2KR3R b hb - "},
      {"rk5r/8/8/8/8/8/8/RK5R b AHah - 0 1", "b8a8", "2kr3r/8/8/8/8/8/8/RK5R w HA - "},
      {"4k3/8/8/8/8/8/8/5KR1 w G - 0 1", "f1g1", "4k3/8/8/8/8/8/8/5RK1 b - - "},
      {"3k4/8/8/8/8/8/8/2RK4 w C - 0 1", "d1c1", "3k4/8/8/8/8/8/8/2KR4 b - - "},
      {"4k3/8/8/8/8/8/8/3RKR2 w DF - 0 1", "e1f1", "4k3/8/8/8/8/8/8/3R1RK1 b - - "},
      {"4k3/8/8/8/8/8/8/3RKR2 w DF - 0 1", "e1d1", "4k3/8/8/8/8/8/8/2KR1R2 b - - "},
      // Rights lost: the king moves, that rook moves, that rook is taken; the other stays.
      {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", "g1f1", "1r4kr/8/8/8/8/8/8/1R3K1R b hb - "},
      {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", "b1c1", "1r4kr/8/8/8/8/8/8/2R3KR b Hhb - "},
      {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", "b1b8", "1R4kr/8/8/8/8/8/8/6KR b Hh - "},
      // Once the h-rook has gone, the f-rook is the outermost: X-FEN writes K for it.
      {"4k3/8/8/8/8/8/8/R3KR1R w FQ - 0 1", "h1h8", "4k2R/8/8/8/8/8/8/R3KR2 b KQ - "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.move);
    Position d;
    Put(d, c.fen, true);
    const Position before = d;
    d.GenerateLegal();
    ASSERT_EQ(d.PlayCoordinateMove(c.move), 0);
    EXPECT_STREQ(d.GetFen(), c.after);
    boardtest::ExpectConsistent(d);
    Position fresh;
    fresh.SetFen(d.GetFen());
    EXPECT_EQ(d.GetHash(), fresh.GetHash());
    // Unmake restores every field.
    Position e = before;
    Move list[kMaxMoves];
    const int n = GenerateLegalMoves(e, list);
    for (int i = 0; i < n; ++i) {
      if (std::string(MoveText(list[i])) != c.move) continue;
      e.UndoMove(e.DoMove(list[i]));
      boardtest::ExpectSameBoard(e, before);
    }
  }
}

// Castling in either text form, and O-O, whatever the mode; a king step is never a castling.
TEST(Chess960Castling, ReadInBothForms) {
  const struct {
    const char* fen;
    const char* text;
    const char* after;  // nullptr: not a legal move
  } cases[] = {
      {"4k3/8/8/8/8/8/8/3RKR2 w DF - 0 1", "e1f1", "4k3/8/8/8/8/8/8/3R1RK1 b - - "},
      {"4k3/8/8/8/8/8/8/3RKR2 w DF - 0 1", "e1g1", "4k3/8/8/8/8/8/8/3R1RK1 b - - "},
      {"4k3/8/8/8/8/8/8/3RKR2 w DF - 0 1", "e1c1", "4k3/8/8/8/8/8/8/2KR1R2 b - - "},
      {"4k3/8/8/8/8/8/8/3RKR2 w DF - 0 1", "O-O-O", "4k3/8/8/8/8/8/8/2KR1R2 b - - "},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1h1", "r3k2r/8/8/8/8/8/8/R4RK1 b kq - "},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "r3k2r/8/8/8/8/8/8/R4RK1 b kq - "},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "0-0", "r3k2r/8/8/8/8/8/8/R4RK1 b kq - "},
      // f1g1 is the king's step here, not the castling with the h-rook.
      {"4k3/8/8/8/8/8/8/5K1R w H - 0 1", "f1g1", "4k3/8/8/8/8/8/8/6KR b - - "},
      {"4k3/8/8/8/8/8/8/5K1R w H - 0 1", "f1h1", "4k3/8/8/8/8/8/8/5RK1 b - - "},
      {"rk5r/8/8/8/8/8/8/RK5R w AHah - 0 1", "b1g1", nullptr},
      {"rk5r/8/8/8/8/8/8/RK5R w AHah - 0 1", "b1d1", nullptr},
  };
  for (const bool mode : {true, false})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.fen) + " " + c.text + (mode ? " chess960" : " standard"));
      Game g;
      g.position.chess960 = mode;
      g.SetUp(c.fen);
      const int r = g.PlayMoveText(c.text);
      if (!c.after) {
        EXPECT_EQ(r, -1);
        continue;
      }
      ASSERT_EQ(r, 0);
      EXPECT_STREQ(g.position.GetFen(), c.after);
    }
}

// The key covers the rook file of each right, and standard rights add nothing.
TEST(Chess960Castling, KeyCoversRookFiles) {
  const char* const fens[] = {
      "4k3/8/8/8/8/8/8/R3KR1R w FQ - 0 1", "4k3/8/8/8/8/8/8/R3KR1R w KQ - 0 1",
      "4k3/8/8/8/8/8/8/R3KR1R w F - 0 1",  "4k3/8/8/8/8/8/8/R3KR1R w K - 0 1",
      "4k3/8/8/8/8/8/8/R3KR1R w Q - 0 1",  "4k3/8/8/8/8/8/8/R3KR1R w - - 0 1",
  };
  std::set<u64> keys;
  for (const char* fen : fens) {
    Position d;
    d.SetFen(fen);
    keys.insert(d.GetHash());
  }
  EXPECT_EQ(keys.size(), 6u);
  // The same standard rights in both field forms: the same key.
  Position a, b;
  a.SetFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  b.SetFen("r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1");
  EXPECT_EQ(a.GetHash(), b.GetHash());
}

TEST(Chess960Perft, BulkAndFullWalks) {
  const struct {
    const char* fen;
    std::vector<u64> counts;
  } cases[] = {
      {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1", {20, 400, 9006, 201143}},
      {"1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1", {24, 576, 13518, 317204}},
      {"rk5r/8/8/8/8/8/8/RK5R b AHah - 0 1", {24, 479, 11099, 242723}},
      {"2rk1r2/8/8/8/8/8/8/2RK1R2 b cf - 0 1", {22, 400, 8741, 181933}},
      {"7k/8/8/8/8/8/8/qRK5 w B - 0 1", {4, 54, 702, 14656}},
      {"7k/8/8/8/8/8/8/RKR5 w AC - 0 1", {23, 60, 1581, 7598}},
      {"r3kr1r/8/8/8/8/8/8/4K3 b kq - 0 1", {31, 86, 3027, 15144}},
      {"1rk3r1/8/8/8/3pP3/8/8/1RK3R1 b GBgb e3 0 1", {25, 514, 11734, 253242}},
  };
  for (const bool mode : {true, false})
    for (const auto& c : cases) {
      Position d;
      Put(d, c.fen, mode);
      const std::string before = d.GetFen();
      for (size_t i = 0; i < c.counts.size(); ++i) {
        EXPECT_EQ(Perft(d, int(i + 1)), c.counts[i]) << c.fen << " depth " << i + 1;
        EXPECT_EQ(PerftFull(d, int(i + 1)), c.counts[i]) << c.fen << " depth " << i + 1;
      }
      EXPECT_EQ(std::string(d.GetFen()), before);
    }
}

}  // namespace
