// The protocol's replies and the developer log.
#include "uci/output_sink.h"

#include <cstdarg>
#include <cstdio>

#if QUORVIN_TOOLS
const char* const kLogPath = "c:/test/log.txt";
#endif

namespace {

// Longest single text: an info line carries a principal variation of at most 1024
// characters plus a few numbers, far below this; a longer text is cut.
enum { kTextSize = 8192 };

#if QUORVIN_TOOLS
void WriteLog(const char* text, size_t length) {
  FILE* file = fopen(kLogPath, "a+");
  if (!file) return;
  fwrite(text, 1, length, file);
  fclose(file);
}
#endif

// Formats into the caller's buffer; answers the length kept (the buffer always ends in 0).
size_t Format(char* buf, const char* fmt, va_list ap) {
  int length = vsnprintf(buf, kTextSize, fmt, ap);
  if (length < 0) {
    buf[0] = 0;
    return 0;
  }
  if (length >= kTextSize) {
    // Cut: keep the line end so the controller still sees a complete line.
    length = kTextSize - 1;
    buf[length - 1] = '\n';
  }
  return size_t(length);
}

}  // namespace

void OutputSink::Print(const char* fmt, ...) const {
  char buf[kTextSize];
  va_list ap;
  va_start(ap, fmt);
  size_t length = Format(buf, fmt, ap);
  va_end(ap);
  // One locked write and its flush: texts of the two threads never interleave.
  flockfile(stdout);
  fwrite(buf, 1, length, stdout);
  fflush(stdout);
  funlockfile(stdout);
#if QUORVIN_TOOLS
  if (logEnabled) WriteLog(buf, length);
#endif
}

void OutputSink::LogPrint(const char* fmt, ...) const {
#if QUORVIN_TOOLS
  if (!logEnabled) return;
  char buf[kTextSize];
  va_list ap;
  va_start(ap, fmt);
  size_t length = Format(buf, fmt, ap);
  va_end(ap);
  WriteLog(buf, length);
#else
  (void)fmt;
#endif
}
