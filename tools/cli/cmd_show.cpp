// show [FEN]: the board diagram of a position (the start position without an argument).
#include <cstdio>
#include <cstring>

#include "board/diagrama.h"
#include "tools/cli/comandos.h"

namespace {

// Room for any FEN with its counters; a longer argument is refused, never cut.
enum { kTamFen = 256 };

// The FEN fields the board reads: placement (eight ranks of eight squares), side, castling
// and en passant. The counters and anything after them are not looked at.
bool FenValida(const char* fen) {
  const char* p = fen;
  int filas = 1, casillas = 0;
  for (; *p && *p != ' '; p++) {
    if (*p == '/') {
      if (casillas != 8) return false;
      filas++;
      casillas = 0;
    } else if (*p >= '1' && *p <= '8') {
      casillas += *p - '0';
    } else if (*p && strchr("PNBRQKpnbrqk", *p)) {
      casillas++;
    } else {
      return false;
    }
    if (casillas > 8) return false;
  }
  if (filas != 8 || casillas != 8) return false;
  while (*p == ' ') p++;
  if (!*p) return true;
  if ((*p != 'w' && *p != 'b') || (p[1] && p[1] != ' ')) return false;
  p++;
  while (*p == ' ') p++;
  if (!*p) return true;
  if (*p == '-') {
    p++;
  } else {
    for (; *p && *p != ' '; p++)
      if (!strchr("KQkq", *p)) return false;
  }
  if (*p && *p != ' ') return false;
  while (*p == ' ') p++;
  if (!*p) return true;
  if (*p == '-') return !p[1] || p[1] == ' ';
  return p[0] >= 'a' && p[0] <= 'h' && (p[1] == '3' || p[1] == '6') && (!p[2] || p[2] == ' ');
}

}  // namespace

int CmdShow(int argc, char** argv) {
  CDiagrama d;
  if (argc > 0) {
    // The FEN may come as one quoted argument or as its fields one by one.
    char fen[kTamFen] = "";
    size_t n = 0;
    for (int i = 0; i < argc; i++) {
      size_t len = strlen(argv[i]);
      if (n + len + 2 > sizeof fen) {
        fprintf(stderr, "quorvin-tools show: the FEN is too long\n");
        return 2;
      }
      if (i > 0) fen[n++] = ' ';
      memcpy(fen + n, argv[i], len);
      n += len;
      fen[n] = 0;
    }
    if (!FenValida(fen)) {
      fprintf(stderr, "quorvin-tools show: not a FEN position: '%s'\n", fen);
      return 2;
    }
    d.ColorJuegan = blanco;
    d.LeeFen(fen);
  }
  d.Muestra(stdout);
  printf("%s\n", d.EscribeFen());
  return 0;
}
