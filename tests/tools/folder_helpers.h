// Helpers of the developer-tool tests: a scratch working folder (the tools write to paths
// relative to the working directory) and whole-file reads.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace toolstest {

// A fresh temporary folder that is the working directory while the object lives; the
// previous working directory comes back and the folder is removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/quorvin-tools-XXXXXX";
    const char* r = mkdtemp(pattern);
    EXPECT_NE(r, nullptr);
    path_ = r ? r : "/tmp";
    char current[PATH_MAX];
    previous_ = getcwd(current, sizeof current) ? current : "/";
    EXPECT_EQ(0, chdir(path_.c_str()));
  }
  ~TempFolder() {
    if (chdir(previous_.c_str()) != 0) perror("chdir");
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  // Creates a folder (and its parents) inside this one.
  void MakeFolder(const char* sub) const { std::filesystem::create_directories(path_ + "/" + sub); }

 private:
  std::string path_, previous_;
};

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

inline std::string Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> v;
  std::stringstream s(text);
  std::string l;
  while (std::getline(s, l)) v.push_back(l);
  return v;
}

// Everything a function writes to a stream, read back from a temporary file.
template <typename F>
std::string CaptureOutput(F writer) {
  FILE* f = tmpfile();
  if (!f) return "";
  writer(f);
  std::string text;
  long n = ftell(f);
  if (n > 0) {
    text.resize(size_t(n));
    rewind(f);
    text.resize(fread(&text[0], 1, size_t(n), f));
  }
  fclose(f);
  return text;
}

}  // namespace toolstest
