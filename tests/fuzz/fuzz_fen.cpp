// Fuzz target: FEN reading, the playability query, the legal move list and make/unmake.
//
// Input: FEN text up to the first zero byte; the bytes after it choose a walk through the game
// tree from that position (one byte per ply). Any text is read and written back; on a position
// that the playability query accepts, the move list of every position on the walk must equal
// the legal moves of an independent generator, and every listed move is made and unmade with
// the board's invariants, legality, the undo record and the incremental key checked.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "board/position.h"
#include "eval/start_up.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/oracle.h"

namespace {

enum { kTextSize = 512, kMaxSteps = 64 };

// Boards that live as long as the process.
Position& ScratchBoard() {
  static Position* d = new Position;
  return *d;
}
Position& SpareBoard() {
  static Position* d = new Position;
  return *d;
}

void PrintPackedMove(uint32_t m) {
  fprintf(stderr, " %c%c%c%c%c", 'a' + int(m & 7), '1' + int(m >> 3 & 7), 'a' + int(m >> 6 & 7),
          '1' + int(m >> 9 & 7), " pnbrqk"[m >> 12 & 7]);
}

// The listed moves are exactly the legal moves that an independent generator finds.
void CompareWithOracle(const Position& d) {
  uint32_t list[oracle::kMaxOracleMoves], legalMoves[oracle::kMaxOracleMoves];
  const int n = oracle::BoardList(d, list);
  const int k = oracle::LegalMoves(d, legalMoves);
  if (n == k && std::equal(list, list + n, legalMoves)) return;
  fprintf(stderr, "listed but not legal:");
  for (int i = 0; i < n; ++i)
    if (!std::binary_search(legalMoves, legalMoves + k, list[i])) PrintPackedMove(list[i]);
  fprintf(stderr, "\nlegal but not listed (or listed twice):");
  for (int i = 0; i < k; ++i)
    if (std::count(list, list + n, legalMoves[i]) != 1) PrintPackedMove(legalMoves[i]);
  fprintf(stderr, "\n");
  fuzzcheck::Fail("the move list equals the legal moves", d);
}

// Makes and unmakes every listed move of `d`, checking each child position.
void TryEveryMove(Position& d) {
  using namespace fuzzcheck;
  CompareWithOracle(d);
  const int n = d.moveCount;
  FUZZ_EXPECT(n >= 0 && n < kMaxMoves, d);
  FUZZ_EXPECT(d.moves[n] == 0, d);
  Move list[kMaxMoves];
  memcpy(list, d.moves, sizeof(Move) * (n + 1));
  d.GetHash();
  const Snapshot before(d);
  const PackedScore pstBefore = PieceSquareSum(d);
  const int movingSide = d.sideToMove;
  for (int i = 0; i < n; ++i) {
    const Move j = list[i];
    FUZZ_EXPECT(j != 0, d);
    FUZZ_EXPECT(d.ColorOn(j.fields.from) == movingSide, d);
    for (int k = 0; k < i; ++k) FUZZ_EXPECT((list[k] & 0x7FFFFF) != (j & 0x7FFFFF), d);
    const UndoRecord undo = d.DoMove(j);
    CheckPlayableInvariants(d);
    CheckUndoRecord(before.mailbox, pstBefore, undo, d);
    FUZZ_EXPECT(!d.IsAttacked(d.kingSquare[movingSide], movingSide), d);
    CheckKeyMatchesFen(d, SpareBoard());
    d.UndoMove(undo);
    FUZZ_EXPECT(Snapshot(d) == before, d);
  }
}

}  // namespace

// The start-up tables, once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzzcheck;
  char text[kTextSize];
  CopyText(text, sizeof text, data, size);
  const size_t longText = strlen(text);
  // The walk: the bytes after the zero that ends the text, if there is one.
  const size_t stepCount = size > longText + 1 ? size - longText - 1 : 0;
  const uint8_t* steps = stepCount ? data + longText + 1 : data;

  Position& d = ScratchBoard();
  d.sideToMove = kWhite;
  d.chess960 = (stepCount & 1) != 0;  // an odd walk lists castlings as the king taking its rook
  d.SetFen(text);
  CheckInvariants(d);
  const char* fen = d.GetFen();
  FUZZ_EXPECT(strlen(fen) < 250, d);

  // What was written reads back to the same text.
  char written[250];
  strcpy(written, fen);
  Position& aux = SpareBoard();
  aux.sideToMove = kWhite;
  FUZZ_EXPECT(aux.SetFen(written), d);  // the castling field written is always one it takes
  FUZZ_EXPECT(strcmp(aux.GetFen(), written) == 0, d);

  if (d.UnplayableReason() != nullptr) return 0;
  CheckPlayableInvariants(d);
  d.GetHash();
  d.GenerateLegal();
  for (size_t step = 0;; ++step) {
    TryEveryMove(d);
    if (step >= stepCount || step >= kMaxSteps || d.moveCount == 0) break;
    // Play the chosen move as the game board does: make it, then list the new position's moves.
    d.DoMove(d.moves[steps[step] % d.moveCount]);
    FUZZ_EXPECT(d.UnplayableReason() == nullptr, d);
    d.GenerateLegal();
  }
  return 0;
}
