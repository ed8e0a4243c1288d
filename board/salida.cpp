// Output to the controller and to the developer log.
#include "board/salida.h"

#include <cstdarg>
#include <cstdio>

int logEnabled = 0;

#if QUORVIN_TOOLS
const char* const RutaLog = "c:/test/log.txt";
#endif

namespace {

// Longest single text: an info line carries a principal variation of at most 1024
// characters plus a few numbers, far below this; a longer text is cut.
enum { TAM_TEXTO = 8192 };

#if QUORVIN_TOOLS
void EscribeLog(const char* texto, size_t n) {
  FILE* f = fopen(RutaLog, "a+");
  if (!f) return;
  fwrite(texto, 1, n, f);
  fclose(f);
}
#endif

// Formats into the caller's buffer; answers the length kept (the buffer always ends in 0).
size_t Formatea(char* buf, const char* fmt, va_list ap) {
  int n = vsnprintf(buf, TAM_TEXTO, fmt, ap);
  if (n < 0) {
    buf[0] = 0;
    return 0;
  }
  if (n >= TAM_TEXTO) {
    // Cut: keep the line end so the controller still sees a complete line.
    n = TAM_TEXTO - 1;
    buf[n - 1] = '\n';
  }
  return size_t(n);
}

}  // namespace

void Print(const char* fmt, ...) {
  char buf[TAM_TEXTO];
  va_list ap;
  va_start(ap, fmt);
  size_t n = Formatea(buf, fmt, ap);
  va_end(ap);
  // One locked write and its flush: texts of the two threads never interleave.
  flockfile(stdout);
  fwrite(buf, 1, n, stdout);
  fflush(stdout);
  funlockfile(stdout);
#if QUORVIN_TOOLS
  if (logEnabled) EscribeLog(buf, n);
#endif
}

void LogPrint(const char* fmt, ...) {
#if QUORVIN_TOOLS
  if (!logEnabled) return;
  char buf[TAM_TEXTO];
  va_list ap;
  va_start(ap, fmt);
  size_t n = Formatea(buf, fmt, ap);
  va_end(ap);
  EscribeLog(buf, n);
#else
  (void)fmt;
#endif
}
