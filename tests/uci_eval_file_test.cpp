// The evaluation options through the binary: EvalFile loads a net file, and a file that is
// missing, truncated, of another architecture, corrupt or no net at all is answered with an
// info string naming the problem while the net in use stays; Use NNUE switches to the
// hand-written evaluation and back.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine_process.h"
#include "eval/nnue_network.h"

namespace {

int Ms(int ms) { return EngineProcess::Scale(ms); }

// A net of its own: the built-in net cut to its first 32 hidden units.
Network SmallNet() {
  const Network& full = DefaultNetwork();
  const int hidden = 32;
  Network net;
  net.hidden = hidden;
  for (int input = 0; input < kNnueInputs; ++input)
    for (int h = 0; h < hidden; ++h)
      net.featureWeights.push_back(full.featureWeights[size_t(input) * full.hidden + h]);
  net.featureBiases.assign(full.featureBiases.begin(), full.featureBiases.begin() + hidden);
  for (int half = 0; half < 2; ++half)
    for (int h = 0; h < hidden; ++h)
      net.outputWeights.push_back(full.outputWeights[size_t(half) * full.hidden + h]);
  net.outputBias = full.outputBias;
  return net;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  if (!bytes.empty()) {  // an empty vector may have no data to pass
    ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size()) << path;
  }
  fclose(f);
}

// The folder of a test's net files, removed with them at the end.
class NetFiles {
 public:
  NetFiles() {
    char pattern[] = "/tmp/quorvin_nets_XXXXXX";
    if (mkdtemp(pattern)) dir = pattern;
  }
  ~NetFiles() {
    for (const std::string& f : files) unlink(f.c_str());
    rmdir(dir.c_str());
  }
  std::string Add(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = dir + "/" + name;
    WriteFile(path, bytes);
    files.push_back(path);
    return path;
  }
  std::string dir;

 private:
  std::vector<std::string> files;
};

// The lines a command wrote up to the readyok that follows it.
std::vector<std::string> Reply(EngineProcess& e, const std::string& command) {
  e.Send(command);
  e.Send("isready");
  std::vector<std::string> seen;
  EXPECT_TRUE(e.WaitFor("readyok", Ms(5000), &seen)) << command;
  if (!seen.empty()) seen.pop_back();
  return seen;
}

// A fixed-depth search of the start position on an empty table: its last report's node count
// and score, and the move it played, as one text.
std::string Search(EngineProcess& e) {
  e.Send("ucinewgame");
  e.Send("position startpos");
  e.Send("go depth 6");
  std::vector<std::string> seen;
  EXPECT_TRUE(e.WaitFor("bestmove", Ms(20000), &seen));
  std::string last;
  for (const std::string& l : seen)
    if (l.rfind("info depth 6 ", 0) == 0) last = l;
  const size_t score = last.find(" score "), nodes = last.find(" nodes ");
  const size_t nodesEnd = last.find(' ', nodes + 7);
  if (score == std::string::npos || nodes == std::string::npos) return "no report: " + last;
  return last.substr(score + 1, last.find(" nodes") - score - 1) + " " +
         last.substr(nodes + 1, nodesEnd - nodes - 1) + " " + seen.back().substr(0, 13);
}

