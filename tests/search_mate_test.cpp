// Fixed-depth searches: exact mate scores, stalemate, repetition, no legal move, determinism.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/move_text.h"
#include "fixtures.h"
#include "search_helpers.h"

namespace {

class SearchDeterminism : public search::EngineTest {};
class SearchFiftyMoves : public search::EngineTest {};
class SearchMate : public search::EngineTest {};
class SearchRepetition : public search::EngineTest {};

// Scores checked with stockfish ("score mate N" / "mate -N" / "bestmove (none)").
struct MateCase {
  const char* fen;
  int depth;
  int score;
  const char* best;  // "" when any move will do
};

TEST_F(SearchMate, ExactScoresAtTheRoot) {
  const MateCase cases[] = {
      // Mate in one: Ra8#, a mate on the move after the root scores 30000 - 2.
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3, 29998, "a1a8"},
      // Mate in two (Win at Chess 1: Qg6; with the built-in net from depth 9 on: razoring
      // hides the quiet mate behind the queen's sacrifice from shallower searches).
      {fix::kMateInTwo, 9, 29996, "g3g6"},
      // Mate in three (Win at Chess 33: Rxb6+).
      {"k4r2/1R4pb/1pQp1n1p/3P4/5p1P/3P2P1/r1q1R2K/8 w - - 0 1", 7, 29994, "b7b6"},
      // Mated in one: Kb8 is forced and Rh8# follows.
      {"k7/8/1K6/8/8/8/8/7R b - - 0 1", 4, -29997, "a8b8"},
      // Stalemate at the root.
      {fix::kStalemate, 3, 0, "0000"},
      // Checkmated at the root.
      {fix::kCheckmated, 3, -29999, "0000"},
  };
  for (const MateCase& c : cases) {
    SetUpGame(c.fen);
    const SearchResult result = engine.SearchFixedDepth(c.depth);
    EXPECT_EQ(result.score, c.score) << c.fen;
    EXPECT_EQ(search::BestText(result.best), c.best) << c.fen;
  }
}

