// The staged picker: hash move, capture stages, the quiet step, the selection rule and
// the quiescence list.
#include <gtest/gtest.h>

#include <algorithm>

#include "movegen_helpers.h"

namespace {

u32 MoveWord(const char* t, int piece, int captured = 0, int promotion = 0, bool enPassant = false) {
  const int from = (t[0] - 'a') + (t[1] - '1') * 8, to = (t[2] - 'a') + (t[3] - '1') * 8;
  return u32(from) | u32(to) << 6 | u32(promotion) << 12 | u32(enPassant) << 15 | u32(captured) << 16 |
         u32(piece) << 20;
}

std::vector<std::string> MoveTexts(const std::vector<Move>& v) {
  std::vector<std::string> r;
  for (Move m : v) r.push_back(MoveText(m));
  return r;
}

constexpr MovePicker::Stage kCaptures = MovePicker::kCaptureStage;
constexpr MovePicker::Stage kRest = MovePicker::kRestStage;

}  // namespace

TEST(Picker, NodeWithoutMovesKeepsAnsweringZero) {
  static Position d;
  mg::Put(d, "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");  // stalemate
  static MovePicker s;
  s.Init(d, MovePicker::kMainMode);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.Next().word, 0u);
}

TEST(Picker, EveryMoveOnceAndZeroAfterTheEnd) {
  static Position d;
  mg::Put(d, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  static MovePicker s;
  s.Init(d, MovePicker::kMainMode);
  int n = 0;
  while (s.Next() != 0) ++n;
  EXPECT_EQ(s.Next().word, 0u);
  EXPECT_EQ(s.stage, kRest);
  // All of them: what the two generators produce together.
  static MovePicker g;
  mg::Prepare(g, d);
  g.listEnd = g.GenerateCaptures();
  g.GenerateQuiets();
  EXPECT_EQ(n, g.listEnd);
}

TEST(Picker, HashMoveHandedOutOnceFirstWith496) {
  struct Case {
    const char* fen;
    const char* move;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3"},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "e5f7"},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "e1g1"},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "e2a6"},
  };
  static Position d;
  for (const Case& c : cases) {
    mg::Put(d, c.fen);
    const std::vector<Move> without = mg::PickerMoves(d);
    Move h = mg::GeneratedMove(d, c.move);
    ASSERT_NE(h.word, 0u);
    h.word |= 100u << 23;  // a weight stored with the move is ignored
    const std::vector<Move> with = mg::PickerMoves(d, h);
    ASSERT_FALSE(with.empty());
    EXPECT_EQ(MoveText(with[0]), std::string(c.move));
    EXPECT_EQ(mg::WeightOf(with[0]), 496);
    EXPECT_EQ(with[0].word & kMoveMask, h.word & kMoveMask);
    const std::vector<std::string> t = MoveTexts(with);
    EXPECT_EQ(std::count(t.begin(), t.end(), c.move), 1) << c.fen;
    EXPECT_EQ(with.size(), without.size()) << c.fen;
  }
}

TEST(Picker, IsValidHashMove) {
  struct Case {
    const char* fen;
    u32 hash;
    bool accepted;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", MoveWord("g1f3", kKnight), true},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", MoveWord("e2e4", kPawn), true},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", MoveWord("e7e5", kPawn), true},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", MoveWord("e2e4", kKnight), false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", MoveWord("e3e4", kPawn), false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", MoveWord("g1e2", kKnight), false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", MoveWord("g1e2", kKnight, kPawn), false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", MoveWord("g1f3", kKnight, kPawn), false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", MoveWord("e7e5", kPawn), false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", MoveWord("f1c4", kBishop), false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, false},
      {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", MoveWord("d5e6", kPawn, kPawn, 0, true), false},
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", MoveWord("e1g1", kKing), true},
      {"4k3/8/8/8/8/8/8/4K3 w K - 0 1", MoveWord("e1g1", kKing), false},        // no rook on h1
      {"4k3/8/8/8/8/8/5r2/4K2R w K - 0 1", MoveWord("e1g1", kKing), false},     // f1 attacked
      {"4k3/8/8/8/8/8/8/4KB1R w K - 0 1", MoveWord("e1g1", kKing), false},      // f1 occupied
      {"3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1", MoveWord("e1c1", kKing), false},      // d1 attacked
      {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", MoveWord("e8c8", kKing), true},
      {"4k3/8/8/8/P7/8/8/R3K3 w - - 0 1", MoveWord("a1a8", kRook), false},    // blocked upwards
      {"R7/8/8/7k/P7/8/8/4K3 w - - 0 1", MoveWord("a8a1", kRook), false},     // blocked downwards
      {"R7/8/8/7k/8/8/8/4K3 w - - 0 1", MoveWord("a8a1", kRook), true},
      {"4k3/8/8/8/8/2P5/8/B3K3 w - - 0 1", MoveWord("a1e5", kBishop), false},
      {"7B/8/8/8/3P4/8/8/k3K3 w - - 0 1", MoveWord("h8b2", kBishop), false},
      {"7B/8/8/8/3P4/8/8/k3K3 w - - 0 1", MoveWord("h8e5", kBishop), true},
      {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", MoveWord("d1e3", kQueen), false},      // not a queen line
      {"4k3/8/8/8/3p4/4P3/8/4K3 w - - 0 1", MoveWord("e3d4", kPawn, kPawn), true},
      {"4k3/8/8/8/3p4/4P3/8/4K3 w - - 0 1", MoveWord("e3d4", kPawn), false},   // captured type
      {"4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", MoveWord("e3d4", kPawn), false},     // nothing to take
      {"4k3/8/8/8/4p3/4P3/8/4K3 w - - 0 1", MoveWord("e3e4", kPawn), false},   // push blocked
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", MoveWord("a7a8", kPawn, 0, kQueen), true},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", MoveWord("a7a8", kPawn), false},      // no promotion piece
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", MoveWord("e1e2", kKing), true},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", MoveWord("e1e3", kKing), false},
  };
  static Position d;
  static MovePicker s;
  for (const Case& c : cases) {
    mg::Put(d, c.fen);
    s.Init(d, MovePicker::kMainMode);
    EXPECT_EQ(s.IsValidHashMove(c.hash), c.accepted) << c.fen << " " << MoveText(c.hash);
  }
}

