// Fuzz target: the legal generator against the picker with the make-and-test check and
// against the mailbox generator of oracle.h, along a game that the input steers; the search's
// skipped attack test must only ever skip legal moves, and at the end of the game both perft
// walks must agree.
//
// Input: the first byte picks a start position from the table below; when it is '!' (or '?',
// which sets the board's Chess960 mode) the first line is FEN text instead (used only when the
// playability query accepts it). A first byte from 0x80 on also sets Chess960 mode. Every further
// byte picks the next move among the legal ones, by its value modulo their number.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "board/movegen.h"
#include "board/position.h"
#include "eval/start_up.h"
#include "search/move_picker.h"
#include "search/perft.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/oracle.h"

namespace {

const char* const kStartPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "k3r3/1q5b/8/3RNP2/r2BKQ1q/3NRB2/8/1b2r2b w - - 0 1",
    "8/8/8/KPp4r/8/8/8/7k w - c6 0 1",
    "4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1",
    "r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1",
    "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1",
    // Chess960: king beside its rook, a rook that stays, kings and rooks off the standard files.
    "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1",
    "rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w KQkq -",
    "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf -",
    "2rk1r2/8/8/8/8/8/8/2RK1R2 b cf -",
    "3rkr2/8/8/8/8/8/8/3RKR2 w DFdf -",
    "7k/8/8/8/8/8/8/qRK5 w B -",
};
enum { kNumStartPositions = sizeof kStartPositions / sizeof kStartPositions[0], kTextSize = 256 };

Position& ScratchBoard() {
  static Position* d = new Position;
  return *d;
}

// Moves reduced to origin, destination and promotion, sorted: the form all three share.
int Reduced(const Move* j, int n, uint32_t* r) {
  for (int i = 0; i < n; ++i) r[i] = j[i].word & 0x7fff;
  std::sort(r, r + n);
  return n;
}

void Compare(Position& d) {
  using namespace fuzzcheck;
  static Move legalMoves[kMaxMoves];
  static Move picker[kMaxMoves];
  static uint32_t a[kMaxMoves], b[kMaxMoves], c[oracle::kMaxOracleMoves];
  const int n = GenerateLegalMoves(d, legalMoves);
  FUZZ_EXPECT(n >= 0 && n < kMaxMoves && legalMoves[n] == 0, d);

  static MovePicker s;
  s.Init(d, MovePicker::kMainMode);
  const u64 safeOrigins = SafeOrigins(d, d.InCheck());
  int k = 0;
  for (Move m = s.Next(); m != 0; m = s.Next()) {
    FUZZ_EXPECT(m.fields.captured != kKing, d);
    const bool legal = d.IsLegal(m);
    FUZZ_EXPECT(legal || !NeedsNoLegalityTest(m, safeOrigins), d);
    if (legal) picker[k++] = m;
  }
  FUZZ_EXPECT(k == n, d);
  Reduced(legalMoves, n, a);
  Reduced(picker, k, b);
  FUZZ_EXPECT(std::equal(a, a + n, b), d);
  const int oracleCount = oracle::LegalMoves(d, c);
  std::sort(c, c + oracleCount);
  FUZZ_EXPECT(oracleCount == n && std::equal(a, a + n, c), d);
}

}  // namespace

// The start-up tables, once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzzcheck;
  if (size == 0) return 0;
  Position& d = ScratchBoard();
  size_t pos = 1;
  const char* start = kStartPositions[data[0] % kNumStartPositions];
  char fen[kTextSize];
  if (data[0] == '!' || data[0] == '?') {
    size_t end = pos;
    while (end < size && data[end] != '\n') ++end;
    CopyText(fen, sizeof fen, data + pos, end - pos);
    pos = end + 1;
    start = fen;
  }
  d.chess960 = data[0] == '?' || data[0] >= 0x80;
  d.sideToMove = kWhite;
  d.SetFen(start);
  if (d.UnplayableReason() != nullptr) return 0;
  d.GetHash();
  for (;;) {
    Compare(d);
    static Move list[kMaxMoves];
    const int n = GenerateLegalMoves(d, list);
    if (n == 0 || pos >= size) {
      FUZZ_EXPECT(Perft(d, 2) == PerftFull(d, 2), d);
      break;
    }
    d.DoMove(list[data[pos++] % n]);
    CheckPlayableInvariants(d);
  }
  return 0;
}
