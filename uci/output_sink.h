// The protocol's output: every reply to the controller, and the developer log.
#pragma once

#if QUORVIN_TOOLS
// The developer log file; a relative path on this platform, used as it is.
extern const char* const kLogPath;
#endif

// Where the protocol's texts go: every reply to standard output, and a copy of each to the
// developer log file while logging is on. One sink belongs to each protocol object.
class OutputSink {
 public:
  bool logEnabled = false;  // copy every text to the log file (only with the developer tools)

  // Formats into a local buffer, writes it to standard output in one call and flushes; copies
  // it to the log when enabled. The one path of every reply.
  void Print(const char* fmt, ...) const __attribute__((format(printf, 2, 3)));
  // Appends to the log file when logging is enabled; otherwise does nothing.
  void LogPrint(const char* fmt, ...) const __attribute__((format(printf, 2, 3)));
};
