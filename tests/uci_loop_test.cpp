// The command loop through the real binary: exact replies, tokenizing, awkward input, exit.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine_process.h"

namespace {

const int kReply = 5000;  // ms to wait for an answer that should be immediate

// Lines the engine prints in answer to `input`, up to a sentinel word whose reply marks the
// end of them.
std::vector<std::string> Reply(EngineProcess& e, const std::string& input) {
  std::vector<std::string> seen;
  e.SendRaw(input + "\nzzsync\n");
  EXPECT_TRUE(e.WaitFor("info string token <zzsync>", EngineProcess::Scale(kReply), &seen))
      << "no reply after input of " << input.size() << " bytes";
  if (!seen.empty()) seen.pop_back();
  return seen;
}

void ExpectNoSanitizerReport(EngineProcess& e) {
  EXPECT_EQ(e.Stderr().find("Sanitizer"), std::string::npos) << e.Stderr();
}

const std::vector<std::string> kUciReply = {
    "id name Quorvin 0.9.8",
    "id author Dornavel",
    "option name Hash type spin default 32 min 4 max 8192",
    "option name Clear Hash type button",
    "option name Ponder type check default false",
    "option name Move Overhead type spin default 50 min 0 max 5000",
    "option name Threads type spin default 1 min 1 max 256",
    "option name MultiPV type spin default 1 min 1 max 256",
    "option name UCI_Chess960 type check default false",
    "option name UCI_LimitStrength type check default false",
    "option name UCI_Elo type spin default 1320 min 1320 max 2500",
    "option name UCI_ShowWDL type check default false",
    "option name Use NNUE type check default true",
    "option name EvalFile type string default <empty>",
    "option name SyzygyPath type string default <empty>",
    "option name SyzygyProbeDepth type spin default 1 min 1 max 100",
    "option name Syzygy50MoveRule type check default true",
    "option name SyzygyProbeLimit type spin default 7 min 0 max 7",
    "uciok",
};

TEST(UciLoop, EachReplyArrivesWithoutFurtherInput) {
  EngineProcess e;
  ASSERT_TRUE(e.started());
  std::vector<std::string> seen;
  ASSERT_TRUE(e.Send("uci"));
  ASSERT_TRUE(e.WaitFor("uciok", EngineProcess::Scale(kReply), &seen));
  EXPECT_EQ(seen, kUciReply);
  seen.clear();
  ASSERT_TRUE(e.Send("isready"));
  ASSERT_TRUE(e.WaitFor("readyok", EngineProcess::Scale(kReply), &seen));
  EXPECT_EQ(seen, std::vector<std::string>{"readyok"});
  ExpectNoSanitizerReport(e);
}

TEST(UciLoop, CommandTable) {
  std::vector<std::string> uciThenReady = kUciReply;
  uciThenReady.push_back("readyok");
  const struct {
    std::string input;
    std::vector<std::string> reply;
  } cases[] = {
      {"isready", {"readyok"}},
      {"uci isready", uciThenReady},
      {"debug on isready", {"info string debug mode on"}},
      {"debug off", {"info string debug mode off"}},
      {"debug", {"info string debug: on or off expected"}},
      {"debug maybe isready", {"info string debug: on or off expected, not maybe"}},
      {"Uci", {"info string token <Uci>"}},
      {"hello world", {"info string token <hello>", "info string token <world>"}},
      {"isready  \t isready", {"readyok", "readyok"}},
      {"", {}},
      {"   ", {}},
      {"isready\r", {"readyok"}},
      {"\r", {}},
      {"stop", {}},
      {"ponderhit", {}},
      {"setoption name Ponder value true", {}},
      {"setoption nombre Hash isready", {"info string setoption: name expected, not nombre"}},
      {"setoption name NoSuchOption value 3", {"info string No such option: NoSuchOption"}},
      {"register later", {}},
      {"register name Ann Lee code 4-2", {}},
      {"joho debug on", {"info string token <joho>", "info string debug mode on"}},
      {"\xc3\xa9t\xc3\xa9 \xff\xfe",
       {"info string token <\xc3\xa9t\xc3\xa9>", "info string token <\xff\xfe>"}},
      {std::string("isr\0eady", 8), {"info string token <isr>"}},
      {std::string("\0isready", 8), {}},
      {std::string("isready \0 isready", 17), {"readyok"}},
  };
  EngineProcess e;
  ASSERT_TRUE(e.started());
  for (const auto& c : cases) EXPECT_EQ(Reply(e, c.input), c.reply) << "input: " << c.input;
  ExpectNoSanitizerReport(e);
}

TEST(UciLoop, OverlongLinesAreRefusedWhole) {
  EngineProcess e;
  ASSERT_TRUE(e.started());
  // 32767 bytes fit the buffer: the line runs. One byte more and none of it does.
  const std::string fits = "isready" + std::string(32767 - 7, ' ');
  EXPECT_EQ(Reply(e, fits), std::vector<std::string>{"readyok"});
  EXPECT_EQ(Reply(e, fits + " "), std::vector<std::string>{"info string line of 32768 bytes "
                                                           "refused: at most 32767 bytes"});
  std::string many;
  while (many.size() < 100000) many += "isready ";
  EXPECT_EQ(Reply(e, many),
            std::vector<std::string>{"info string line of " + std::to_string(many.size()) +
                                     " bytes refused: at most 32767 bytes"});
  // A word of the line keeps its first 1023 characters.
  EXPECT_EQ(Reply(e, std::string(2000, 'a')),
            std::vector<std::string>{"info string token <" + std::string(1023, 'a') + ">"});
  // The next line is read as usual.
  EXPECT_EQ(Reply(e, "isready"), std::vector<std::string>{"readyok"});
  ExpectNoSanitizerReport(e);
}

TEST(UciLoop, QuitAndEndOfInputEndTheProcessWithStatusZero) {
  {
    EngineProcess e;
    ASSERT_TRUE(e.Send("isready quit isready"));
    std::vector<std::string> rest;
    EXPECT_TRUE(e.ReadToEof(EngineProcess::Scale(kReply), &rest));
    EXPECT_EQ(rest, std::vector<std::string>{"readyok"});
    EXPECT_EQ(e.WaitExit(EngineProcess::Scale(kReply)), 0);
    ExpectNoSanitizerReport(e);
  }
  {
    EngineProcess e;
    ASSERT_TRUE(e.SendRaw("isready"));  // the last line has no newline
    e.CloseInput();
    std::vector<std::string> rest;
    EXPECT_TRUE(e.ReadToEof(EngineProcess::Scale(kReply), &rest));
    EXPECT_EQ(rest, std::vector<std::string>{"readyok"});
    EXPECT_EQ(e.WaitExit(EngineProcess::Scale(kReply)), 0);
    ExpectNoSanitizerReport(e);
  }
}

// The command line: --help prints the usage and exits 0; any argument but bench and --help
// gets one line on standard error and exit status 2, without starting the protocol.
TEST(UciLoop, CommandLineArguments) {
  {
    EngineProcess e("", {"--help"});
    std::vector<std::string> out;
    EXPECT_TRUE(e.ReadToEof(EngineProcess::Scale(kReply), &out));
    EXPECT_EQ(e.WaitExit(EngineProcess::Scale(kReply)), 0);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0].rfind("usage: quorvin", 0), 0u) << out[0];
  }
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"perft", "5"}, {"--hepl"}, {"uci"}, {""}}) {
    EngineProcess e("", args);
    e.Send("isready");
    std::vector<std::string> out;
    EXPECT_TRUE(e.ReadToEof(EngineProcess::Scale(kReply), &out));
    EXPECT_EQ(e.WaitExit(EngineProcess::Scale(kReply)), 2) << args[0];
    EXPECT_EQ(out, std::vector<std::string>{}) << args[0];
    const std::string err = e.Stderr();
    EXPECT_EQ(err.rfind("quorvin: unknown argument '" + args[0] + "'", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  }
}

TEST(UciLoop, NoLogFileIsEverCreated) {
  char dir[] = "/tmp/quorvin_log_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string base = dir;
  // The log path is relative: give it its directory, so only the engine could be missing.
  ASSERT_EQ(mkdir((base + "/c:").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((base + "/c:/test").c_str(), 0700), 0);
  {
    EngineProcess e(base);
    ASSERT_TRUE(e.started());
    Reply(e,
          "uci\nisready\ndebug on\nposition startpos moves e2e4 e2e5 nonsense\n"
          "setoption name Hash value 4\nucinewgame\nfoo");
    e.Send("position startpos\ngo depth 2");
    EXPECT_TRUE(e.WaitFor("bestmove", EngineProcess::Scale(20000)));
    e.Send("quit");
    EXPECT_EQ(e.WaitExit(EngineProcess::Scale(kReply)), 0);
  }
  const std::string log = base + "/c:/test/log.txt";
  struct stat st;
  EXPECT_NE(stat(log.c_str(), &st), 0) << "log file created";
  unlink(log.c_str());
  rmdir((base + "/c:/test").c_str());
  rmdir((base + "/c:").c_str());
  rmdir(base.c_str());
}

}  // namespace