TEST(EvalFileProcess, BadFilesAreNamedAndTheNetInUseStays) {
  NetFiles nets;
  ASSERT_FALSE(nets.dir.empty());
  const std::vector<uint8_t> good = SmallNet().Serialize();
  const std::string small = nets.Add("small.nnue", good);

  std::vector<uint8_t> truncated(good.begin(), good.end() - 100);
  std::vector<uint8_t> otherActivation = good, oddHidden = good, flipped = good;
  otherActivation[16] = 2;  // the activation field
  oddHidden[12] = 24;       // hidden units: not a multiple of 16
  flipped[good.size() / 2] ^= 0x40;
  std::vector<uint8_t> garbage(5000);
  uint32_t state = 12345;
  for (uint8_t& byte : garbage) byte = uint8_t((state = state * 1103515245u + 12345u) >> 24);
  const struct {
    std::string path;
    const char* problem;
  } bad[] = {
      {nets.dir + "/absent.nnue", "missing (cannot open)"},
      {nets.dir, "not a regular file"},     // a folder
      {"/dev/zero", "not a regular file"},  // a device that never ends
      {nets.Add("huge.nnue", std::vector<uint8_t>(800000, 'Q')),
       "corrupt (larger than the 789556 bytes of the largest net file)"},
      {nets.Add("empty.nnue", {}), "truncated (0 bytes, the header alone has 48)"},
      {nets.Add("truncated.nnue", truncated), "truncated (49296 bytes of 49396)"},
      {nets.Add("relu.nnue", otherActivation), "other architecture (inputs 768, hidden 32, "},
      {nets.Add("hidden24.nnue", oddHidden), "other architecture (inputs 768, hidden 24, "},
      {nets.Add("flipped.nnue", flipped), "corrupt (content hash mismatch)"},
      {nets.Add("garbage.nnue", garbage), "not a Quorvin net file (no QVRNNUE1 magic)"},
  };

  EngineProcess e;
  ASSERT_TRUE(e.started());
  const std::string builtIn = Search(e);
  EXPECT_EQ(
      Reply(e, "setoption name EvalFile value " + small),
      std::vector<std::string>{"info string EvalFile: using " + small + " (32 hidden units)"});
  const std::string withSmall = Search(e);
  EXPECT_NE(withSmall, builtIn);
  for (const auto& b : bad) {
    const std::vector<std::string> reply = Reply(e, "setoption name EvalFile value " + b.path);
    ASSERT_EQ(reply.size(), 1u) << b.path;
    const std::string expected = "info string EvalFile: " + b.path + ": " + b.problem;
    EXPECT_EQ(reply[0].substr(0, expected.size()), expected) << b.path;
    const std::string tail = "; still using " + small;
    EXPECT_EQ(reply[0].substr(reply[0].size() - std::min(reply[0].size(), tail.size())), tail);
    EXPECT_EQ(Search(e), withSmall) << b.path;  // the same net searches the same tree
  }
  // Back to the built-in net, by the empty text as the uci listing gives it and by no text.
  for (const char* empty : {"setoption name EvalFile value <empty>", "setoption name EvalFile"}) {
    EXPECT_EQ(Reply(e, empty),
              std::vector<std::string>{
                  "info string EvalFile: using the built-in net (256 hidden units)"});
    EXPECT_EQ(Search(e), builtIn) << empty;
    Reply(e, "setoption name EvalFile value " + small);
  }
  // A bad file named while the built-in net is in use says so.
  Reply(e, "setoption name EvalFile value");
  EXPECT_EQ(Reply(e, "setoption name EvalFile value " + nets.dir + "/absent.nnue"),
            std::vector<std::string>{"info string EvalFile: " + nets.dir +
                                     "/absent.nnue: missing (cannot open); still using the "
                                     "built-in net"});
  EXPECT_EQ(Search(e), builtIn);
  e.Send("quit");
  EXPECT_EQ(e.WaitExit(Ms(5000)), 0);
  EXPECT_EQ(e.Stderr().find("Sanitizer"), std::string::npos) << e.Stderr();
}

// A file named during a search is loaded once the search has stopped and answered.
TEST(EvalFileProcess, SetDuringASearchStopsItFirst) {
  NetFiles nets;
  ASSERT_FALSE(nets.dir.empty());
  const std::string small = nets.Add("small.nnue", SmallNet().Serialize());
  EngineProcess e;
  ASSERT_TRUE(e.started());
  e.Send("position startpos");
  e.Send("go infinite");
  e.Send("setoption name EvalFile value " + small);
  std::vector<std::string> seen;
  ASSERT_TRUE(e.WaitFor("info string EvalFile", Ms(10000), &seen));
  EXPECT_EQ(seen.back(), "info string EvalFile: using " + small + " (32 hidden units)");
  int bestmoves = 0;
  for (const std::string& l : seen) bestmoves += l.rfind("bestmove ", 0) == 0;
  EXPECT_EQ(bestmoves, 1);
  e.Send("quit");
  EXPECT_EQ(e.WaitExit(Ms(5000)), 0);
}

// Use NNUE false searches with the hand-written evaluation (the node count and score of the
// depth-6 search below are its own, whatever net is built in), and true with the net in use
// again.
TEST(EvalFileProcess, UseNnueSwitchesTheEvaluation) {
  const std::string kHandWrittenSearch = "score cp 20 nodes 2002 bestmove d2d4";
  EngineProcess e;
  ASSERT_TRUE(e.started());
  const std::string withNet = Search(e);
  EXPECT_EQ(Reply(e, "setoption name Use NNUE value false"), std::vector<std::string>{});
  EXPECT_EQ(Search(e), kHandWrittenSearch);
  Reply(e, "setoption name Use NNUE value true");
  EXPECT_EQ(Search(e), withNet);
  e.Send("quit");
  EXPECT_EQ(e.WaitExit(Ms(5000)), 0);
}

}  // namespace
