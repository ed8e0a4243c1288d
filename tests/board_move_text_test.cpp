// Move text: coordinate text, the legal move list, reading and playing move texts, the
// game's key list.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/game.h"
#include "movegen_helpers.h"

namespace {

// The game board set up as the position command does it.
Position& SetUpGameBoard(Game& game, const char* fen) {
  game.SetUp(fen);
  return game.position;
}

std::string Fen(Position& d) { return d.GetFen(); }

}  // namespace

TEST(MoveText, CoordinateText) {
  struct Case {
    u32 keyword;
    const char* text;
  } cases[] = {
      {6u | 21u << 6 | u32(kKnight) << 20, "g1f3"},
      {9u | 0u << 6 | u32(kRook) << 12 | u32(kPawn) << 20, "b2a1r"},
      {52u | 60u << 6 | u32(kQueen) << 12 | u32(kPawn) << 20 | 500u << 23, "e7e8q"},
      {52u | 60u << 6 | u32(kKnight) << 12, "e7e8n"},
      {0u, "a1a1"},
      {63u | 56u << 6, "h8a8"},
  };
  for (const Case& c : cases) EXPECT_STREQ(MoveText(c.keyword), c.text);
  // The buffer is cleared at each call: no promotion letter survives into the next text.
  MoveText(cases[1].keyword);
  const char* t = MoveText(cases[0].keyword);
  EXPECT_EQ(t[4], 0);
}

// Text and move, both ways: every legal move's text names that move and no other, in either
// mode; a castling is written in the mode's form (the king taking its rook in Chess960 mode,
// the king's two-file step otherwise, when the king moves two files).
TEST(MoveText, EveryLegalMoveReadsBackFromItsText) {
  const struct {
    const char* fen;
    const char* castlingStandard;  // the text of one castling in each mode; "" for none
    const char* castlingChess960;
  } cases[] = {
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "e1g1", "e1h1"},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "e1c1", "e1a1"},
      {"4k3/8/8/8/8/8/8/3RKR2 w DF - 0 1", "e1g1", "e1f1"},
      {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", "", ""},
      {"1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1", "g1h1", "g1h1"},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", "e1g1", "e1h1"},
      {"8/5P1k/8/8/8/8/1p6/K7 b - - 0 1", "", ""},  // promotions
  };
  for (const auto& c : cases)
    for (const bool chess960 : {false, true}) {
      SCOPED_TRACE(std::string(c.fen) + (chess960 ? " chess960" : " standard"));
      Position d;
      d.chess960 = chess960;
      d.SetFen(c.fen);
      d.GenerateLegal();
      ASSERT_GT(d.moveCount, 0);
      std::set<std::string> texts;
      for (int i = 0; i < d.moveCount; i++) {
        const std::string text = MoveText(d.moves[i]);
        texts.insert(text);
        EXPECT_EQ(ParseMoveText(d, text.c_str()).word, d.moves[i].word) << text;
      }
      EXPECT_EQ(int(texts.size()), d.moveCount);
      const char* castling = chess960 ? c.castlingChess960 : c.castlingStandard;
      if (castling[0]) {
        EXPECT_EQ(texts.count(castling), 1u) << castling;
      }
    }
  Position d;
  d.SetFen(kStartFen);
  d.GenerateLegal();
  for (const char* text : {"", "e2", "e2e5", "e7e5", "i2i4", "e2e4q", "e2e4x"}) {
    const bool legal = std::string(text) == "e2e4x";  // no promotion letter: no promotion
    EXPECT_EQ(ParseMoveText(d, text).word != 0, legal) << text;
  }
  EXPECT_EQ(ParseMoveText(d, nullptr).word, 0u);
}

