// The staged picker: hash move, captures, killers and counter-move, quiet moves by
// history, losing captures, the selection rule and the quiescence list.
#include <gtest/gtest.h>

#include <algorithm>

#include "movegen_helpers.h"

namespace {

u32 MoveWord(const char* t, int piece, int captured = 0, int promotion = 0,
             bool enPassant = false) {
  const int from = (t[0] - 'a') + (t[1] - '1') * 8, to = (t[2] - 'a') + (t[3] - '1') * 8;
  return u32(from) | u32(to) << 6 | u32(promotion) << 12 | u32(enPassant) << 15 |
         u32(captured) << 16 | u32(piece) << 20;
}

std::vector<std::string> MoveTexts(const std::vector<Move>& v) {
  std::vector<std::string> r;
  for (Move m : v) r.push_back(MoveText(m));
  return r;
}

// Every move a mode-0 picker hands out with the given hints.
std::vector<Move> HintedMoves(const Position& d, Move tableMove, Move firstKiller,
                              Move secondKiller, Move counter) {
  static MovePicker s;
  s.Init(d, MovePicker::kMainMode, tableMove, firstKiller, secondKiller, counter);
  std::vector<Move> r;
  for (Move m = s.Next(); m != 0; m = s.Next()) r.push_back(m);
  return r;
}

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
  EXPECT_EQ(s.stage, MovePicker::kDoneStage);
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
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", MoveWord("e2e4", kKnight),
       false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", MoveWord("e3e4", kPawn), false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", MoveWord("g1e2", kKnight),
       false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", MoveWord("g1e2", kKnight, kPawn),
       false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", MoveWord("g1f3", kKnight, kPawn),
       false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", MoveWord("e7e5", kPawn), false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", MoveWord("f1c4", kBishop),
       false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, false},
      {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", MoveWord("d5e6", kPawn, kPawn, 0, true), false},
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", MoveWord("e1g1", kKing), true},
      {"4k3/8/8/8/8/8/8/4K3 w K - 0 1", MoveWord("e1g1", kKing), false},     // no rook on h1
      {"4k3/8/8/8/8/8/5r2/4K2R w K - 0 1", MoveWord("e1g1", kKing), false},  // f1 attacked
      {"4k3/8/8/8/8/8/8/4KB1R w K - 0 1", MoveWord("e1g1", kKing), false},   // f1 occupied
      {"3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1", MoveWord("e1c1", kKing), false},   // d1 attacked
      {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", MoveWord("e8c8", kKing), true},
      {"4k3/8/8/8/P7/8/8/R3K3 w - - 0 1", MoveWord("a1a8", kRook), false},  // blocked upwards
      {"R7/8/8/7k/P7/8/8/4K3 w - - 0 1", MoveWord("a8a1", kRook), false},   // blocked downwards
      {"R7/8/8/7k/8/8/8/4K3 w - - 0 1", MoveWord("a8a1", kRook), true},
      {"4k3/8/8/8/8/2P5/8/B3K3 w - - 0 1", MoveWord("a1e5", kBishop), false},
      {"7B/8/8/8/3P4/8/8/k3K3 w - - 0 1", MoveWord("h8b2", kBishop), false},
      {"7B/8/8/8/3P4/8/8/k3K3 w - - 0 1", MoveWord("h8e5", kBishop), true},
      {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", MoveWord("d1e3", kQueen), false},  // not a queen line
      {"4k3/8/8/8/3p4/4P3/8/4K3 w - - 0 1", MoveWord("e3d4", kPawn, kPawn), true},
      {"4k3/8/8/8/3p4/4P3/8/4K3 w - - 0 1", MoveWord("e3d4", kPawn), false},  // captured type
      {"4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", MoveWord("e3d4", kPawn), false},    // nothing to take
      {"4k3/8/8/8/4p3/4P3/8/4K3 w - - 0 1", MoveWord("e3e4", kPawn), false},  // push blocked
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", MoveWord("a7a8", kPawn, 0, kQueen), true},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", MoveWord("a7a8", kPawn), false},  // no promotion piece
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
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
       MoveWord("a1a8", kRook)},
  };
  static Position d;
  for (const Case& c : cases) {
    mg::Put(d, c.fen);
    const std::vector<Move> without = mg::PickerMoves(d);
    const std::vector<Move> with = mg::PickerMoves(d, c.hash);
    ASSERT_EQ(with.size(), without.size()) << c.fen;
    for (size_t i = 0; i < with.size(); ++i)
      EXPECT_EQ(with[i].word, without[i].word) << c.fen << " entry " << i;
  }
}

