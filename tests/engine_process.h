// Runs the real engine binary as a child process and talks to it through pipes, the way a
// GUI does. Replies are awaited with a deadline; nothing sleeps hoping for a reply.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

class EngineProcess {
 public:
  // Path of the engine: env QUORVIN_BIN, else the build's default. When env QUORVIN_RUNNER
  // is set (for example "qemu-arm") the binary runs through it.
  static std::string BinaryPath();
  // Generous deadlines under an emulator, short ones natively.
  static int Scale(int ms);

  // Starts the engine with its working directory set to `cwd` (empty: inherit), the
  // command-line arguments `args`, and, when `cpu` is 0 or more, bound to that one CPU
  // (every thread of it, from before its first instruction).
  explicit EngineProcess(const std::string& cwd = "", const std::vector<std::string>& args = {},
                         int cpu = -1);
  ~EngineProcess();  // kills the child if it is still alive
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Writes the bytes as they are / followed by a newline. False when the child is gone.
  bool SendRaw(const std::string& bytes);
  bool Send(const std::string& line) { return SendRaw(line + "\n"); }
  // Closes the engine's standard input (end of input).
  void CloseInput();

  // Next line of output without its newline; false at the deadline or end of output.
  bool ReadLine(std::string* line, int timeout_ms);
  // Reads until a line that starts with `prefix`; every line read (that one included) is
  // appended to `seen`. False at the deadline or end of output.
  bool WaitFor(const std::string& prefix, int timeout_ms, std::vector<std::string>* seen = nullptr);
  // Reads every line until the end of output; false if the deadline comes first.
  bool ReadToEof(int timeout_ms, std::vector<std::string>* seen);
  // Exit status of the child (its signal number + 128 if killed), -1 at the deadline.
  int WaitExit(int timeout_ms);

  // What the child wrote to its standard error so far (sanitizer reports land here).
  const std::string& Stderr();

 private:
  // Waits for output on either pipe until the deadline; false when nothing more can come.
  bool Pump(long long deadline_ms);

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  std::string outbuf_, errbuf_;
  bool out_eof_ = false;
  int status_ = -1;
};

// Lines of `lines` that start with `prefix`.
int CountPrefix(const std::vector<std::string>& lines, const std::string& prefix);
