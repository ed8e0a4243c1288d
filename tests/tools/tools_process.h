// Runs quorvin-tools as a child process in a given folder and collects what it printed.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "folder_helpers.h"

namespace toolstest {

struct Output {
  int state;  // exit status; -1 when the program did not end normally
  std::string out, err;
};

inline std::string Quote(const std::string& s) {
  std::string r = "'";
  for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

// The program under test: QUORVIN_TOOLS_BIN or the one built beside the tests, run through
// QUORVIN_RUNNER (an emulator) when that is set.
inline std::string ProgramCommand() {
  const char* bin = getenv("QUORVIN_TOOLS_BIN");
  std::string p = Quote(bin && *bin ? bin : QUORVIN_TOOLS_BIN_DEFAULT);
  const char* runner = getenv("QUORVIN_RUNNER");
  return runner && *runner ? std::string(runner) + " " + p : p;
}

// Runs quorvin-tools with args in folder folder.
inline Output Execute(const std::string& folder, const std::vector<std::string>& args) {
  std::string err = folder + "/.stderr";
  std::string cmd = "cd " + Quote(folder) + " && " + ProgramCommand();
  for (const std::string& a : args) cmd += " " + Quote(a);
  cmd += " 2>" + Quote(err);
  Output s{-1, "", ""};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return s;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) s.out.append(buf, n);
  int st = pclose(p);
  if (st != -1 && WIFEXITED(st)) s.state = WEXITSTATUS(st);
  s.err = Read(err);
  remove(err.c_str());
  return s;
}

}  // namespace toolstest