// A refused table move drops nothing: a move of the position that IsPseudoLegal refuses
// (an en-passant capture) or a word that only shares the squares of a generated move keeps
// its generated copy, handed out once at its place.
TEST(Picker, RefusedTableMoveKeepsItsGeneratedCopy) {
  struct Case {
    const char* fen;
    u32 table;
    const char* copy;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", MoveWord("e2e4", kPawn, kPawn),
       "e2e4"},
      {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", MoveWord("d5e6", kPawn, kPawn, 0, true), "d5e6"},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
       MoveWord("e5f6", kPawn, kPawn, 0, true), "e5f6"},
  };
  static Position d;
  for (const Case& c : cases) {
    mg::Put(d, c.fen);
    const std::vector<Move> without = mg::PickerMoves(d);
    const std::vector<Move> with = mg::PickerMoves(d, c.table);
    ASSERT_EQ(with.size(), without.size()) << c.fen;
    for (size_t i = 0; i < with.size(); ++i)
      EXPECT_EQ(with[i].word, without[i].word) << c.fen << " entry " << i;
    const std::vector<std::string> t = MoveTexts(with);
    EXPECT_EQ(std::count(t.begin(), t.end(), c.copy), 1) << c.fen;
  }
}

// The stages in order: hash move, captures that do not lose (MVV-LVA), killer 1, killer 2,
// counter-move, quiet moves, losing captures. The hints come before any quiet move is
// generated; a hint that is not a quiet pseudo-legal move, or repeats an earlier hand-out,
// is skipped, and no move comes out twice or goes missing.
TEST(Picker, StagesInOrder) {
  static Position d;
  mg::Put(d, "4k3/P5p1/7p/8/8/2p5/8/1N2K2Q w - - 0 1");
  const Move hash = mg::GeneratedMove(d, "h1e4");
  const Move firstKiller = mg::GeneratedMove(d, "b1a3");
  const Move counter = mg::GeneratedMove(d, "e1f2");
  const Move promotion = mg::GeneratedMove(d, "a7a8q");  // not quiet: no killer stage for it
  ASSERT_TRUE(hash.word != 0 && firstKiller.word != 0 && counter.word != 0 && promotion.word != 0);
  static MovePicker s;
  s.Init(d, MovePicker::kMainMode, hash, firstKiller, promotion, counter);
  const struct {
    const char* move;
    int weight;
  } expectations[] = {{"h1e4", 496},  {"a7a8q", 325}, {"a7a8r", 324}, {"a7a8b", 323},
                      {"a7a8n", 322}, {"b1c3", 321},  {"b1a3", 240},  {"e1f2", 240}};
  for (const auto& e : expectations) {
    const Move m = s.Next();
    EXPECT_EQ(std::string(MoveText(m)), e.move);
    EXPECT_EQ(mg::WeightOf(m), e.weight) << e.move;
    if (mg::WeightOf(m) != 496) {
      EXPECT_EQ(s.listEnd, 6) << "quiet moves generated before " << e.move;
    }
  }
  std::vector<std::string> rest;
  Move m;
  for (m = s.Next(); m != 0 && mg::WeightOf(m) == 64; m = s.Next()) rest.push_back(MoveText(m));
  EXPECT_EQ(std::string(MoveText(m)), "h1h6");  // the losing capture comes last
  EXPECT_EQ(mg::WeightOf(m), 17);
  EXPECT_EQ(s.Next().word, 0u);
  EXPECT_EQ(std::count(rest.begin(), rest.end(), "b1a3"), 0);
  EXPECT_EQ(std::count(rest.begin(), rest.end(), "e1f2"), 0);
  EXPECT_EQ(std::count(rest.begin(), rest.end(), "h1e4"), 0);
  const std::vector<Move> plain = mg::PickerMoves(d);
  EXPECT_EQ(rest.size() + 9, plain.size());

  // Hints repeating one another, or not playable here, come out once or not at all.
  const struct {
    Move table, first, second, counter;
  } hintCases[] = {
      {hash, hash, firstKiller, firstKiller},
      {Move(), firstKiller, firstKiller, counter},
      {Move(), MoveWord("b1d2", kKnight), MoveWord("h1h6", kQueen), MoveWord("e1e2", kBishop)},
      {Move(), MoveWord("c1c2", kRook), Move(), MoveWord("e1d1", kKing, 0, 0, true)},
  };
  std::vector<std::string> sortedPlain = MoveTexts(plain);
  std::sort(sortedPlain.begin(), sortedPlain.end());
  for (const auto& c : hintCases) {
    std::vector<std::string> t = MoveTexts(HintedMoves(d, c.table, c.first, c.second, c.counter));
    std::sort(t.begin(), t.end());
    EXPECT_EQ(t, sortedPlain);
  }
}

// A killer from another position carries that position's gives-check flag: the picker
// sets the flag this position gives it.
TEST(Picker, HintGetsThisPositionsCheckFlag) {
  static Position d;
  mg::Put(d, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  const Move check = mg::GeneratedMove(d, "a1a8"), quiet = mg::GeneratedMove(d, "a1a2");
  ASSERT_EQ(check.fields.givesCheck, 1u);
  Move flipped[2] = {check, quiet};
  flipped[0].fields.givesCheck = 0;
  flipped[1].fields.givesCheck = 1;
  const std::vector<Move> t = HintedMoves(d, Move(), flipped[0], flipped[1], Move());
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t[0].word & kMoveMask, check.word & kMoveMask);
  EXPECT_EQ(t[1].word & kMoveMask, quiet.word & kMoveMask);
}

