// UCI_Chess960: the option, bad castling fields, and castling text through the binary in both
// modes (go perft, bestmove, position ... moves, searchmoves).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine_process.h"
#include "search/engine.h"
#include "uci/uci.h"

namespace {

class Chess960Commands : public ::testing::Test {
 protected:
  Chess960Commands() : uciBuffer(new UciProtocol(engine)), uci_(*uciBuffer) {}
  void Run(void (UciProtocol::*handler)(), const std::string& args) {
    strncpy(uci_.line, args.c_str(), sizeof uci_.line - 1);
    uci_.line[sizeof uci_.line - 1] = 0;
    uci_.lineStart = true;
    (uci_.*handler)();
  }
  std::string Position(const std::string& args) {
    ::testing::internal::CaptureStdout();
    Run(&UciProtocol::PositionCommand, args);
    return ::testing::internal::GetCapturedStdout();
  }
  // What setoption printed.
  std::string SetOption(const std::string& args) {
    ::testing::internal::CaptureStdout();
    Run(&UciProtocol::SetOption, args);
    return ::testing::internal::GetCapturedStdout();
  }
  Engine engine;
  std::unique_ptr<UciProtocol> uciBuffer;  // large buffer: on the heap
  UciProtocol& uci_;
};

TEST_F(Chess960Commands, OptionSetsTheBoardsMode) {
  EXPECT_FALSE(engine.game.position.chess960);
  const struct {
    const char* args;
    bool mode;
    const char* reply;
  } cases[] = {
      {"name UCI_Chess960 value true", true, ""},
      {"name UCI_Chess960 value false", false, ""},
      {"name uci_chess960 value TRUE", true, ""},
      {"name UCI_Chess960 value maybe", true,
       "info string UCI_Chess960: maybe is not true or false\n"},
      {"name UCI_Chess960 value", true,
       "info string UCI_Chess960: no value given (true or false)\n"},
      {"name UCI_Chess960 false", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SetOption(c.args), c.reply) << c.args;
    EXPECT_EQ(engine.game.position.chess960, c.mode) << c.args;
  }
  // The mode outlives new positions and new games.
  SetOption("name UCI_Chess960 value true");
  Position("startpos");
  Run(&UciProtocol::NewGame, "");
  EXPECT_TRUE(engine.game.position.chess960);
}

// A castling field that grants no right it names is reported in one line and changes nothing:
// neither the position nor its moves are taken.
TEST_F(Chess960Commands, BadCastlingFieldLeavesThePosition) {
  const std::string kNoRook = "a file letter without that rook, or a king off its home rank\n";
  const struct {
    const char* args;
    std::string reply;
  } cases[] = {
      {"fen 4k3/8/8/8/8/8/8/4K2R w KX - 0 1 moves e1e2",
       "info string bad castling field KX: -, KQkq or file letters expected\n"},
      {"fen 4k3/8/8/8/8/8/8/4K2R w B - 0 1", "info string bad castling field B: " + kNoRook},
      {"fen rk5r/8/8/8/8/8/8/RK5R w AHac - 0 1", "info string bad castling field AHac: " + kNoRook},
      {"fen 4k3/8/8/8/8/8/8/4K2R w K-q -",
       "info string bad castling field K-q: -, KQkq or file letters expected\n"},
  };
  EXPECT_EQ(Position("startpos moves e2e4"), "");
  const std::string fen = engine.game.position.GetFen();
  const int keyCount = engine.game.keys.count;
  for (const auto& c : cases) {
    EXPECT_EQ(Position(c.args), c.reply) << c.args;
    EXPECT_EQ(engine.game.position.GetFen(), fen) << c.args;
    EXPECT_EQ(engine.game.keys.count, keyCount) << c.args;
  }
  // Rights that the position cannot support, given as KQkq, are dropped silently as before.
  EXPECT_EQ(Position("fen 4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1"), "");
  EXPECT_STREQ(engine.game.position.GetFen(), "4k3/8/8/8/8/8/8/4K3 w - - ");
}

// ---- through the binary ----

int Ms(int ms) { return EngineProcess::Scale(ms); }

// The root moves of go perft 1, sorted.
std::vector<std::string> RootMoves(EngineProcess& e) {
  e.Send("go perft 1");
  std::vector<std::string> seen;
  EXPECT_TRUE(e.WaitFor("Nodes searched", Ms(5000), &seen));
  std::vector<std::string> moves;
  for (const std::string& l : seen)
    if (l.size() > 4 && l.find(": ") != std::string::npos && l.rfind("Nodes", 0) != 0)
      moves.push_back(l.substr(0, l.find(':')));
  std::sort(moves.begin(), moves.end());
  return moves;
}

bool Has(const std::vector<std::string>& v, const char* s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(Chess960Process, CastlingTextInBothModes) {
  EngineProcess e;
  const char* const fen = "position fen 4k3/8/8/8/8/8/8/3RKR2 w DF - 0 1";
  e.Send(fen);
  std::vector<std::string> m = RootMoves(e);
  EXPECT_TRUE(Has(m, "e1g1") && Has(m, "e1c1")) << ::testing::PrintToString(m);
  e.Send("setoption name UCI_Chess960 value true");
  m = RootMoves(e);  // the position already set up switches too
  EXPECT_TRUE(Has(m, "e1f1") && Has(m, "e1d1") && !Has(m, "e1g1")) << ::testing::PrintToString(m);
  e.Send("position startpos");
  m = RootMoves(e);
  EXPECT_EQ(m.size(), 20u);

  // Castling read as the king taking its rook; the search may be limited to it.
  e.Send("position fen rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w AHah - 0 1 moves b1a1 b8h8");
  e.Send("isready");
  std::vector<std::string> seen;
  ASSERT_TRUE(e.WaitFor("readyok", Ms(5000), &seen));
  for (const std::string& l : seen) EXPECT_EQ(l.rfind("info string", 0), std::string::npos) << l;
  m = RootMoves(e);
  EXPECT_TRUE(Has(m, "d1e1") && Has(m, "c1b1") && !Has(m, "b1a1")) << ::testing::PrintToString(m);
  e.Send("position fen 1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1");
  e.Send("go depth 4 searchmoves g1h1");
  seen.clear();
  ASSERT_TRUE(e.WaitFor("bestmove", Ms(10000), &seen));
  EXPECT_EQ(seen.back().substr(0, 13), "bestmove g1h1") << seen.back();

  // A root list names a castling in either form and the search answers in the mode's own, on
  // helper threads too: they search copies of the root, its mode with it.
  const struct {
    const char* mode;
    const char* threads;
    const char* searchMoves;
    const char* best;
  } castlings[] = {
      {"false", "1", "e1h1", "bestmove e1g1"},
      {"true", "1", "e1g1", "bestmove e1h1"},
      {"false", "3", "e1h1", "bestmove e1g1"},
      {"true", "3", "e1g1", "bestmove e1h1"},
  };
  for (const auto& c : castlings) {
    e.Send(std::string("setoption name UCI_Chess960 value ") + c.mode);
    e.Send(std::string("setoption name Threads value ") + c.threads);
    e.Send("position fen r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1");
    e.Send(std::string("go depth 6 searchmoves ") + c.searchMoves);
    seen.clear();
    ASSERT_TRUE(e.WaitFor("bestmove", Ms(10000), &seen));
    EXPECT_EQ(seen.back().substr(0, 13), c.best) << c.mode << " " << c.threads;
  }
  e.Send("quit");
  EXPECT_EQ(e.WaitExit(Ms(5000)), 0);
}

}  // namespace
