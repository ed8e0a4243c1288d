#include "tools/cli/argfen.h"

#include <cstdio>
#include <cstring>

namespace {

// Room for any FEN with its counters; a longer argument is refused, never cut.
enum { kTamFen = 256 };

// The fields the board reads: placement (eight ranks of eight squares), side, and optionally
// castling and en passant. The counters and anything after them are not looked at.
bool FenValida(const char* p) {
  int filas = 1, casillas = 0;
  for (; *p && *p != ' '; p++) {
    if (*p == '/') {
      if (casillas != 8) return false;
      filas++;
      casillas = 0;
    } else if (*p >= '1' && *p <= '8') {
      casillas += *p - '0';
    } else if (strchr("PNBRQKpnbrqk", *p)) {
      casillas++;
    } else {
      return false;
    }
    if (casillas > 8) return false;
  }
  if (filas != 8 || casillas != 8) return false;
  while (*p == ' ') p++;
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
  while (*p == ' ') p++;
  if (!*p) return true;
  if (*p == '-') return !p[1] || p[1] == ' ';
  return p[0] >= 'a' && p[0] <= 'h' && (p[1] == '3' || p[1] == '6') && (!p[2] || p[2] == ' ');
}

}  // namespace

bool LeeFenArgumentos(const char* comando, int argc, char** argv, CDiagrama& d, bool jugable) {
  char fen[kTamFen] = "";
  size_t n = 0;
  for (int i = 0; i < argc; i++) {
    const size_t len = strlen(argv[i]);
    if (n + len + 2 > sizeof fen) {
      fprintf(stderr, "quorvin-tools %s: the FEN is too long\n", comando);
      return false;
    }
    if (i > 0) fen[n++] = ' ';
    memcpy(fen + n, argv[i], len);
    n += len;
    fen[n] = 0;
  }
  if (argc == 0) strcpy(fen, TextoInicial);
  if (!FenValida(fen)) {
    fprintf(stderr, "quorvin-tools %s: not a FEN position: '%s'\n", comando, fen);
    return false;
  }
  d.ColorJuegan = blanco;
  d.LeeFen(fen);
  if (const char* motivo = jugable ? d.MotivoNoJugable() : nullptr) {
    fprintf(stderr, "quorvin-tools %s: position not playable: %s\n", comando, motivo);
    return false;
  }
  d.GetHash();
  return true;
}
