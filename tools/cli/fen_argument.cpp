// The position argument of the subcommands, checked as the position command checks its FEN.
#include "tools/cli/fen_argument.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "board/fen_refusal.h"

namespace {

// Room for any FEN with its counters; a longer argument is refused, never cut.
enum { kFenArgumentSize = 256 };

}  // namespace

bool SetFenFromArguments(const char* commandName, int argc, char** argv, Position& pos,
                         bool playable) {
  char fen[kFenArgumentSize] = "";
  size_t length = 0;
  for (int i = 0; i < argc; i++) {
    const size_t wordLength = strlen(argv[i]);
    if (length + wordLength + 2 > sizeof fen) {
      fprintf(stderr, "quorvin-tools %s: the FEN is too long\n", commandName);
      return false;
    }
    if (i > 0) fen[length++] = ' ';
    memcpy(fen + length, argv[i], wordLength);
    length += wordLength;
    fen[length] = 0;
  }
  if (argc == 0) strcpy(fen, kStartFen);
  const std::string refusal = FenRefusal(fen);
  if (!refusal.empty()) {
    fprintf(stderr, "quorvin-tools %s: %s\n", commandName, refusal.c_str());
    return false;
  }
  pos.sideToMove = kWhite;
  pos.SetFen(fen);
  if (const char* reason = playable ? pos.UnplayableReason() : nullptr) {
    fprintf(stderr, "quorvin-tools %s: position not playable: %s\n", commandName, reason);
    return false;
  }
  pos.GetHash();
  return true;
}
