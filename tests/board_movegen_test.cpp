// Pseudo-legal generation: the order of each generator, the king filter, castling, en
// passant, promotions, the gives-check flag and the list's capacity.
#include <gtest/gtest.h>

#include <set>

#include "board/movegen.h"
#include "fixtures.h"
#include "movegen_helpers.h"

using mg::Captures;
using mg::Quiets;
using V = std::vector<std::string>;

TEST(GenerateCaptures, GroupOrderKnightsKingPawnsQueensRooksBishops) {
  static Position d;
  mg::Put(d, "k7/7p/8/ppnp4/1P6/2N5/4p1B1/3QK2R w - - 0 1");
  EXPECT_EQ(Captures(d),
            (V{"c3e2", "c3b5", "c3d5", "e1e2", "b4a5", "b4c5", "d1e2", "d1d5", "h1h7", "g2d5"}));
}

TEST(GenerateQuiets, GroupOrderCastlingPiecesPawnsKing) {
  static Position d;
  mg::Put(d, "4k3/8/8/8/8/8/3P4/1NB1K2R w K - 0 1");
  EXPECT_EQ(Quiets(d),
            (V{"e1g1", "b1a3", "b1c3", "c1b2", "c1a3", "h1f1", "h1g1", "h1h2", "h1h3", "h1h4",
               "h1h5", "h1h6", "h1h7", "h1h8", "d2d3", "d2d4", "e1d1", "e1f1", "e1e2", "e1f2"}));
}

