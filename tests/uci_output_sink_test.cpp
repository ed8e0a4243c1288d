// The log copy of Print and LogPrint, switched by the sink's logEnabled.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "uci/output_sink.h"

#if QUORVIN_TOOLS
namespace {

std::string Read(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs the body in a fresh directory holding the log's relative directory, then restores
// the working directory and the flag.
class LogDir : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(old_, sizeof old_), nullptr);
    char dir[] = "/tmp/quorvin_log_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    base_ = dir;
    ASSERT_EQ(mkdir((base_ + "/c:").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((base_ + "/c:/test").c_str(), 0700), 0);
    ASSERT_EQ(chdir(base_.c_str()), 0);
  }
  void TearDown() override {
    unlink("c:/test/log.txt");
    rmdir("c:/test");
    rmdir("c:");
    EXPECT_EQ(chdir(old_), 0);
    rmdir(base_.c_str());
  }
  char old_[4096];
  std::string base_;
  OutputSink sink;
};

TEST_F(LogDir, LogReceivesTextsOnlyWhileEnabled) {
  sink.LogPrint("hidden %d\n", 1);
  sink.Print("info string quiet %s\n", "run");
  struct stat st;
  EXPECT_NE(stat("c:/test/log.txt", &st), 0);

  sink.logEnabled = true;
  sink.Print("info depth %d score cp %d %s\n", 5, -12, "e2e4");
  sink.LogPrint("position %s\n", "startpos");
  sink.logEnabled = false;
  sink.LogPrint("hidden %d\n", 2);
  EXPECT_EQ(Read("c:/test/log.txt"), "info depth 5 score cp -12 e2e4\nposition startpos\n");
}

TEST_F(LogDir, MissingLogDirectoryIsSkippedSilently) {
  rmdir("c:/test");
  sink.logEnabled = true;
  sink.Print("info string %s\n", "still printed");
  sink.LogPrint("lost\n");
  struct stat st;
  EXPECT_NE(stat("c:/test", &st), 0);
}

}  // namespace
#endif