// Exactly the picker's moves that are legal, with neither weight nor gives-check flag.
// Counts confirmed with stockfish (go perft 1).
TEST(GenerateLegal, ThePickersLegalMovesWithoutWeights) {
  struct Case {
    const char* fen;
    int legalMoves;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 20},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 48},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 14},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 6},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 44},
      {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", 4},   // pinned bishop
      {"4k3/8/8/8/8/3p4/8/4K3 w - - 0 1", 4},     // a square a pawn attacks
      {"4k3/8/8/8/8/8/8/1N1bKN1r w - - 0 1", 6},  // pinned knight
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0},      // stalemate
  };
  static Position d;
  for (const Case& c : cases) {
    mg::Put(d, c.fen);
    d.GenerateLegal();
    EXPECT_EQ(d.moveCount, c.legalMoves) << c.fen;
    EXPECT_EQ(d.moves[d.moveCount].word, 0u);
    constexpr u32 kNoCheckMask = 0x77ffff;  // the move's fields but the gives-check flag
    std::multiset<u32> picker, list;
    for (Move m : mg::PickerMoves(d))
      if (d.IsLegal(m)) picker.insert(m.word & kNoCheckMask);
    for (int i = 0; i < d.moveCount; ++i) {
      EXPECT_EQ(d.moves[i].word & ~kNoCheckMask, 0u) << c.fen << " " << MoveText(d.moves[i]);
      list.insert(d.moves[i].word);
    }
    EXPECT_EQ(list, picker) << c.fen;
  }
}

// The search falls back on the first listed move: it must be legal even when the picker's
// first move (a pinned bishop taking the queen) is not.
TEST(GenerateLegal, FirstListedMoveIsLegal) {
  static Position d;
  mg::Put(d, "4k3/4r3/8/8/8/3q4/4B3/4K3 w - - 0 1");
  const std::vector<Move> allMoves = mg::PickerMoves(d);
  ASSERT_FALSE(allMoves.empty());
  EXPECT_STREQ(MoveText(allMoves[0]), "e2d3");
  d.GenerateLegal();
  ASSERT_EQ(d.moveCount, 2);  // stockfish: e1f1, e1f2
  EXPECT_STREQ(MoveText(d.moves[0]), "e1f1");
  EXPECT_STREQ(MoveText(d.moves[1]), "e1f2");
}