TEST(GenerateQuiets, CastlingHSideFirstForBothColours) {
  static Position d;
  mg::Put(d, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  V q = Quiets(d);
  ASSERT_GE(q.size(), 2u);
  EXPECT_EQ(V(q.begin(), q.begin() + 2), (V{"e1g1", "e1c1"}));
  mg::Put(d, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
  q = Quiets(d);
  ASSERT_GE(q.size(), 2u);
  EXPECT_EQ(V(q.begin(), q.begin() + 2), (V{"e8g8", "e8c8"}));
}

TEST(GenerateQuiets, CastlingConditions) {
  struct Case {
    const char* fen;
    bool kingSide, longText;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},
      {"4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", false, false},  // in check
      {"4k3/8/8/8/8/8/3p4/R3K2R w KQ - 0 1", false, false},  // in check from a pawn
      {"4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", false, true},   // f1 attacked
      {"4k3/8/8/8/8/8/6p1/R3K2R w KQ - 0 1", false, true},   // f1 attacked by a pawn
      {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false},    // d1 attacked
      {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},    // b1 attacked does not matter
      {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", true, false},    // b1 occupied
      {"4k3/8/8/8/8/8/8/R3K1NR w KQ - 0 1", false, true},    // g1 occupied
      {"4k3/8/8/8/8/8/8/R3K3 w KQ - 0 1", false, true},      // no rook on h1
      {"4k3/8/8/8/8/8/8/R3K2R w Q - 0 1", false, true},      // right gone
      {"4k3/8/8/8/8/8/8/R4K1R w KQ - 0 1", false, false},    // king on f1: f1h1, f1a1
      {"r3k2r/8/8/8/8/8/8/4K2R b q - 0 1", false, true},
      {"r3k2r/8/8/8/8/8/5R2/4K3 b kq - 0 1", false, true},  // f8 attacked
  };
  static Position d;
  for (const Case& c : cases) {
    mg::Put(d, c.fen);
    const V q = Quiets(d);
    const std::set<std::string> s(q.begin(), q.end());
    const bool whiteToMove = d.sideToMove == kWhite;
    EXPECT_EQ(s.count(whiteToMove ? "e1g1" : "e8g8") == 1, c.kingSide) << c.fen;
    EXPECT_EQ(s.count(whiteToMove ? "e1c1" : "e8c8") == 1, c.longText) << c.fen;
  }
}

TEST(GenerateCaptures, EnPassantLowerFileFirstAndNoWrap) {
  struct Case {
    const char* fen;
    V expectations;
    bool enPassant;
  } cases[] = {
      {"4k3/8/8/3PpP2/8/8/8/4K3 w - e6 0 1", {"d5e6", "f5e6"}, true},
      {"4k3/8/8/8/3pPp2/8/8/4K3 b - e3 0 1", {"d4e3", "f4e3"}, true},
      {"4k3/8/8/pP6/7P/8/8/4K3 w - a6 0 1", {"b5a6"}, true},
      {"4k3/8/8/p7/6pP/8/8/4K3 b - h3 0 1", {"g4h3"}, true},
      // A FEN may name a square that no double step explains: no pawn to take, or the
      // square occupied. Nothing is taken en passant then.
      {"4k3/8/8/3P4/8/8/8/4K3 w - e6 0 1", {}, true},
      {"4k3/8/4n3/3Pp3/8/8/8/4K3 w - e6 0 1", {"d5e6"}, false},
  };
  static Position d;
  for (const Case& c : cases) {
    mg::Put(d, c.fen);
    EXPECT_EQ(Captures(d), c.expectations) << c.fen;
    for (const std::string& t : c.expectations) {
      const Move j = mg::GeneratedMove(d, t.c_str());
      EXPECT_EQ(j.fields.enPassant == 1, c.enPassant) << t;
      EXPECT_EQ(j.fields.captured, u32(c.enPassant ? kPawn : kKnight)) << t;
    }
  }
}

TEST(GenerateCaptures, PromotionsQueenFirstAndNoQuietPush) {
  struct Case {
    const char* fen;
    const char* kPawn;  // the pawn on its seventh rank
    V captures;
  } cases[] = {
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7", {"a7a8q", "a7a8r", "a7a8b", "a7a8n"}},
      {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1",
       "a7",
       {"a7b8q", "a7b8r", "a7b8b", "a7b8n", "a7a8q", "a7a8r", "a7a8b", "a7a8n"}},
      {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2", {"a2a1q", "a2a1r", "a2a1b", "a2a1n"}},
      {"n3k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7", {}},  // blocked
  };
  static Position d;
  for (const Case& c : cases) {
    mg::Put(d, c.fen);
    EXPECT_EQ(Captures(d), c.captures) << c.fen;
    for (const std::string& t : Quiets(d)) EXPECT_NE(t.substr(0, 2), c.kPawn) << c.fen;
  }
}

TEST(MoveGeneration, KingAvoidsPieceAttacksButNotPawnAttacks) {
  static Position d;
  mg::Put(d, "4k3/8/8/8/8/8/3r4/4K3 w - - 0 1");
  EXPECT_EQ(Captures(d), (V{"e1d2"}));
  EXPECT_EQ(Quiets(d), (V{"e1f1"}));
  mg::Put(d, "3rk3/8/8/8/8/8/3r4/4K3 w - - 0 1");  // the rook is defended by a rook
  EXPECT_EQ(Captures(d), V{});
  mg::Put(d, "4k3/8/8/8/8/6p1/8/4K3 w - - 0 1");
  EXPECT_EQ(Quiets(d), (V{"e1d1", "e1f1", "e1d2", "e1e2", "e1f2"}));
}

TEST(MoveGeneration, GivesCheckFlag) {
  struct Case {
    const char* fen;
    const char* move;
    bool givesCheck;
  } cases[] = {
      {"4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", "e4d6", true},
      {"4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", "e4c5", false},
      {"4k3/8/3p4/8/4N3/8/8/4K3 w - - 0 1", "e4d6", true},  // a capture that checks
      {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", "f1b5", true},
      {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", "f1c4", false},
      {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "h1h8", true},
      {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", "d1a4", true},
      {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", "d1d8", true},
      {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", "d1d2", false},
      // Pawns: a destination diagonally below the king checks, one diagonally above does not.
      {"8/8/3Pk3/8/3P4/8/8/4K3 w - - 0 1", "d4d5", true},
      {"8/8/3Pk3/8/3P4/8/8/4K3 w - - 0 1", "d6d7", false},
      {"4k3/8/8/3p4/8/3pK3/8/8 b - - 0 1", "d5d4", true},
      {"4k3/8/8/3p4/8/3pK3/8/8 b - - 0 1", "d3d2", false},
      {"8/8/5k2/2pP4/8/8/8/4K3 w - c6 0 1", "d5c6", false},
      {"8/8/8/2pPk3/8/8/8/4K3 w - c6 0 1", "d5c6", false},
      {"8/8/1k6/2pP4/8/8/8/4K3 w - c6 0 1", "d5c6", false},
      {"8/3k4/8/2pP4/8/8/8/4K3 w - c6 0 1", "d5c6", true},
      // Promotions check by the new piece.
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", true},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8r", true},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8b", false},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8n", false},
      {"8/P7/2k5/8/8/8/8/4K3 w - - 0 1", "a7a8n", false},
      {"8/P1k5/8/8/8/8/8/4K3 w - - 0 1", "a7a8n", true},
      {"8/P7/1k6/8/8/8/8/4K3 w - - 0 1", "a7a8n", true},
      // Discovered checks and castling are not seen; the king never checks.
      {"4k3/8/8/8/4N3/8/4R3/K7 w - - 0 1", "e4c3", false},
      {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", false},
  };
  static Position d;
  for (const Case& c : cases) {
    mg::Put(d, c.fen);
    const Move j = mg::GeneratedMove(d, c.move);
    ASSERT_NE(j.word, 0u) << c.fen << " " << c.move;
    EXPECT_EQ(j.fields.givesCheck == 1, c.givesCheck) << c.fen << " " << c.move;
  }
}

TEST(MoveGeneration, CastlingWordHoldsOnlyOriginDestinationAndKing) {
  static Position d;
  mg::Put(d, "4k3/8/8/8/8/8/8/4K2R w K - 0 1");
  EXPECT_EQ(mg::GeneratedMove(d, "e1g1").word, 4u | 6u << 6 | u32(kKing) << 20);
}

// The largest lists: every position the board accepts, and even denser ones that no game can
// reach, fit the picker's list and slot groups. Counts confirmed with stockfish (go perft 1).
TEST(MoveGeneration, WorstCasesFitTheLists) {
  struct Case {
    const char* fen;
    int legalMoves;
    bool accepted;
  } cases[] = {
      {"R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1", 218, true},
      // nine queens and six rooks: twelve promoted pieces, more than eight pawns can give
      {"R2Q1R2/1Q5R/4Q3/2Q4Q/Q4Q2/3Q3R/1Q3R2/2R1K1k1 w - - 0 1", 205, false},
      {"1Q1Q1Q2/8/Q1Q1Q1Q1/8/2Q1Q3/8/6pp/K5bk w - - 0 1", 129, true},  // nine queens
      {"k5BK/6PP/8/2q1q3/8/q1q1q1q1/8/1q1q1q2 b - - 0 1", 129, true},  // the same for black
      {"N1N1N3/1N1N4/N1N1N3/1N6/8/4b1b1/2b1b1bb/K2kbbbb w - - 0 1", 48, true},  // nine knights
      {"N1N1N3/1N1N4/N1N1N3/1N6/8/4b1b1/2b1b1bb/K2kbbbb b - - 0 1", 44, true},  // ten bishops
      {"7k/8/8/8/RRRRR3/8/RRRRR3/4K3 w - - 0 1", 43, true},                     // ten rooks
  };
  static Position d;
  for (const Case& c : cases) {
    mg::Put(d, c.fen);
    ASSERT_EQ(d.UnplayableReason() == nullptr, c.accepted) << c.fen;
    const std::vector<Move> allMoves = mg::PickerMoves(d);
    EXPECT_LT(int(allMoves.size()), kMaxMoves) << c.fen;
    std::set<u32> distinct;
    for (Move m : allMoves) distinct.insert(m.word & kMoveMask);
    EXPECT_EQ(distinct.size(), allMoves.size()) << c.fen;
    d.GenerateLegal();
    EXPECT_EQ(d.moveCount, c.legalMoves) << c.fen;
  }
}

// The table keeps a move's squares, promotion, en-passant and gives-check fields only;
// CompleteMove rebuilds the rest from the position, for every generated move of positions
// with captures, promotions, en passant and castling of both modes. A word whose origin is
// empty comes back without a piece, which the stored-move test refuses.
TEST(MoveGeneration, StoredMoveIsRebuiltFromThePosition) {
  constexpr u32 kStored = 0xffff | kGivesCheckFlag;
  const struct {
    const char* fen;
    bool chess960;
  } cases[] = {
      {fix::kKiwipete, false},
      {fix::kPos4, false},
      {fix::kPos5, false},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", false},
      {"1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1", true},
      {"4k3/8/8/8/8/8/8/3RKR2 w DF - 0 1", true},
  };
  static MovePicker s;
  for (const auto& c : cases) {
    Position d;
    d.chess960 = c.chess960;
    mg::Put(d, c.fen);
    mg::Prepare(s, d);
    s.listEnd = s.GenerateCaptures();
    s.GenerateQuiets();
    ASSERT_GT(s.listEnd, 0) << c.fen;
    for (int i = 0; i < s.listEnd; ++i) {
      const u32 generated = s.moves[i].word & kMoveMask;
      EXPECT_EQ(CompleteMove(d, generated & kStored).word, generated)
          << c.fen << " " << MoveText(s.moves[i]);
    }
  }
  Position d;
  mg::Put(d, fix::kStart);
  EXPECT_EQ(CompleteMove(d, 0).word, 0u);
  const Move fromEmpty = CompleteMove(d, 28 | 36 << 6);  // e4e5
  EXPECT_EQ(fromEmpty.fields.piece, u32(kNoPiece));
  EXPECT_FALSE(IsPseudoLegal(d, fromEmpty));
}