// A refused hash move is skipped: the picker goes on with its captures as if there were none.
TEST(Picker, RefusedHashMoveIsSkipped) {
  struct Case {
    const char* fen;
    u32 hash;
  } cases[] = {
      {"4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", MoveWord("e1g1", kKing)},
      {"4k3/8/8/8/P7/8/8/R3K3 w - - 0 1", MoveWord("a1a8", kRook)},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", MoveWord("a1a8", kRook)},
  };
  static Position d;
  for (const Case& c : cases) {
    mg::Put(d, c.fen);
    const std::vector<Move> without = mg::PickerMoves(d);
    const std::vector<Move> with = mg::PickerMoves(d, c.hash);
    ASSERT_EQ(with.size(), without.size()) << c.fen;
    for (size_t i = 0; i < with.size(); ++i) EXPECT_EQ(with[i].word, without[i].word) << c.fen << " entry " << i;
  }
}

// Its generated twin (same bits 0-15) is still removed.
TEST(Picker, RefusedHashMoveStillRemovesItsTwin) {
  static Position d;
  mg::Put(d, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const Move refused = MoveWord("e2e4", kPawn, kPawn);  // wrong captured type
  const std::vector<std::string> t = MoveTexts(mg::PickerMoves(d, refused));
  EXPECT_EQ(t.size(), 19u);
  EXPECT_EQ(std::count(t.begin(), t.end(), "e2e4"), 0);
}

// Winning captures and promotions come out of the capture stages before any quiet move
// is generated; a promotion that is also a killer waits for the last stage with 240.
TEST(Picker, CaptureStagesThenKillersAndQuietMoves) {
  static Position d;
  mg::Put(d, "4k3/P7/8/8/8/2p5/8/1N2K3 w - - 0 1");
  static MovePicker s;
  s.Init(d, MovePicker::kMainMode, Move(), mg::GeneratedMove(d, "a7a8q"));
  const struct {
    const char* move;
    int weight;
    MovePicker::Stage stage;
  } expectations[] = {{"a7a8r", 324, kCaptures}, {"a7a8b", 323, kCaptures},
                      {"a7a8n", 322, kCaptures}, {"b1c3", 321, kCaptures},
                      {"a7a8q", 240, kRest}};
  for (const auto& e : expectations) {
    const Move m = s.Next();
    EXPECT_EQ(std::string(MoveText(m)), e.move);
    EXPECT_EQ(mg::WeightOf(m), e.weight) << e.move;
    EXPECT_EQ(s.stage, e.stage) << e.move;
    if (e.stage == kCaptures) {
      EXPECT_EQ(s.listEnd, 5) << "quiet moves generated before the captures ran out";
    }
  }
  for (Move m = s.Next(); m != 0; m = s.Next()) EXPECT_EQ(mg::WeightOf(m), 64) << MoveText(m);
}

// The selection scan covers the first five hand-outs only: the sixth capture in list order
// ends the capture stages with its low weight although a winning capture stands behind it.
TEST(Picker, SixthCaptureEndsTheCaptureStages) {
  static Position d;
  mg::Put(d, "k7/6p1/7p/1p1p1p2/P1P1P3/8/8/1R2K2Q w - - 0 1");
  static MovePicker s;
  s.Init(d, MovePicker::kMainMode);
  const struct {
    const char* move;
    int weight;
    MovePicker::Stage stage;
  } expectations[] = {{"a4b5", 321, kCaptures}, {"c4b5", 321, kCaptures}, {"c4d5", 321, kCaptures},
                      {"e4d5", 321, kCaptures}, {"e4f5", 321, kCaptures}, {"h1h6", 17, kRest},
                      {"b1b5", 321, kRest}};
  for (const auto& e : expectations) {
    const Move m = s.Next();
    EXPECT_EQ(std::string(MoveText(m)), e.move);
    EXPECT_EQ(mg::WeightOf(m), e.weight) << e.move;
    EXPECT_EQ(s.stage, e.stage) << e.move;
  }
}

TEST(Picker, SelectionTakesTheHeaviestOfTheFirstFiveOnly) {
  static MovePicker s;
  const int weights[] = {10, 30, 20, 30, 5, 1, 50, 2};
  const int n = int(sizeof weights / sizeof weights[0]);
  for (int i = 0; i < n; ++i) s.moves[i] = u32(i + 1) | u32(i + 9) << 6 | u32(weights[i]) << 23;
  s.current = 0;
  s.listEnd = n;
  const int expectedValues[] = {50, 30, 30, 20, 10, 1, 5, 2};
  for (int e : expectedValues) EXPECT_EQ(mg::WeightOf(s.SelectNext()), e);
  EXPECT_EQ(s.SelectNext().word, 0u);
  EXPECT_EQ(s.moves[n].word, 0u);
}

// Mode 1: every capture and promotion, weighted for the quiescence search at set-up, hints
// ignored.
TEST(Picker, QuiescenceListIsCompleteAfterInit) {
  static Position d;
  mg::Put(d, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  const std::vector<std::string> captures = mg::Captures(d);
  static MovePicker s;
  s.Init(d, MovePicker::kQuiescenceMode, mg::GeneratedMove(d, "e5f7"));
  EXPECT_EQ(s.listEnd, int(captures.size()));
  EXPECT_EQ(s.moves[s.listEnd].word, 0u);
  std::vector<std::string> handedOut;
  int previous = 511;
  for (Move m = s.SelectNext(); m != 0; m = s.SelectNext()) {
    if (handedOut.size() < 5) {
      EXPECT_LE(mg::WeightOf(m), previous);
    }
    EXPECT_NE(mg::WeightOf(m), 496);
    previous = mg::WeightOf(m);
    handedOut.push_back(MoveText(m));
  }
  std::vector<std::string> a = handedOut, b = captures;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
}