TEST(PlayCoordinateMove, PlaysListedMovesOnly) {
  static Position d;
  mg::Put(d, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  d.GenerateLegal();
  const std::string before = Fen(d);
  for (const char* badText : {"e2e5", "e2e", "", "i2e4", "e9e4", "e2E4", "e7e5"}) {
    EXPECT_EQ(d.PlayCoordinateMove(badText), -1) << badText;
    EXPECT_EQ(Fen(d), before) << badText;
    EXPECT_EQ(d.moveCount, 20);
  }
  EXPECT_EQ(d.PlayCoordinateMove(nullptr), -1);
  EXPECT_EQ(d.PlayCoordinateMove("e2e4"), 0);
  EXPECT_EQ(d.epSquare, 20);
  EXPECT_EQ(d.sideToMove, kBlack);
  EXPECT_EQ(d.moveCount, 20);  // the list now holds black's replies
  EXPECT_EQ(d.PlayCoordinateMove("e7e5"), 0);
}

TEST(PlayCoordinateMove, PromotionLetters) {
  struct Case {
    const char* text;
    int pieceType;
  } cases[] = {{"e7e8q", kQueen}, {"e7e8n", kKnight}, {"e7e8r", kRook}, {"e7e8b", kBishop},
               {"e7e8Q", kQueen}, {"e7e8", kQueen},   {"e7e8x", kQueen}};
  static Position d;
  for (const Case& c : cases) {
    mg::Put(d, "k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
    d.GenerateLegal();
    EXPECT_EQ(d.PlayCoordinateMove(c.text), 0) << c.text;
    EXPECT_EQ(d.PieceTypeOn(60), c.pieceType) << c.text;
  }
}

// The board's list holds no illegal move, so a text naming one is refused.
TEST(PlayMoveText, RefusesIllegalMoves) {
  Game game;
  struct Case {
    const char* fen;
    const char* text;
    int result;
  } cases[] = {
      {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3", -1},  // pinned
      {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e1d1", 0},
      {"4k3/8/8/8/8/3p4/8/4K3 w - - 0 1", "e1e2", -1},  // onto a pawn's attack
      {"4k3/8/8/8/8/3p4/8/4K3 w - - 0 1", "e1d1", 0},
      {"4k3/8/8/8/1b6/8/3P4/4K3 w - - 0 1", "d2d3", -1},  // pinned pawn
  };
  for (const Case& c : cases) {
    Position& d = SetUpGameBoard(game, c.fen);
    const std::string before = Fen(d);
    EXPECT_EQ(game.PlayMoveText(c.text), c.result) << c.fen << " " << c.text;
    if (c.result < 0) {
      EXPECT_EQ(Fen(d), before);
    }
  }
}

TEST(PlayMoveText, CastlingAliases) {
  Game game;
  struct Case {
    const char* fen;
    const char* text;
    int result;
    int kKing;  // king square afterwards
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O", 0, 6},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "0-0", 0, 6},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "OO", 0, 6},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "00", 0, 6},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O-O", 0, 2},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "0-0-0", 0, 2},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "OOO", 0, 2},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "000", 0, 2},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O", 0, 62},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O-O", 0, 58},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O+", -1, 4},  // not an alias
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "o-o", -1, 4},
      {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "O-O", -1, 4},  // not in the list
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", 0, 6},
  };
  for (const Case& c : cases) {
    Position& d = SetUpGameBoard(game, c.fen);
    const int movingSide = d.sideToMove;
    EXPECT_EQ(game.PlayMoveText(c.text), c.result) << c.fen << " " << c.text;
    EXPECT_EQ(d.kingSquare[movingSide], c.kKing) << c.fen << " " << c.text;
  }
}

