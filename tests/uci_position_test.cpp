// The position, setoption and ucinewgame commands: the game board they leave (in an
// engine of the test's own) and what the binary answers for positions it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/move_text.h"
#include "engine_process.h"
#include "fixtures.h"
#include "search/engine.h"
#include "uci/go_command.h"
#include "uci/time_manager.h"
#include "uci/uci.h"

namespace {

// An 85-character FEN (the longest placement and all castling rights): a 79-character cut
// would lose its en-passant square. It has too many pieces to be searched.
const char* const kLongFen =
    "rnbqkbnr/p1p1p1p1/p1p1p1p1/1p1pP1P1/P1P1P1P1/1P1P1P1P/P1P1P1P1/RNBQKBNR w KQkq d6 0 1";

// Runs one command line of the given handler on a UciProtocol of its own, driving an engine
// of its own.
class Commands : public ::testing::Test {
 protected:
  Commands() : uciBuffer(new UciProtocol(engine)), uci_(*uciBuffer) {}
  void Run(void (UciProtocol::*handler)(), const std::string& args) {
    strncpy(uci_.line, args.c_str(), sizeof uci_.line - 1);
    uci_.line[sizeof uci_.line - 1] = 0;
    uci_.lineStart = true;
    (uci_.*handler)();
  }
  void PositionCommand(const std::string& args) { Run(&UciProtocol::PositionCommand, args); }
  // What setoption printed.
  std::string SetOption(const std::string& args) {
    ::testing::internal::CaptureStdout();
    Run(&UciProtocol::SetOption, args);
    return ::testing::internal::GetCapturedStdout();
  }
  // Placement and side to move of the game board.
  std::string Board() {
    std::string f = engine.game.position.GetFen();
    size_t sp = f.find(' ');
    return f.substr(0, sp + 2);
  }
  Engine engine;
  std::unique_ptr<UciProtocol> uciBuffer;  // large buffer: on the heap
  UciProtocol& uci_;
};

TEST_F(Commands, PositionSetsTheGameBoardAndItsKeyList) {
  const struct {
    std::string args;
    const char* PieceTypeOn;
    int gameKeyCount;
  } cases[] = {
      {"startpos", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", 0},
      {"startpos moves e2e4 e7e5", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w", 2},
      // Moves stop at the first illegal one: the position before it is the one kept, and
      // the refused text adds no key.
      {"startpos moves e2e4 e2e5 e7e5", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b", 1},
      {"startpos moves e2e5 d2d4", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", 0},
      {"startpos moves e2e4 e7e5 g1f3 xyz b8c6",
       "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b", 3},
      {"startpos  moves  e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b", 1},
      {"startpos moves", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", 0},
      {"fen 4k3/8/8/8/8/8/8/4K3", "4k3/8/8/8/8/8/8/4K3 w", 0},
      {"fen 4k3/8/8/8/8/8/8/4K3 b", "4k3/8/8/8/8/8/8/4K3 b", 0},
      {"fen 4k3/8/8/8/8/8/8/4K3 b - - 0 1 moves e8d8", "3k4/8/8/8/8/8/8/4K3 w", 1},
      {std::string("fen ") + fix::kKiwipete + " moves e1g1 a6e2",
       "r3k2r/p1ppqpb1/1n2pnp1/3PN3/1p2P3/2N2Q1p/PPPBbPPP/R4RK1 w", 2},
  };
  for (const auto& c : cases) {
    PositionCommand(c.args);
    EXPECT_EQ(Board(), c.PieceTypeOn) << c.args;
    EXPECT_EQ(engine.game.keys.count, c.gameKeyCount) << c.args;
    EXPECT_EQ(engine.game.keys.keys[engine.game.keys.count], engine.game.position.GetHash())
        << c.args;
    EXPECT_EQ(uci_.unplayableReason, nullptr) << c.args;
  }
}

TEST_F(Commands, IllegalMoveIsNamedAndEndsTheList) {
  ::testing::internal::CaptureStdout();
  PositionCommand("startpos moves e2e4 e2e5 e7e5");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "info string illegal move e2e5\n");
  ::testing::internal::CaptureStdout();
  PositionCommand("startpos moves e2e4 e7e5");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(Commands, MovesWithoutAStartContinueFromTheGameBoard) {
  PositionCommand("startpos moves e2e4");
  PositionCommand("moves e7e5");
  EXPECT_EQ(Board(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w");
  EXPECT_EQ(engine.game.keys.count, 1);  // the key list restarts from the position before e7e5
}

// The half-move clock comes from the FEN (0 without the field) and follows the game's moves:
// reset by captures and pawn moves, one more for any other move, kept when the moves
// continue from the game board.
TEST_F(Commands, HalfMoveClockFollowsTheGame) {
  const struct {
    std::vector<std::string> commands;
    int clock;
  } cases[] = {
      {{"startpos"}, 0},
      {{"startpos moves g1f3 g8f6 f3g1"}, 3},
      {{"startpos moves g1f3 e7e5"}, 0},
      {{"fen 4k3/8/8/8/8/8/4P3/4K3 w - - 12 40"}, 12},
      {{"fen 4k3/8/8/8/8/8/4P3/4K3 w - - 12 40 moves e1d1 e8d8 d1e1"}, 15},
      {{"fen 4k3/8/8/8/8/8/4P3/4K3 w - - 12 40 moves e2e4"}, 0},
      {{"fen 4k3/8/8/8/8/8/3p4/4K3 w - - 30 40 moves e1d2"}, 0},      // a capture
      {{"fen 4k3/8/8/8/8/8/4P3/4K3 w - - 12 40 moves e1d1 xx"}, 13},  // a skipped text
      {{"fen 4k3/8/8/8/8/8/4P3/4K3 w - -"}, 0},
      {{"fen 4k3/8/8/8/8/8/4P3/4K3 w - - 98 60", "moves e1d1 e8d8"}, 100},
  };
  for (const auto& c : cases) {
    for (const std::string& cmd : c.commands) PositionCommand(cmd);
    EXPECT_EQ(engine.game.position.rule50, c.clock) << c.commands.back();
  }
}

TEST_F(Commands, LongFenKeepsItsEnPassantSquare) {
  PositionCommand(std::string("fen ") + kLongFen);
  std::string f = engine.game.position.GetFen();
  EXPECT_EQ(f.substr(f.size() - 3), "d6 ") << f;
  EXPECT_EQ(f.substr(0, 71), std::string(kLongFen, 71));
  EXPECT_NE(uci_.unplayableReason, nullptr);
  // A playable position clears the refusal.
  PositionCommand("startpos");
  EXPECT_EQ(uci_.unplayableReason, nullptr);
}

// Ten knights and a pawn cannot come from eight pawns; nine knights and a pawn can, and the
// pawn's promotion to a tenth knight keeps the position playable.
TEST_F(Commands, PromotedPiecesBeyondWhatPawnsCanGiveAreRefused) {
  PositionCommand("fen 4k3/P7/8/8/8/NNNNNNNN/NN6/4K3 w - - 0 1 moves a7a8n");
  ASSERT_NE(uci_.unplayableReason, nullptr);
  EXPECT_STREQ(uci_.unplayableReason, "too many white promoted pieces");
  PositionCommand("fen 4k3/P7/8/8/8/NNNNNNN1/NN6/4K3 w - - 0 1 moves a7a8n");
  EXPECT_EQ(uci_.unplayableReason, nullptr);
  EXPECT_EQ(engine.game.position.pieceCount[kKnight], 10);
}

// A board field longer than a token is refused as any malformed one: the game keeps its board.
TEST_F(Commands, OverlongFenTextIsRefusedWithoutHarm) {
  PositionCommand("startpos moves e2e4");
  for (const std::string& args : {"fen " + std::string(3000, 'p') + " w - - 0 1 moves e2e4",
                                  "fen " + std::string(3000, '8') + " b"}) {
    ::testing::internal::CaptureStdout();
    PositionCommand(args);
    EXPECT_EQ(::testing::internal::GetCapturedStdout().rfind("info string bad board field ", 0),
              0u);
    EXPECT_EQ(Board(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b");
  }
}

TEST_F(Commands, HashOptionSizesTheTable) {
  const struct {
    const char* args;
    int buckets;
  } cases[] = {
      {"name Hash value 64", 1048575},    {"name hash value 64", 1048575},
      {"name Hash 64", 1048575},          {"name HASH VALUE 8", 131071},
      {"name Hash value 32", 524287},     {"name Hash value 4", 65535},
      {"name Hash value 1", 65535},       {"name Hash value -7", 65535},
      {"name Hash value abc", 65535},     {"name Hash value 16", 262143},
      {"name Ponder value true", 262143}, {"Hash value 64", 262143},
      {"name Unknown value 64", 262143},
  };
  for (const auto& c : cases) {
    SetOption(c.args);
    EXPECT_EQ(engine.table.buckets, c.buckets) << c.args;
  }
}

TEST_F(Commands, MoveOverheadOptionIsReadAndClamped) {
  const struct {
    const char* args;
    int overhead;  // after the command, in order
  } cases[] = {
      {"name Move Overhead value 100", 100},
      {"name move overhead value 0", 0},
      {"name Move Overhead value 9999", 5000},
      {"name Move Overhead value -5", 0},
      {"name Move Overhead 30", 30},
      {"name Move Overhead value", 30},
      {"name Move Overhead", 30},
      {"name Move value 70", 30},
      {"name Overhead value 70", 30},
      {"name MOVE OVERHEAD VALUE 75", 75},
  };
  for (const auto& c : cases) {
    SetOption(c.args);
    EXPECT_EQ(engine.moveOverhead, c.overhead) << c.args;
  }
}

TEST_F(Commands, ClearHashAndNewGameEmptyTheTableAndKeepItsSize) {
  SetOption("name Hash value 8");
  for (bool viaNewGame : {false, true}) {
    engine.table.NewSearch();
    const u64 key = 0x123456789abcdefull;
    engine.table.Store(key, 5, kBoundExact, 17, 0, Move(0x1234), 25);
    ASSERT_TRUE(engine.table.Probe(key, 0).hit);
    if (viaNewGame)
      Run(&UciProtocol::NewGame, "");
    else
      SetOption("name Clear Hash");
    EXPECT_EQ(engine.table.age.load(), 0);
    EXPECT_EQ(engine.table.buckets, 131071);
    const TTProbe tt = engine.table.Probe(key, 0);
    EXPECT_FALSE(tt.hit);
    EXPECT_EQ(tt.move.word, 0u);
  }
}

TEST_F(Commands, NewGameSetsTheStartPosition) {
  PositionCommand("startpos moves e2e4");
  Run(&UciProtocol::NewGame, "");
  EXPECT_EQ(Board(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w");
  EXPECT_EQ(engine.game.keys.count, 0);
}

// ---- through the binary ----

int Ms(int ms) { return EngineProcess::Scale(ms); }

std::vector<std::string> UpToReady(EngineProcess& e, int ms = 5000) {
  std::vector<std::string> seen;
  e.Send("isready");
  EXPECT_TRUE(e.WaitFor("readyok", Ms(ms), &seen));
  if (!seen.empty()) seen.pop_back();
  return seen;
}

// The engine and the controller must agree on the position: an illegal move ends the list,
// and the side to move stays the one before it.
TEST(PositionProcess, IllegalMoveIsNamedAndThePositionBeforeItIsSearched) {
  const struct {
    const char* position;
    const char* reply;  // the info string line
    bool forWhite;      // White to move in the position searched
  } cases[] = {
      {"position startpos moves e2e5 d2d4", "info string illegal move e2e5", true},
      {"position startpos moves e2e4 e7e5 g1f3 zz b8c6", "info string illegal move zz", false},
      {"position startpos moves e2e4 e2e4 e7e5", "info string illegal move e2e4", false},
  };
  EngineProcess e;
  for (const auto& c : cases) {
    e.Send(c.position);
    EXPECT_EQ(UpToReady(e), std::vector<std::string>{c.reply}) << c.position;
    e.Send("go depth 2");
    std::vector<std::string> seen;
    ASSERT_TRUE(e.WaitFor("bestmove", Ms(5000), &seen)) << c.position;
    const std::string b = seen.back();
    ASSERT_GE(b.size(), 13u) << b;
    EXPECT_TRUE(c.forWhite ? (b[10] == '1' || b[10] == '2') : (b[10] == '7' || b[10] == '8'))
        << c.position << ": " << b;
  }
}

TEST(PositionProcess, RefusedPositionsAreNamedAndAnsweredWithTheNullMove) {
  const struct {
    const char* fen;
    const char* reason;
  } cases[] = {
      {"8/8/8/8/8/8/8/4K3 w - -", "no black king"},
      {"4k3/8/8/8/8/8/8/8 b - -", "no white king"},
      {"4k3/8/8/8/8/8/8/3KK3 w - -", "two white kings"},
      {"4k3/8/8/8/8/8/8/P3K3 w - -", "pawn on first or last rank"},
      {"4k2p/8/8/8/8/8/8/4K3 b - -", "pawn on first or last rank"},
      {"4k3/8/8/8/8/8/8/4R1K1 w - -", "side not to move is in check"},
      {"4k3/8/8/8/8/QQ6/QQQQQQQQ/4K3 w - -", "too many white queens"},
      {kLongFen, "too many white pieces"},
  };
  EngineProcess e;
  for (const auto& c : cases) {
    e.Send(std::string("position fen ") + c.fen);
    EXPECT_EQ(
        UpToReady(e),
        std::vector<std::string>{std::string("info string position not playable: ") + c.reason})
        << c.fen;
    e.Send("go depth 3");
    std::vector<std::string> seen;
    EXPECT_TRUE(e.WaitFor("bestmove", Ms(5000), &seen)) << c.fen;
    EXPECT_EQ(seen, std::vector<std::string>{"bestmove 0000"}) << c.fen;
    // Moves after a refused position are not tried; the next go answers the same.
    e.Send(std::string("position fen ") + c.fen + " moves e1e2 e8e7");
    EXPECT_EQ(UpToReady(e).size(), 1u);
    e.Send("go wtime 1000 btime 1000");
    seen.clear();
    EXPECT_TRUE(e.WaitFor("bestmove", Ms(5000), &seen)) << c.fen;
    EXPECT_EQ(seen, std::vector<std::string>{"bestmove 0000"}) << c.fen;
  }
  // A playable position searches again.
  e.Send("position startpos moves e2e4");
  EXPECT_EQ(UpToReady(e), std::vector<std::string>{});
  e.Send("go depth 2");
  std::vector<std::string> seen;
  ASSERT_TRUE(e.WaitFor("bestmove", Ms(20000), &seen));
  EXPECT_NE(seen.back(), "bestmove 0000");
  EXPECT_EQ(e.Stderr().find("Sanitizer"), std::string::npos) << e.Stderr();
}

TEST(PositionProcess, MalformedPositionsNeverCrash) {
  // A game longer than the key list: knights going out and back 400 times (1600 moves).
  std::string longGame = "position startpos moves";
  for (int i = 0; i < 400; ++i) longGame += " g1f3 g8f6 f3g1 f6g8";
  const std::string lines[] = {
      longGame,
      "position",
      "position fen",
      "position fen moves e2e4",
      "position fen //////// w",
      "position fen 9/9/9/9/9/9/9/9 w - -",
      "position fen 4k3/8/8/8/8/8/8/4K3 x KQkq z9 -5 abc",
      "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8/8/8 w KQkq - 0 1",
      "position fen 88888888/8/8/8/8/8/8/8 w",
      "position fen KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK w",
      "position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 moves e1e2 e8e7 e2e3 zz e7e6 e1g1 O-O a9a1",
      "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1 O-O-O 0-0 e8g8",
      "position startpos extra words here",
      "position startpos moves e7e8q e2e4 e7e5 e4e5",
  };
  EngineProcess e;
  for (const std::string& l : lines) {
    e.Send(l);
    UpToReady(e);
    e.Send("go depth 2");
    EXPECT_TRUE(e.WaitFor("bestmove", Ms(20000))) << l;
  }
  e.Send("quit");
  EXPECT_EQ(e.WaitExit(Ms(5000)), 0);
  EXPECT_EQ(e.Stderr().find("Sanitizer"), std::string::npos) << e.Stderr();
}

TEST(PositionProcess, HashSizeInUseIsReportedWhenItDiffersFromTheRequest) {
  EngineProcess e;
  e.Send("setoption name Hash value 64");
  EXPECT_EQ(UpToReady(e), std::vector<std::string>{});
  e.Send("setoption name Hash value 1");
  EXPECT_EQ(UpToReady(e), std::vector<std::string>{"info string Hash: 4 MB"});
  // More than the advertised maximum: clamped, and on a 32-bit machine halved until the
  // allocation succeeds. The engine stays alive either way.
  e.Send("setoption name Hash value 999999");
  std::vector<std::string> r = UpToReady(e, 60000);  // a sanitizer's allocator is slow here
  ASSERT_EQ(r.size(), 1u);
  int mb = 0;
  ASSERT_EQ(sscanf(r[0].c_str(), "info string Hash: %d MB", &mb), 1) << r[0];
  EXPECT_GE(mb, 4);
  EXPECT_LE(mb, 8192);
  e.Send("setoption name Hash value 8");
  EXPECT_EQ(UpToReady(e), std::vector<std::string>{});
  e.Send("position startpos\ngo depth 2");
  EXPECT_TRUE(e.WaitFor("bestmove", Ms(20000)));
  EXPECT_EQ(e.Stderr().find("Sanitizer"), std::string::npos) << e.Stderr();
}

}  // namespace