TEST_F(SearchMate, NoLegalMoveAnswersTheNullMoveWithoutPonder) {
  SetUpGame("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
  const SearchResult result = engine.SearchFixedDepth(4);
  EXPECT_EQ(result.best.word, 0u);
  EXPECT_EQ(result.ponder.word, 0u);
  EXPECT_EQ(result.pv.length, 0);
  EXPECT_EQ(result.depth, 1);  // the first iteration says all there is
  EXPECT_EQ(result.score, -29999);
}

TEST_F(SearchMate, UnplayablePositionIsNotSearched) {
  SetUpGame("8/8/8/8/8/8/8/K7 w - - 0 1");  // no black king
  const SearchResult result = engine.SearchFixedDepth(3);
  EXPECT_EQ(result.best.word, 0u);
  EXPECT_EQ(result.depth, 0);
  EXPECT_EQ(result.nodes, 0u);
}

// Sets up fen, plays the game moves game as the position command does, puts the game
// position on the search board as Think does, makes the moves pathText on the search path and
// searches the node reached (the root itself when pathText is empty); its principal variation
// is left in the stack at the ply reached.
int SearchAfter(search::EngineTest& t, const char* fen, const char* game, const char* pathText) {
  SearchTestAccess& worker = t.worker;
  t.SetUpGame(fen);
  t.engine.game.PlayMoveList(game);
  t.SetUpSearchFromGame();
  Position& b = worker.searchPosition;
  std::string rest = pathText;
  while (!rest.empty()) {
    const size_t sp = rest.find(' ');
    const std::string text = rest.substr(0, sp);
    rest = sp == std::string::npos ? "" : rest.substr(sp + 1);
    b.GenerateLegal();
    Move m;
    for (int i = 0; i < b.moveCount; i++)
      if (text == MoveText(b.moves[i])) m = b.moves[i];
    EXPECT_NE(m.word, 0u) << text;
    worker.stack[worker.ply++].key = b.GetHash();
    worker.MakeMove(m);
  }
  return worker.PVS(3, -30000, 30000, worker.ply > 0);
}

// Checked with stockfish: after Qg6 of the mate in two, Black is mated next move (Qh7#), and
// the position recurs after White's king and Black's rook have gone and come back. Searched
// there, five plies from the root, it is stored as a mate two plies below it; a search of one
// ply from the start, which cannot see the quiet Qh7# itself, meets it at ply one in the
// quiescence search and scores the mate in two from the table, as the full search does.
TEST_F(SearchMate, MateStoredFarFromTheRootIsReadNearerToIt) {
  SetUpGame(fix::kMateInTwo);
  const SearchResult unaided = engine.SearchFixedDepth(1);
  ASSERT_LT(unaided.score, kMateThreshold) << "a search of one ply sees the mate without the table";

  const int stored = SearchAfter(*this, fix::kMateInTwo, "", "g1h1 c8b8 h1g1 b8c8 g3g6");
  EXPECT_EQ(stored, 8 - kMate);  // Black mated on the seventh ply from the root

  engine.game.SetUp(fix::kMateInTwo);  // the table stays
  const SearchResult result = engine.SearchFixedDepth(1);
  EXPECT_EQ(result.score, kMate - 4);
  EXPECT_EQ(search::BestText(result.best), "g3g6");
}

// A queen up, so that only a draw scores 0; anything else scores far from it (the net gives it
// about three pawns, the hand-written evaluation more).
const char* const kQueenUp = "4k3/8/8/8/8/8/8/Q3K3 w - - 0 1";
constexpr int kFarFromDraw = 200;

TEST_F(SearchRepetition, EarlierPositionOfThePathOrTheGameScoresZero) {
  const struct {
    const char* game;
    const char* pathText;
    bool drawn;
  } cases[] = {
      {"a1b1 e8d8 b1a1", "d8e8", true},    // back to the game's first position
      {"a1b1 e8d8", "b1a1 d8e8", true},    // across the root
      {"", "a1b1 e8d8 b1a1 d8e8", true},   // on the path
      {"", "a1b1 e8d8 b1a1 d8d7", false},  // a new position
      {"a1b1 e8d8 b1a1", "d8d7", false},   //
      {"a1a2 e8d8 a2a1", "d8e8", true},    // the clock counts from the FEN's field
  };
  for (const auto& c : cases) {
    const int v = SearchAfter(*this, kQueenUp, c.game, c.pathText);
    if (c.drawn)
      EXPECT_EQ(v, 0) << c.game << " | " << c.pathText;
    else
      EXPECT_GT(v > 0 ? v : -v, kFarFromDraw) << c.game << " | " << c.pathText;
  }
}

TEST_F(SearchRepetition, RepeatedRootIsStillSearched) {
  // The game has been at the root's position before; the root finds its move all the same.
  const int v = SearchAfter(*this, kQueenUp, "a1b1 e8d8 b1a1 d8e8", "");
  EXPECT_GT(v, kFarFromDraw);
  EXPECT_GT(worker.stack[0].pv.length, 0);
}

TEST_F(SearchRepetition, MoveBackToAnEarlierGamePositionIsADraw) {
  // After Nf3 Nf6 Ng1 the reply Ng8 repeats the start position, entry 0 of the game's key
  // list: the search of that child scores exactly 0.
  EXPECT_EQ(SearchAfter(*this, fix::kStart, "g1f3 g8f6 f3g1", "f6g8"), 0);
}

// Checked with stockfish: with the clock at 99 only a capture or pawn move keeps a won game
// (it plays e2e3 here, a king move with the clock at 0), a quiet move draws, and a mate on
// the hundredth half-move still counts.
TEST_F(SearchFiftyMoves, HundredHalfMovesWithoutCaptureOrPawnMoveDraw) {
  const struct {
    const char* fen;
    int depth;
    int score;         // exact, or 1 for "more than a rook up"
    const char* best;  // "" for any move; "pawn" for any pawn move
  } cases[] = {
      {"8/8/8/4k3/8/8/8/3QK3 w - - 99 120", 6, 0, ""},
      {"8/8/8/4k3/8/8/8/3QK3 w - - 100 120", 6, 0, ""},
      {"8/8/8/4k3/8/8/8/3QK3 w - - 98 120", 6, 0, ""},  // the reply reaches the hundredth
      {"8/8/8/4k3/8/8/4P3/3QK3 w - - 99 120", 8, 1, "pawn"},
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 99 80", 4, 29998, "a1a8"},
  };
  for (const auto& c : cases) {
    SetUpGame(c.fen);
    const SearchResult result = engine.SearchFixedDepth(c.depth);
    if (c.score == 1) {
      EXPECT_GT(result.score, 500) << c.fen;
    } else {
      EXPECT_EQ(result.score, c.score) << c.fen;
    }
    const std::string best = search::BestText(result.best);
    if (std::string(c.best) == "pawn") {
      EXPECT_TRUE(best == "e2e3" || best == "e2e4") << c.fen << ": " << best;
    } else if (c.best[0]) {
      EXPECT_EQ(best, c.best) << c.fen;
    }
  }
}

// The search plays the game's position with the clock its moves left, on helper threads too.
TEST_F(SearchFiftyMoves, TheClockOfTheGameMovesCountsOnEveryThread) {
  for (const int threads : {1, 3}) {
    engine.SetThreads(threads);
    SetUpGame("8/8/8/4k3/8/8/8/3QK3 w - - 97 120");
    engine.game.PlayMoveList("e1e2 e5e6");
    ASSERT_EQ(engine.game.position.rule50, 99);
    EXPECT_EQ(engine.SearchFixedDepth(8).score, 0) << threads;
  }
}

TEST_F(SearchDeterminism, FixedDepthFromAFreshTableRepeatsExactly) {
  const char* fens[] = {fix::kStart, fix::kKiwipete, fix::kPos6};
  for (const char* fen : fens) {
    SetUpGame(fen);
    const SearchResult first = engine.SearchFixedDepth(6);
    const uint64_t nodes = first.nodes;
    const std::string best = search::BestText(first.best), pv = search::LineText(first.pv);
    SetUpGame(fen);
    const SearchResult second = engine.SearchFixedDepth(6);
    EXPECT_EQ(second.nodes, nodes) << fen;
    EXPECT_EQ(search::BestText(second.best), best) << fen;
    EXPECT_EQ(search::LineText(second.pv), pv) << fen;
    EXPECT_GT(nodes, 0u);
    EXPECT_EQ(pv.substr(0, best.size() + 1), best + " ") << fen;
  }
}

TEST_F(SearchDeterminism, PonderMoveIsTheSecondMoveOfTheLastPV) {
  SetUpGame(fix::kStart);
  const SearchResult result = engine.SearchFixedDepth(5);
  ASSERT_GE(result.pv.length, 2);
  EXPECT_EQ(result.pv.moves[0].word, result.best.word);
  EXPECT_EQ(result.pv.moves[1].word, result.ponder.word);
}

}  // namespace