// Quiet moves come out by butterfly + continuation one ply back + two plies back.
TEST(Picker, QuietMovesByHistory) {
  static Position d;
  mg::Put(d, "4k3/8/8/8/8/8/8/RN2K3 w - - 0 1");
  static int16_t butterfly[64][64];
  static PieceToHistory oneBack, twoBack;
  const Move a = mg::GeneratedMove(d, "a1a5"), b = mg::GeneratedMove(d, "b1c3"),
             c = mg::GeneratedMove(d, "e1f1");
  butterfly[a.fields.from][a.fields.to] = 300;
  oneBack[kRook][a.fields.to] = -200;   // a1a5: 300 - 200 = 100
  oneBack[kKnight][b.fields.to] = 150;  // b1c3: 150
  twoBack[kKing][c.fields.to] = 120;    // e1f1: 120 - 5 = 115
  butterfly[c.fields.from][c.fields.to] = -5;
  const MoveOrdering ordering = {butterfly, &oneBack, &twoBack, &kNoCaptureHistory};
  static MovePicker s;
  s.Init(d, MovePicker::kMainMode, Move(), Move(), Move(), Move(), &ordering);
  const char* expected[] = {"b1c3", "e1f1", "a1a5"};
  for (const char* e : expected) EXPECT_EQ(std::string(MoveText(s.Next())), e);
  for (Move m = s.Next(); m != 0; m = s.Next())
    EXPECT_EQ(s.scores[s.current - 1], 0) << MoveText(m);
}

// Captures of one band come out by MVV-LVA plus the capture history (a thirty-second of it): it
// orders captures of equal victims, here a pawn taken by one knight or the other, but does not
// lift a pawn's capture over a rook's.
TEST(Picker, CapturesByVictimThenCaptureHistory) {
  static Position d;
  // White knights on c3 and g3 can both take the pawn on e4, the one on g3 the rook on h5; the
  // rook on a1 takes the pawn on a7 (MVV-LVA: after the knights' pawn captures).
  mg::Put(d, "4k3/p7/1p6/7r/4p3/2N3N1/8/R3K3 w - - 0 1");
  static CaptureHistory captures;
  const Move c3 = mg::GeneratedMove(d, "c3e4"), g3 = mg::GeneratedMove(d, "g3e4");
  const Move rook = mg::GeneratedMove(d, "g3h5");
  captures[kKnight | kWhite << 3][c3.fields.to][kPawn] = 0;
  captures[kKnight | kWhite << 3][g3.fields.to][kPawn] = 16000;
  const MoveOrdering ordering = {kNoMoveOrdering.butterfly, &kNoContinuation, &kNoContinuation,
                                 &captures};
  for (int mode : {int(MovePicker::kMainMode), int(MovePicker::kQuiescenceMode)}) {
    static MovePicker s;
    s.Init(d, mode, Move(), Move(), Move(), Move(), &ordering);
    std::vector<std::string> order;
    for (Move m = mode == MovePicker::kMainMode ? s.Next() : s.SelectNext(); m != 0;
         m = mode == MovePicker::kMainMode ? s.Next() : s.SelectNext()) {
      if ((m.word & kCaptureOrPromotionBits) != 0) order.push_back(MoveText(m));
    }
    const std::vector<std::string> expected = {MoveText(rook), MoveText(g3), MoveText(c3)};
    ASSERT_GE(order.size(), 3u) << mode;
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 3), expected) << mode;
  }
}

// Full selection: the best score left each time, the earliest of equal scores first.
TEST(Picker, SelectionTakesTheBestLeftEveryTime) {
  static MovePicker s;
  const int scores[] = {10, 30, 20, 30, 5, 1, 50, 2};
  const int n = int(sizeof scores / sizeof scores[0]);
  for (int i = 0; i < n; ++i) {
    s.moves[i] = u32(i + 1) | u32(i + 9) << 6;
    s.scores[i] = scores[i];
  }
  s.mode = MovePicker::kQuiescenceMode;
  s.current = 0;
  s.stageEnd = s.listEnd = n;
  const int expectedOrigins[] = {7, 2, 4, 3, 1, 5, 8, 6};
  for (int e : expectedOrigins) EXPECT_EQ(int(s.SelectNext().fields.from), e);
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
  // By MVV-LVA, those that skip the search (below kGoodCaptureFloor) last.
  int previous = 1 << 30;
  for (Move m = s.SelectNext(); m != 0; m = s.SelectNext()) {
    const int key =
        MovePicker::CaptureScore(m) - (mg::WeightOf(m) < kGoodCaptureFloor ? 1 << 20 : 0);
    EXPECT_LE(key, previous) << MoveText(m);
    EXPECT_NE(mg::WeightOf(m), 496);
    previous = key;
    handedOut.push_back(MoveText(m));
  }
  std::vector<std::string> a = handedOut, b = captures;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
}
