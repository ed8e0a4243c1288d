// Bad input through the real binary: every malformed command, FEN or go limit gets one info
// string naming what was wrong, and changes nothing else; a go whose limit cannot be searched
// still answers at once, with one score line and a legal move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_process.h"

namespace {

const int kReply = 5000;  // ms to wait for an answer that should be immediate

int Ms(int ms) { return EngineProcess::Scale(ms); }

// The position every case starts from: Black to move after 1. e4.
const char kPosition[] = "position startpos moves e2e4";

bool IsScoreLine(const std::string& l) {
  return l.rfind("info depth ", 0) == 0 && l.find(" score ") != std::string::npos;
}

// Lines of `lines` that are info strings.
std::vector<std::string> InfoStrings(const std::vector<std::string>& lines) {
  std::vector<std::string> strings;
  for (const std::string& l : lines)
    if (l.rfind("info string ", 0) == 0) strings.push_back(l);
  return strings;
}

// Runs go depth 1 and checks what the engine searched: the position set up before the case,
// with the options as they were (one line of MultiPV).
void ExpectUnchanged(EngineProcess& e, const std::string& what) {
  std::vector<std::string> seen;
  e.Send("go depth 1");
  ASSERT_TRUE(e.WaitFor("bestmove", Ms(20000), &seen)) << what;
  int scoreLines = 0;
  for (const std::string& l : seen) scoreLines += IsScoreLine(l);
  EXPECT_EQ(scoreLines, 1) << what << ": " << ::testing::PrintToString(seen);
  const std::string& b = seen.back();
  ASSERT_GE(b.size(), 13u) << what << ": " << b;
  EXPECT_TRUE(b[10] == '7' || b[10] == '8') << what << ": a black move expected, not " << b;
}

TEST(BadInput, EachIsNamedInOneLineAndChangesNothing) {
  const struct {
    std::string command;
    std::string fragment;  // a part of the one info string line
  } cases[] = {
      // setoption
      {"setoption name Foo value 3", "info string No such option: Foo"},
      {"setoption name Foo Bar", "info string No such option: Foo Bar"},
      {"setoption name MultiPV value abc", "MultiPV: abc is not an integer from 1 to 256"},
      {"setoption name MultiPV value", "MultiPV: no value given (an integer from 1 to 256)"},
      {"setoption name Threads value 2.5", "Threads: 2.5 is not an integer from 1 to 256"},
      {"setoption name Hash value 64 128", "Hash: 64 128 is not an integer from 4 to 8192"},
      {"setoption name Move Overhead value fast", "Move Overhead: fast is not an integer"},
      {"setoption name UCI_Chess960 value yes", "UCI_Chess960: yes is not true or false"},
      {"setoption name Ponder", "Ponder: no value given (true or false)"},
      {"setoption name value 3", "setoption: no option name before value"},
      {"setoption value 3", "setoption: name expected, not value"},
      {"setoption", "setoption: name expected"},
      // position and its FEN
      {"position startpos move e2e4", "position: moves expected, not move"},
      {"position foo", "position: startpos, fen or moves expected, not foo"},
      {"position fen", "position fen: no FEN given"},
      {"position fen moves e2e4", "position fen: no FEN given"},
      {"position fen 8/8/8/8/8/8/8 w - - 0 1", "bad board field 8/8/8/8/8/8/8: fewer than 8 ranks"},
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq - 0 1",
       "bad board field rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8: more than 8 ranks"},
      {"position fen rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
       "rank 7 has more than 8 squares"},
      {"position fen 4k3/8/8/8/8/8/8/4K3 x - - 0 1", "bad side to move field x: w or b"},
      {"position fen 4k3/8/8/8/8/8/8/4K3 w KX - 0 1", "bad castling field KX"},
      {"position fen 4k3/8/8/8/8/8/8/4K2R w B - 0 1", "bad castling field B: a file letter"},
      {"position fen 4k3/8/8/8/8/8/8/4K3 w - z9 0 1", "bad en passant field z9"},
      {"position fen 4k3/8/8/8/8/8/8/4K3 b - e6 0 1", "bad en passant field e6"},
      {"position fen 4k3/8/8/8/8/8/8/4K3 w - - abc 1", "bad half-move clock field abc"},
      {"position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1.5", "bad full-move number field 1.5"},
      {"position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 extra", "position: moves expected, not extra"},
      // the other commands and the loop
      {"register", "register: later, or name ... code ..., expected"},
      {"register name Ann", "register: later, or name ... code ..., expected"},
      {"debug maybe", "debug: on or off expected, not maybe"},
      {"frobnicate", "info string token <frobnicate>"},
      {std::string(40000, 'x'), "info string line of 40000 bytes refused: at most 32767 bytes"},
  };
  EngineProcess e;
  ASSERT_TRUE(e.started());
  e.Send(kPosition);
  for (const auto& c : cases) {
    const std::string what = c.command.substr(0, 80);
    std::vector<std::string> seen;
    e.Send(c.command);
    e.Send("isready");
    ASSERT_TRUE(e.WaitFor("readyok", Ms(kReply), &seen)) << what;
    seen.pop_back();
    ASSERT_EQ(seen.size(), 1u) << what << ": " << ::testing::PrintToString(seen);
    EXPECT_EQ(seen[0].rfind("info string ", 0), 0u) << what << ": " << seen[0];
    EXPECT_NE(seen[0].find(c.fragment), std::string::npos) << what << ": " << seen[0];
    ExpectUnchanged(e, what);
  }
  // A moves line too long for the buffer is refused whole: no move of it is played.
  std::string longGame = "position startpos moves";
  while (longGame.size() < 1 << 20) longGame += " g1f3 g8f6 f3g1 f6g8";
  e.Send(longGame);
  std::vector<std::string> seen;
  e.Send("isready");
  ASSERT_TRUE(e.WaitFor("readyok", Ms(kReply), &seen));
  EXPECT_EQ(InfoStrings(seen).size(), 1u) << ::testing::PrintToString(seen);
  ExpectUnchanged(e, "a 1 MB moves line");
  EXPECT_EQ(e.Stderr().find("Sanitizer"), std::string::npos) << e.Stderr();
}

