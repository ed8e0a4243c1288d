#include "tools/cli/fen_argument.h"

#include <cstdio>
#include <cstring>

namespace {

// Room for any FEN with its counters; a longer argument is refused, never cut.
enum { kFenArgumentSize = 256 };

// The fields the board reads: placement (eight ranks of eight squares), side, and optionally
// castling (X-FEN or Shredder-FEN letters) and en passant. The counters and anything after them are
// not looked at.
bool IsValidFen(const char* p) {
  int ranks = 1, squares = 0;
  for (; *p && *p != ' '; p++) {
    if (*p == '/') {
      if (squares != 8) return false;
      ranks++;
      squares = 0;
    } else if (*p >= '1' && *p <= '8') {
      squares += *p - '0';
    } else if (strchr("PNBRQKpnbrqk", *p)) {
      squares++;
    } else {
      return false;
    }
    if (squares > 8) return false;
  }
  if (ranks != 8 || squares != 8) return false;
  while (*p == ' ') p++;
  if ((*p != 'w' && *p != 'b') || (p[1] && p[1] != ' ')) return false;
  p++;
  while (*p == ' ') p++;
  if (!*p) return true;
  if (*p == '-') {
    p++;
  } else {
    for (; *p && *p != ' '; p++)
      if (!strchr("KQkqABCDEFGHabcdefgh", *p)) return false;
  }
  while (*p == ' ') p++;
  if (!*p) return true;
  if (*p == '-') return !p[1] || p[1] == ' ';
  return p[0] >= 'a' && p[0] <= 'h' && (p[1] == '3' || p[1] == '6') && (!p[2] || p[2] == ' ');
}

}  // namespace

bool SetFenFromArguments(const char* commandName, int argc, char** argv, Position& d,
                         bool playable) {
  char fen[kFenArgumentSize] = "";
  size_t n = 0;
  for (int i = 0; i < argc; i++) {
    const size_t len = strlen(argv[i]);
    if (n + len + 2 > sizeof fen) {
      fprintf(stderr, "quorvin-tools %s: the FEN is too long\n", commandName);
      return false;
    }
    if (i > 0) fen[n++] = ' ';
    memcpy(fen + n, argv[i], len);
    n += len;
    fen[n] = 0;
  }
  if (argc == 0) strcpy(fen, kStartFen);
  if (!IsValidFen(fen)) {
    fprintf(stderr, "quorvin-tools %s: not a FEN position: '%s'\n", commandName, fen);
    return false;
  }
  d.sideToMove = kWhite;
  if (!d.SetFen(fen)) {
    fprintf(stderr, "quorvin-tools %s: bad castling field: '%s'\n", commandName, fen);
    return false;
  }
  if (const char* reason = playable ? d.UnplayableReason() : nullptr) {
    fprintf(stderr, "quorvin-tools %s: position not playable: %s\n", commandName, reason);
    return false;
  }
  d.GetHash();
  return true;
}
