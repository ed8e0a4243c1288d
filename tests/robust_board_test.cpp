// Regression tests, on the board, for faults found by the fuzz targets.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "board/move_text.h"
#include "board/position.h"

namespace {

// The search board is set from the game board's FEN text and recognises the game's earlier
// positions only by their keys, so a position reached by moves must have the key of the same
// position read from its FEN. The fuzzer found castling bits that differ between the two (a king
// still at home after both its rooks have moved) and so give different keys.
struct KeyCase {
  const char* fen;
  const char* moves;
};

const KeyCase kKeyCases[] = {
    // Both rooks of each side have left their corners; the kings are at home.
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
     "a2a4 a7a5 a1a3 a8a6 h2h4 h7h5 h1h3 h8h6"},
    // A king at home whose rooks were never there, then one quiet move.
    {"4k3/8/8/8/8/8/8/R3K2R w KQkq -", "a1a2"},
    // Kings that moved, a rook taken on its corner, one rook moved: the rights are plain.
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "e2e4 e7e5 e1e2 e8e7"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "a1a8"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "h2h4 h7h5 h1h3 h8h6"},
};

TEST(BoardRobustness, KeyAfterMovesEqualsKeyOfTheSamePositionReadFromFen) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(std::string(c.fen) + " moves " + c.moves);
    Position game;
    game.sideToMove = kWhite;
    game.SetFen(c.fen);
    game.GenerateLegal();
    game.GetHash();
    std::istringstream moves(c.moves);
    std::string m;
    while (moves >> m) ASSERT_EQ(game.PlayCoordinateMove(m.c_str()), 0) << m;

    Position search;
    search.sideToMove = kWhite;
    search.SetFen(game.GetFen());
    EXPECT_EQ(search.GetHash(), game.GetHash())
        << "game board castling " << game.castling << ", read back " << search.castling;
  }
}

// The search plays on from a position the playability query accepts, so every position it can
// reach must be accepted as well: a pawn that promotes may not take a kind of piece past what the
// move lists hold. The fuzzer found ten knights or ten bishops and a pawn (accepted; the promotion
// to an eleventh is refused). Each position has legal moves (stockfish perft 1: 62, 80, 112).
TEST(BoardRobustness, EveryMoveFromAnAcceptedPositionGivesAnAcceptedPosition) {
  const char* const kFens[] = {
      "4k3/P7/8/8/8/NNNNNNNN/NN6/4K3 w - -",        // 10 knights and a pawn
      "4k3/P7/8/8/8/BBBBBBBB/BB6/4K3 w - -",        // 10 bishops and a pawn
      "6nk/PPPPP1pp/8/8/8/8/QQQQQQQ1/QQ2K3 w - -",  // 9 queens and five pawns
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
  };
  for (const char* fen : kFens) {
    SCOPED_TRACE(fen);
    Position d;
    d.sideToMove = kWhite;
    d.SetFen(fen);
    if (d.UnplayableReason() != nullptr) continue;  // refusing the position itself is sound too
    d.GetHash();
    d.GenerateLegal();
    ASSERT_GT(d.moveCount, 0);
    for (int i = 0; i < d.moveCount; ++i) {
      Position childPv = d;
      childPv.DoMove(d.moves[i]);
      const char* reason = childPv.UnplayableReason();
      EXPECT_EQ(reason, nullptr) << MoveText(d.moves[i]) << ": " << reason;
    }
  }
}

}  // namespace