// A go names its bad word or limit in one line. One that cannot be searched (depth, mate,
// nodes or movetime below 1, the mover's clock at or below 0) or whose value cannot be read
// answers at once from depth 1, with one score line, as a go depth 1 does.
TEST(BadInput, GoNamesItsProblemAndStillAnswers) {
  const struct {
    const char* go;
    const char* fragment;  // "": no info string
  } cases[] = {
      {"go depth 0", "info string go depth 0: cannot be searched; searching depth 1"},
      {"go depth -1", "info string go depth -1: cannot be searched; searching depth 1"},
      {"go mate 0", "go mate 0: cannot be searched"},
      {"go nodes 0", "go nodes 0: cannot be searched"},
      {"go movetime 0", "go movetime 0: cannot be searched"},
      {"go wtime 5000 btime 0", "go btime 0: cannot be searched"},
      {"go btime -30 binc 100", "go btime -30: cannot be searched"},
      {"go depth abc", "info string go depth abc: not an integer; searching depth 1"},
      {"go movetime 2.5", "go movetime 2.5: not an integer; searching depth 1"},
      {"go depth", "info string go depth: no value; searching depth 1"},
      {"go btime wtime 1000", "go btime: no value; searching depth 1"},
      // Named, and searched as the rest of the line says.
      {"go depth 1 foo", "info string go foo: unknown token"},
      {"go depth 1 searchmoves e7e5 e2e4", "info string go searchmoves e2e4: not a legal move"},
      {"go depth 1 btime 99999999999", "go btime 99999999999: clamped to 2147483647"},
      {"go depth 1 btime 1000 binc -20", "go binc -20: clamped to 0"},
      // A node limit below the first iteration's size still gets its score line.
      {"go nodes 1", ""},
  };
  EngineProcess e;
  ASSERT_TRUE(e.started());
  e.Send(kPosition);
  for (const auto& c : cases) {
    std::vector<std::string> seen;
    e.Send(c.go);
    ASSERT_TRUE(e.WaitFor("bestmove", Ms(kReply), &seen)) << c.go;
    const std::vector<std::string> strings = InfoStrings(seen);
    if (c.fragment[0]) {
      ASSERT_EQ(strings.size(), 1u) << c.go << ": " << ::testing::PrintToString(seen);
      EXPECT_NE(strings[0].find(c.fragment), std::string::npos) << c.go << ": " << strings[0];
    } else {
      EXPECT_EQ(strings.size(), 0u) << c.go << ": " << ::testing::PrintToString(seen);
    }
    int scoreLines = 0;
    for (const std::string& l : seen) scoreLines += IsScoreLine(l);
    EXPECT_EQ(scoreLines, 1) << c.go << ": " << ::testing::PrintToString(seen);
    const std::string& b = seen.back();
    ASSERT_GE(b.size(), 13u) << c.go << ": " << b;
    EXPECT_TRUE(b[10] == '7' || b[10] == '8') << c.go << ": a black move expected, not " << b;
  }
  std::vector<std::string> rest;
  e.Send("isready");
  ASSERT_TRUE(e.WaitFor("readyok", Ms(kReply), &rest));
  EXPECT_EQ(rest, std::vector<std::string>{"readyok"});
  EXPECT_EQ(e.Stderr().find("Sanitizer"), std::string::npos) << e.Stderr();
}

// A value outside an option's range is clamped and the value in use named, as Hash does.
TEST(BadInput, ClampedOptionValuesAreNamed) {
  const struct {
    const char* command;
    std::vector<std::string> reply;
  } cases[] = {
      {"setoption name Hash value 1", {"info string Hash: 4 MB"}},
      {"setoption name Hash value 8", {}},
      {"setoption name Threads value 0", {"info string Threads: 1"}},
      {"setoption name Threads value -1", {"info string Threads: 1"}},
      {"setoption name MultiPV value 1000", {"info string MultiPV: 256"}},
      {"setoption name MultiPV value 99999999999999999999", {"info string MultiPV: 256"}},
      {"setoption name MultiPV value 1", {}},
      {"setoption name Move Overhead value -5", {"info string Move Overhead: 0 ms"}},
      {"setoption name Move Overhead value 99999", {"info string Move Overhead: 5000 ms"}},
      {"setoption name move overhead 100", {}},
  };
  EngineProcess e;
  ASSERT_TRUE(e.started());
  for (const auto& c : cases) {
    std::vector<std::string> seen;
    e.Send(c.command);
    e.Send("isready");
    ASSERT_TRUE(e.WaitFor("readyok", Ms(kReply), &seen)) << c.command;
    seen.pop_back();
    EXPECT_EQ(seen, c.reply) << c.command;
  }
  EXPECT_EQ(e.Stderr().find("Sanitizer"), std::string::npos) << e.Stderr();
}

}  // namespace
