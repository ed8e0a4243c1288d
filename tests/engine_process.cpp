/*
 * Pump is where the engine's output is read: it polls both output pipes and moves bytes into
 * outbuf_ and errbuf_. ReadLine cuts lines from outbuf_, and WaitFor and ReadToEof repeat it under
 * one shared deadline. WaitExit and Stderr pump as well, so output that arrives then is kept for a
 * later read. A value of -1 means not started in pid_, closed in in_ and err_, and not yet
 * collected in status_; the destructor relies on this.
 */
#include "engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

// The steady clock keeps deadlines unaffected by changes to the wall clock.
long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

const char* Env(const char* name) {
  const char* v = getenv(name);
  return v && *v ? v : nullptr;
}

}  // namespace

std::string EngineProcess::BinaryPath() {
  if (const char* b = Env("QUORVIN_BIN")) return b;
#ifdef QUORVIN_BIN_DEFAULT
  return QUORVIN_BIN_DEFAULT;
#else
  return "quorvin";
#endif
}

int EngineProcess::Scale(int ms) { return Env("QUORVIN_RUNNER") ? ms * 10 : ms; }

EngineProcess::EngineProcess(const std::string& cwd, const std::vector<std::string>& args,
                             int cpu) {
  signal(SIGPIPE, SIG_IGN);  // a write to a dead engine must fail, not kill the test
  int in[2], out[2], err[2];
  // The pipe ends close on exec, but the copies that dup2 makes on 0, 1 and 2 do not, so the
  // engine keeps its three standard streams.
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) return;
  const std::string bin = BinaryPath();
  const char* runner = Env("QUORVIN_RUNNER");
  // The argument vector is built before the fork: the child only calls exec.
  std::vector<char*> argv;
  if (runner) argv.push_back(const_cast<char*>(runner));
  argv.push_back(const_cast<char*>(bin.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (cpu >= 0) CPU_SET(cpu, &cpus);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // Exit codes 126, 125 and 127 let WaitExit's caller tell a failed chdir, CPU binding or exec
    // apart.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    if (cpu >= 0 && sched_setaffinity(0, sizeof cpus, &cpus) != 0) _exit(125);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // The parent must drop the child's ends: while it held a write end, reading would never reach
  // the end of output.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  in_ = in[1];
  out_ = out[0];
  err_ = err[0];
}

EngineProcess::~EngineProcess() {
  // Once WaitExit has collected the child, its pid may belong to another process and must not be
  // signalled.
  if (pid_ > 0 && status_ < 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (in_ >= 0) close(in_);
  if (out_ >= 0) close(out_);
  if (err_ >= 0) close(err_);
}

bool EngineProcess::SendRaw(const std::string& bytes) {
  if (in_ < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(in_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

void EngineProcess::CloseInput() {
  if (in_ >= 0) close(in_);
  in_ = -1;
}

bool EngineProcess::Pump(long long deadline_ms) {
  pollfd fds[2];
  int nfds = 0;
  // A pipe at its end would make poll return at once, so it is left out.
  if (!out_eof_) fds[nfds++] = {out_, POLLIN, 0};
  if (err_ >= 0) fds[nfds++] = {err_, POLLIN, 0};
  if (nfds == 0) return false;
  long long wait = deadline_ms - NowMs();
  if (wait <= 0) return false;
  int r = poll(fds, nfds, int(wait));
  if (r < 0) return errno == EINTR;
  if (r == 0) return false;
  for (int i = 0; i < nfds; ++i) {
    if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    char buf[65536];
    ssize_t n = read(fds[i].fd, buf, sizeof buf);
    if (fds[i].fd == out_) {
      if (n > 0)
        outbuf_.append(buf, size_t(n));
      else
        out_eof_ = true;
    } else {
      if (n > 0) {
        errbuf_.append(buf, size_t(n));
      } else {
        close(err_);
        err_ = -1;
      }
    }
  }
  return true;
}

bool EngineProcess::ReadLine(std::string* line, int timeout_ms) {
  const long long deadline = NowMs() + timeout_ms;
  for (;;) {
    size_t nl = outbuf_.find('\n');
    if (nl != std::string::npos) {
      line->assign(outbuf_, 0, nl);
      outbuf_.erase(0, nl + 1);
      return true;
    }
    // Text without a final newline stays in outbuf_, where ReadToEof picks it up.
    if (out_eof_) return false;
    if (!Pump(deadline) && !out_eof_ && NowMs() >= deadline) return false;
  }
}

bool EngineProcess::WaitFor(const std::string& prefix, int timeout_ms,
                            std::vector<std::string>* seen) {
  const long long deadline = NowMs() + timeout_ms;
  std::string line;
  for (;;) {
    // The time limit covers all lines together: with 1000 ms, a line arriving after 600 leaves 400
    // for the rest.
    long long left = deadline - NowMs();
    if (left <= 0 || !ReadLine(&line, int(left))) return false;
    if (seen) seen->push_back(line);
    if (line.compare(0, prefix.size(), prefix) == 0) return true;
  }
}

bool EngineProcess::ReadToEof(int timeout_ms, std::vector<std::string>* seen) {
  const long long deadline = NowMs() + timeout_ms;
  std::string line;
  for (;;) {
    long long left = deadline - NowMs();
    if (left <= 0) return false;
    if (ReadLine(&line, int(left))) {
      if (seen) seen->push_back(line);
      continue;
    }
    if (out_eof_) {
      if (!outbuf_.empty() && seen) seen->push_back(outbuf_);
      outbuf_.clear();
      return true;
    }
    return false;
  }
}

int EngineProcess::WaitExit(int timeout_ms) {
  // waitpid reports a child's end once, so the result is kept for later calls.
  if (status_ >= 0) return status_;
  if (pid_ <= 0) return -1;
  const long long deadline = NowMs() + timeout_ms;
  for (;;) {
    int st = 0;
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
      // An exit with 3 gives 3; death by signal 9 gives 128 + 9 = 137.
      status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      return status_;
    }
    if (NowMs() >= deadline) return -1;
    // Drain the pipes meanwhile so a chatty child never blocks on a full pipe; the wait
    // wakes on output or after a few milliseconds at most.
    long long step = NowMs() + 5;
    // With both pipes at their end Pump returns at once, and the pause keeps the loop from
    // spinning.
    if (!Pump(step < deadline ? step : deadline) && out_eof_ && err_ < 0) usleep(2000);
  }
}

const std::string& EngineProcess::Stderr() {
  // Ends when about 1 ms passes with nothing to read on either pipe, or when standard error
  // closes.
  while (err_ >= 0 && Pump(NowMs() + 1)) {
  }
  return errbuf_;
}

int CountPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const auto& l : lines)
    if (l.compare(0, prefix.size(), prefix) == 0) ++n;
  return n;
}