// One key per move played: a refused text adds none, so the list keeps one entry per ply, and
// every second entry back is a position with the same side to move (the repetition test
// steps through it so).
TEST(PlayMoveText, RecordsOneKeyPerMovePlayed) {
  Game game;
  Position& d = SetUpGameBoard(game, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const u64 initialKey = game.keys.keys[0];
  EXPECT_EQ(game.PlayMoveText("e2e4"), 0);
  EXPECT_EQ(game.PlayMoveText("e7e5"), 0);
  EXPECT_EQ(game.keys.count, 2);
  EXPECT_EQ(game.keys.keys[0], initialKey);
  EXPECT_EQ(game.keys.keys[2], d.GetHash());
  EXPECT_NE(game.keys.keys[1], game.keys.keys[2]);
  EXPECT_EQ(game.PlayMoveText("zz"), -1);
  EXPECT_EQ(game.PlayMoveText("e2e4"), -1);
  EXPECT_EQ(game.keys.count, 2);
  EXPECT_EQ(game.keys.keys[2], d.GetHash());
}

// A long game never writes past the key list; the latest positions are always kept, in
// order. The queen and the king each walk a triangle, so the game repeats every six plies.
TEST(PlayMoveText, LongGamesKeepTheLatestKeys) {
  Game game;
  const char* cycle[6] = {"d1d2", "h8g8", "d2e1", "g8h7", "e1d1", "h7h8"};
  for (int moves : {1500, 5000}) {
    Position& d = SetUpGameBoard(game, "7k/8/8/8/8/8/8/K2Q4 w - - 0 1");
    for (int i = 0; i < moves; ++i) ASSERT_EQ(game.PlayMoveText(cycle[i % 6]), 0) << i;
    ASSERT_GT(game.keys.count, 6);
    ASSERT_LT(game.keys.count, int(kMaxGameKeys));
    if (moves < kMaxGameKeys) {
      EXPECT_EQ(game.keys.count, moves);
    }
    EXPECT_EQ(game.keys.keys[game.keys.count], d.GetHash());
    for (int i = 6; i <= game.keys.count; ++i)
      ASSERT_EQ(game.keys.keys[i], game.keys.keys[i - 6]) << moves << " entry " << i;
    for (int i = 1; i < 6; ++i) EXPECT_NE(game.keys.keys[game.keys.count - i], d.GetHash());
  }
}

TEST(PlayMoveList, PlaysEachTokenAndSkipsTheBadOnes) {
  Game game;
  Position& d = SetUpGameBoard(game, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  game.PlayMoveList("e2e4, e7e5\tg1f3#zz\n\nb8c6  ,");
  EXPECT_EQ(Fen(d), "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - ");
  EXPECT_EQ(game.keys.count, 4);
  game.PlayMoveList("");
  game.PlayMoveList(nullptr);
  EXPECT_EQ(game.keys.count, 4);
  // Text beyond the copied length is not read.
  std::string longText(3000, ' ');
  longText += "f1c4";
  game.PlayMoveList(longText.c_str());
  EXPECT_EQ(game.keys.count, 4);
}

TEST(PlaySanMove, FindsTheNamedMove) {
  struct Case {
    const char* fen;
    const char* text;
    const char* move;  // nullptr when nothing matches
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf3", "g1f3"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf3+", "g1f3"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e4", "e2e4"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", "e2e4"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Ng1f3", "g1f3"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf4", nullptr},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Xf3", nullptr},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf3aaaaaaaaaaaa", nullptr},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "", nullptr},
      {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "Nbd2", "b1d2"},
      {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "Nb1d2", "b1d2"},
      {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "Nfd2", "f1d2"},
      {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "Nf1xd2", "f1d2"},  // 'x' is not checked
      {"3r1k2/4P3/8/8/8/8/8/4K3 w - - 0 1", "exd8", nullptr},
      {"3r1k2/4P3/8/8/8/8/8/4K3 w - - 0 1", "exd8=Q", "e7d8q"},
      {"3r1k2/4P3/8/8/8/8/8/4K3 w - - 0 1", "exd8=N", "e7d8n"},
      {"3r1k2/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8=R", "e7e8r"},
      {"3r1k2/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8b", "e7e8b"},
      {"3r1k2/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7xd8n", "e7d8n"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O", "e8g8"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O-O", "e1c1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O-O-O", nullptr},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "Rad1", "a1d1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "R1h2", "h1h2"},
  };
  static Position d;
  for (const Case& c : cases) {
    mg::Put(d, c.fen);
    d.GenerateLegal();
    const int r = d.PlaySanMove(c.text);
    if (!c.move) {
      EXPECT_EQ(r, 0) << c.fen << " " << c.text;
      continue;
    }
    ASSERT_GT(r, 0) << c.fen << " " << c.text;
    ASSERT_LE(r, d.moveCount);
    EXPECT_STREQ(MoveText(d.moves[r - 1]), c.move) << c.fen << " " << c.text;
  }
}

// With both knights able to reach d2, a rank that both share picks the first legal one.
TEST(PlaySanMove, AmbiguousRankTakesTheFirstLegalInListOrder) {
  static Position d;
  mg::Put(d, "4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1");
  d.GenerateLegal();
  const int r = d.PlaySanMove("N1d2");
  ASSERT_GT(r, 0);
  int firstMove = 0;
  while (d.moves[firstMove].fields.to != 11u ||
         d.PieceTypeOn(d.moves[firstMove].fields.from) != kKnight)
    ++firstMove;
  EXPECT_EQ(r, firstMove + 1);
  // A pinned knight is passed over.
  mg::Put(d, "4k3/8/8/8/8/8/8/1N1bKN1r w - - 0 1");
  d.GenerateLegal();
  const int p = d.PlaySanMove("N1d2");
  ASSERT_GT(p, 0);
  EXPECT_STREQ(MoveText(d.moves[p - 1]), "b1d2");
}
