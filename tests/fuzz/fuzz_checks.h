// Checks shared by the fuzz targets: the position record's invariants recomputed from scratch,
// a move's undo record replayed on the board before it, and a snapshot of the board fields that
// make and unmake must restore. A broken check prints
// what broke and aborts, which libFuzzer reports as a crash with the input that caused it.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/bitboard.h"
#include "board/position.h"
#include "eval/pst.h"

namespace fuzzcheck {

[[noreturn]] inline void Fail(const char* what, const Position& d) {
  // GetFen writes only into its own buffer, so a copy keeps the board untouched.
  Position copy = d;
  fprintf(stderr, "fuzz check failed: %s\nposition: %s\n", what, copy.GetFen());
  abort();
}

#define FUZZ_EXPECT(cond, d)                  \
  do {                                        \
    if (!(cond)) ::fuzzcheck::Fail(#cond, d); \
  } while (0)

// Every invariant of the record that a set-up, a move or an unmove must keep, kings excepted
// (a refused position may lack them).
inline void CheckInvariants(const Position& d) {
  u64 bySquare[2] = {0, 0};
  int pieceCount[16] = {0};
  for (int sq = 0; sq < 64; ++sq) {
    const int pieceCode = d.mailbox[sq];
    const u64 bit = u64(1) << sq;
    if (pieceCode == 0) {
      FUZZ_EXPECT(((d.occupied[0] | d.occupied[1]) & bit) == 0, d);
      continue;
    }
    const int pieceType = pieceCode & 7, color = pieceCode >> 3;
    FUZZ_EXPECT(pieceType >= kPawn && pieceType <= kKing && color <= 1, d);
    for (int t = 0; t < 8; ++t)
      for (int c = 0; c < 2; ++c)
        FUZZ_EXPECT(((d.bitboards[t][c] & bit) != 0) == (t == pieceType && c == color), d);
    bySquare[color] |= bit;
    pieceCount[pieceCode]++;
  }
  for (int c = 0; c < 2; ++c) {
    FUZZ_EXPECT(d.occupied[c] == bySquare[c], d);
    FUZZ_EXPECT(d.bitboards[0][c] == 0 && d.bitboards[7][c] == 0, d);
  }
  for (int code = 0; code < 16; ++code) FUZZ_EXPECT(d.pieceCount[code] == pieceCount[code], d);
  FUZZ_EXPECT(d.epSquare >= 0 && d.epSquare < 64, d);
  FUZZ_EXPECT(d.castling >= 0 && d.castling <= 0x3f, d);
  FUZZ_EXPECT(d.sideToMove == kWhite || d.sideToMove == kBlack, d);
  // A right still held has its king and its rook on their start squares, on the home rank.
  for (int r = 0; r < kRights; ++r) {
    if (d.castling & kRightBits[r]) continue;
    const int color = r / 2, rook = d.castlingRook[r], king = d.castlingKingSquare[color];
    FUZZ_EXPECT(d.mailbox[rook] == (kRook | color << 3) && d.mailbox[king] == (kKing | color << 3),
                d);
    FUZZ_EXPECT((rook >> 3) == (color == kWhite ? 0 : 7) && (king >> 3) == (rook >> 3), d);
    FUZZ_EXPECT(r % 2 == kKingSide ? rook > king : rook < king, d);
  }
}

// The invariants of a playable position: the above plus one king per side where kingSquare says.
inline void CheckPlayableInvariants(const Position& d) {
  CheckInvariants(d);
  FUZZ_EXPECT(d.mailbox[d.kingSquare[kWhite]] == kKing, d);
  FUZZ_EXPECT(d.mailbox[d.kingSquare[kBlack]] == (kKing | kBlack << 3), d);
  FUZZ_EXPECT(d.pieceCount[kKing] == 1 && d.pieceCount[kKing | kBlack << 3] == 1, d);
}

// The changes of a move's undo record, replayed on the mailbox before the move (removals first),
// give the mailbox after it, and the piece-square sum follows them.
inline void CheckUndoRecord(const int32_t (&mailboxBefore)[64], PackedScore pstBefore,
                            const UndoRecord& undo, const Position& after) {
  FUZZ_EXPECT(undo.removedCount >= 1 && undo.removedCount <= kMaxChanges, after);
  FUZZ_EXPECT(undo.addedCount >= 1 && undo.addedCount <= kMaxChanges, after);
  int32_t cells[64];
  memcpy(cells, mailboxBefore, sizeof cells);
  for (int i = 0; i < undo.removedCount; ++i) {
    const PieceChange c = undo.removed[i];
    FUZZ_EXPECT(c.square < 64 && cells[c.square] == c.pieceCode, after);
    cells[c.square] = 0;
  }
  for (int i = 0; i < undo.addedCount; ++i) {
    const PieceChange c = undo.added[i];
    FUZZ_EXPECT(c.square < 64 && cells[c.square] == 0, after);
    cells[c.square] = c.pieceCode;
  }
  FUZZ_EXPECT(!memcmp(cells, after.mailbox, sizeof cells), after);
  FUZZ_EXPECT(PackedAdd(pstBefore, PieceSquareDelta(undo)) == PieceSquareSum(after), after);
}

// The fields that DoMove followed by UndoMove must give back exactly.
struct Snapshot {
  u64 hash, pawnKey;
  int32_t sideToMove;
  u64 occupied[2];
  u64 bitboards[8][2];
  int32_t kingSquare[2];
  int32_t mailbox[64];
  int32_t castling, epSquare, rule50;
  int32_t pieceCount[16];

  explicit Snapshot(const Position& d)
      : hash(d.hash),
        pawnKey(d.pawnKey),
        sideToMove(d.sideToMove),
        castling(d.castling),
        epSquare(d.epSquare),
        rule50(d.rule50) {
    memcpy(occupied, d.occupied, sizeof occupied);
    memcpy(bitboards, d.bitboards, sizeof bitboards);
    memcpy(kingSquare, d.kingSquare, sizeof kingSquare);
    memcpy(mailbox, d.mailbox, sizeof mailbox);
    memcpy(pieceCount, d.pieceCount, sizeof pieceCount);
  }
  bool operator==(const Snapshot& o) const {
    return hash == o.hash && pawnKey == o.pawnKey && sideToMove == o.sideToMove &&
           castling == o.castling && epSquare == o.epSquare && rule50 == o.rule50 &&
           !memcmp(occupied, o.occupied, sizeof occupied) &&
           !memcmp(bitboards, o.bitboards, sizeof bitboards) &&
           !memcmp(kingSquare, o.kingSquare, sizeof kingSquare) &&
           !memcmp(mailbox, o.mailbox, sizeof mailbox) &&
           !memcmp(pieceCount, o.pieceCount, sizeof pieceCount);
  }
};

// The incremental key of `d` equals the key of the same position read back from its FEN text.
inline void CheckKeyMatchesFen(Position& d, Position& aux) {
  const u64 key = d.GetHash();
  aux.sideToMove = kWhite;
  aux.SetFen(d.GetFen());
  FUZZ_EXPECT(aux.GetHash() == key, d);
}

// A copy of at most n - 1 bytes of the fuzzer's data, zero-terminated (the data may hold zeros).
inline void CopyText(char* dest, size_t n, const uint8_t* data, size_t size) {
  const size_t k = size < n - 1 ? size : n - 1;
  memcpy(dest, data, k);
  dest[k] = 0;
}

}  // namespace fuzzcheck
