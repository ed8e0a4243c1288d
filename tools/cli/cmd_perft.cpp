// perft [--full] [--chess960] DEPTH [FEN] and divide [--full] [--chess960] DEPTH [FEN]: legal
// move paths of a position, in total or per root move, counted in bulk with the legal
// generator or, with --full, through the search's picker with make and unmake at every leaf.
// --chess960 writes castlings as the king taking its rook (UCI_Chess960). The FEN may be given
// as one argument or as several words.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "board/move_text.h"
#include "board/position.h"
#include "search/perft.h"
#include "tools/cli/commands.h"
#include "tools/cli/fen_argument.h"

namespace {

enum { kMaxDepthArgument = 20 };

bool ParseDepth(const char* text, int& searchDepth) {
  if (!text || !*text) return false;
  int depth = 0;
  for (const char* digit = text; *digit; ++digit) {
    if (*digit < '0' || *digit > '9') return false;
    depth = depth * 10 + (*digit - '0');
    if (depth > kMaxDepthArgument) return false;
  }
  if (depth < 1) return false;
  searchDepth = depth;
  return true;
}

// Sets up the position of the arguments after the depth, with the walk asked for; false
// after a message on stderr.
bool Prepare(const char* commandName, int argc, char** argv, Position& pos, int& searchDepth,
             bool& full) {
  full = false;
  // --full and --chess960 (castling written as the king taking its rook), in any order.
  for (; argc >= 1; --argc, ++argv) {
    if (strcmp(argv[0], "--full") == 0)
      full = true;
    else if (strcmp(argv[0], "--chess960") == 0)
      pos.chess960 = true;
    else
      break;
  }
  if (argc < 1 || !ParseDepth(argv[0], searchDepth)) {
    fprintf(stderr, "quorvin-tools %s: DEPTH must be a whole number from 1 to %d\n", commandName,
            kMaxDepthArgument);
    return false;
  }
  return SetFenFromArguments(commandName, argc - 1, argv + 1, pos, true);
}

double SecondsSince(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void ReportSpeed(u64 nodes, double seconds) {
  fprintf(stderr, "time %.3f s, %.0f nodes/s\n", seconds,
          seconds > 0 ? double(nodes) / seconds : 0.0);
}

void Line(Move move, u64 paths, void*) { printf("%s: %" PRIu64 "\n", MoveText(move), paths); }

}  // namespace

int CmdPerft(int argc, char** argv) {
  Position pos;
  int searchDepth = 0;
  bool full = false;
  if (!Prepare("perft", argc, argv, pos, searchDepth, full)) return 2;
  const auto start = std::chrono::steady_clock::now();
  const u64 nodes = full ? PerftFull(pos, searchDepth) : Perft(pos, searchDepth);
  ReportSpeed(nodes, SecondsSince(start));
  printf("Nodes searched: %" PRIu64 "\n", nodes);
  return 0;
}

int CmdDivide(int argc, char** argv) {
  Position pos;
  int searchDepth = 0;
  bool full = false;
  if (!Prepare("divide", argc, argv, pos, searchDepth, full)) return 2;
  const auto start = std::chrono::steady_clock::now();
  const u64 total = Divide(pos, searchDepth, full, Line);
  ReportSpeed(total, SecondsSince(start));
  printf("Nodes searched: %" PRIu64 "\n", total);
  return 0;
}
