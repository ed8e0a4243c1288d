// Fuzz target: move text. Each text is tried three ways on the current game position:
// PlayCoordinateMove and PlaySanMove on copies of the board, and Game::PlayMoveText on the
// game board, whose game goes on with the moves it accepts.
//
// Input: the first byte picks a start position from the table below; when it is '!' (or '?',
// which sets the board's Chess960 mode) the first line is FEN text instead (used only when the
// playability query accepts it). A first byte from 0x80 on also sets Chess960 mode. The rest of the
// input is move texts, one per line.
#include <cstdint>
#include <cstring>

#include "board/game.h"
#include "board/move_text.h"
#include "board/position.h"
#include "eval/start_up.h"
#include "tests/fuzz/fuzz_checks.h"

namespace {

const char* const kStartPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
    "4k3/1P4P1/8/8/8/8/1p4p1/4K3 w - -",
    "4k3/8/8/8/8/8/8/1N1K1N2 w - -",
    "7k/8/8/8/8/8/8/R3K2R w KQ -",
    // Chess960: king beside its rook, a rook that stays, kings and rooks off the standard files.
    "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1",
    "rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w KQkq -",
    "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf -",
    "2rk1r2/8/8/8/8/8/8/2RK1R2 b cf -",
    "3rkr2/8/8/8/8/8/8/3RKR2 w DFdf -",
    "7k/8/8/8/8/8/8/qRK5 w B -",
};
enum { kNumStartPositions = sizeof kStartPositions / sizeof kStartPositions[0], kTextSize = 256 };

bool IsCastlingAlias(const char* t) {
  static const char* const kAliases[] = {"0-0", "O-O", "00", "OO", "0-0-0", "O-O-O", "000", "OOO"};
  for (const char* a : kAliases)
    if (strcmp(t, a) == 0) return true;
  return false;
}

// Scratch boards that live as long as the process.
Position& Copy(int i) {
  static Position* d[2] = {new Position, new Position};
  return *d[i];
}

// The target's game, set up afresh for every input (built once: its boards are large).
Game& TheGame() {
  static Game* game = new Game;
  return *game;
}

void CheckAfterMove(Position& d, int movingSide) {
  using namespace fuzzcheck;
  CheckPlayableInvariants(d);
  FUZZ_EXPECT(!d.IsAttacked(d.kingSquare[movingSide], movingSide), d);
  FUZZ_EXPECT(d.moveCount >= 0 && d.moveCount < kMaxMoves && d.moves[d.moveCount] == 0, d);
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
  Game& played = TheGame();
  Position& game = played.position;
  size_t pos = 1;
  const char* start = kStartPositions[data[0] % kNumStartPositions];
  char fen[kTextSize];
  if (data[0] == '!' || data[0] == '?') {
    size_t end = pos;
    while (end < size && data[end] != '\n') ++end;
    CopyText(fen, sizeof fen, data + pos, end - pos);
    pos = end + 1;
    Position& trial = Copy(0);
    trial.sideToMove = kWhite;
    trial.SetFen(fen);
    if (trial.UnplayableReason() != nullptr) return 0;
    start = fen;
  }
  // The full set-up of the game board, as the position command does it. The set-up leaves an
  // unplayable position without a move list; PlayMoveText makes one before each move, and the
  // copies below must start from the same list.
  game.chess960 = data[0] == '?' || data[0] >= 0x80;
  played.SetUp(start);
  game.GenerateLegal();

  while (pos < size) {
    size_t end = pos;
    while (end < size && data[end] != '\n') ++end;
    char text[kTextSize];
    CopyText(text, sizeof text, data + pos, end - pos);
    pos = end + 1;
    const int movingSide = game.sideToMove;

    Position& coord = Copy(0);
    coord = game;
    const int rc = coord.PlayCoordinateMove(text);
    FUZZ_EXPECT(rc == 0 || rc == -1, coord);
    if (rc == 0) CheckAfterMove(coord, movingSide);

    Position& alg = Copy(1);
    alg = game;
    const int ra = alg.PlaySanMove(text);
    FUZZ_EXPECT(ra >= 0 && ra <= alg.moveCount, alg);
    if (ra > 0) {
      alg.GetHash();
      alg.DoMove(alg.moves[ra - 1]);
      alg.GenerateLegal();
      CheckAfterMove(alg, movingSide);
    }

    const int previousCount = played.keys.count;
    const int rt = played.PlayMoveText(text);
    FUZZ_EXPECT(rt == 0 || rt == -1, game);
    FUZZ_EXPECT(played.keys.count >= 0 && played.keys.count < kMaxGameKeys, game);
    // One key per move played; a refused text adds none.
    FUZZ_EXPECT(rt == -1
                    ? played.keys.count == previousCount
                    : played.keys.count == previousCount + 1 || previousCount == kMaxGameKeys - 1,
                game);
    FUZZ_EXPECT(played.keys.keys[played.keys.count] == game.GetHash(), game);
    if (rt == 0) CheckAfterMove(game, movingSide);
    // Without a castling alias the game move is the coordinate move.
    if (!IsCastlingAlias(text)) {
      FUZZ_EXPECT(rt == rc, game);
      if (rt == 0) {
        // GetFen answers in one shared buffer: keep the first text before the second.
        char written[250];
        strcpy(written, game.GetFen());
        FUZZ_EXPECT(strcmp(written, coord.GetFen()) == 0, game);
      }
    }
  }
  return 0;
}
