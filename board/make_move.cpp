// Make and unmake, the position key and the attack test.
#include "board/bitboard.h"
#include "board/invariants.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "eval/pst.h"

namespace {

// Castling bit of the rook that starts on a corner: a rook leaving it or a capture on it
// takes that right away.
constexpr int CornerCastlingBit(int sq) {
  return sq == 0 ? kRookA1Moved : sq == 7 ? kRookH1Moved : sq == 56 ? kRookA8Moved
         : sq == 63 ? kRookH8Moved : 0;
}

// The piece updates. Make and unmake keep the key and the PST sum in the two accumulators
// and store them once at the end; PackedScore sums wrap as 32-bit two's complement words.
struct RunningTotals {
  u64 hash;
  u32 pst;
};

inline void Put(Position& d, RunningTotals& r, int pieceType, int color, int sq) {
  const int pieceCode = pieceType | color << 3;
  const u64 b = kSquareBit[sq];
  d.bitboards[pieceType][color] |= b;
  d.occupied[color] |= b;
  r.hash ^= kZobristKeys[ZobristIndex(sq, pieceType, color)];
  d.pieceCount[pieceCode]++;
  d.mailbox[sq] = pieceCode;
  r.pst += u32(pstTable[pieceCode][sq]);
}

inline void Remove(Position& d, RunningTotals& r, int pieceType, int color, int sq) {
  const int pieceCode = pieceType | color << 3;
  const u64 b = kNotSquareBit[sq];
  d.bitboards[pieceType][color] &= b;
  d.occupied[color] &= b;
  r.hash ^= kZobristKeys[ZobristIndex(sq, pieceType, color)];
  d.pieceCount[pieceCode]--;
  d.mailbox[sq] = 0;
  r.pst -= u32(pstTable[pieceCode][sq]);
}

// A piece that keeps its type moves from an occupied square f to an empty square t: the
// same totals as a removal from f and a placement on t (the count goes down and back up).
inline void MovePiece(Position& d, RunningTotals& r, int pieceType, int color, int f, int t) {
  const int pieceCode = pieceType | color << 3;
  const u64 b = kSquareBit[f] | kSquareBit[t];
  d.bitboards[pieceType][color] ^= b;
  d.occupied[color] ^= b;
  r.hash ^= kZobristKeys[ZobristIndex(f, pieceType, color)] ^ kZobristKeys[ZobristIndex(t, pieceType, color)];
  d.mailbox[f] = 0;
  d.mailbox[t] = pieceCode;
  r.pst += u32(pstTable[pieceCode][t]) - u32(pstTable[pieceCode][f]);
}

}  // namespace

void Position::PutPiece(int pieceCode, int sq) {
  RunningTotals r = {hash, u32(pstScore)};
  Put(*this, r, pieceCode & 7, pieceCode >> 3, sq);
  hash = r.hash;
  pstScore = int32_t(r.pst);
}

void Position::RemovePiece(int pieceCode, int sq) {
  RunningTotals r = {hash, u32(pstScore)};
  Remove(*this, r, pieceCode & 7, pieceCode >> 3, sq);
  hash = r.hash;
  pstScore = int32_t(r.pst);
}

int Position::DoMove(const Move& j) {
  CHECK_INVARIANT(sideToMove == kWhite || sideToMove == kBlack, "DoMove");
  const int c = sideToMove, o = 1 - c;
  const u32 w = j.word;
  const int f = int(w & 63), t = int((w >> 6) & 63);
  const int promotion = int((w >> 12) & 7);
  const int captured = int((w >> 16) & 7);
  const int piece = int((w >> 20) & 7);
  CHECK_INVARIANT(piece != kNoPiece, "DoMove");
  CHECK_INVARIANT(captured != kKing, "DoMove");
  CHECK_INVARIANT(PieceTypeOn(kingSquare[kWhite]) == kKing, "DoMove");
  CHECK_INVARIANT(PieceTypeOn(kingSquare[kBlack]) == kKing, "DoMove");
  CHECK_INVARIANT(epSquare < 64, "DoMove");

  RunningTotals r = {hash ^ kZobristKeys[kZobristSide + kWhite] ^ kZobristKeys[kZobristSide + kBlack], u32(pstScore)};
  epSquare = 0;
  rule50 = (captured != 0 || piece == kPawn) ? 0 : rule50 + 1;
  if (captured != 0) {
    if (w & (1u << 15)) {
      Remove(*this, r, kPawn, o, c == kWhite ? t - 8 : t + 8);
    } else {
      Remove(*this, r, captured, o, t);
      castling |= CornerCastlingBit(t);
    }
  }
  if (promotion != 0) {
    Remove(*this, r, piece, c, f);
    Put(*this, r, promotion, c, t);
  } else {
    MovePiece(*this, r, piece, c, f, t);
  }

  if (piece == kPawn) {
    if (t - f == 16) epSquare = f + 8;
    if (f - t == 16) epSquare = f - 8;
  } else if (piece == kKing) {
    kingSquare[c] = t;
    castling |= c == kWhite ? kWhiteCastlingBits : kBlackCastlingBits;
    if (captured == 0) {
      if (f == 4 && t == 6) MovePiece(*this, r, kRook, c, 7, 5);
      else if (f == 60 && t == 62) MovePiece(*this, r, kRook, c, 63, 61);
      else if (f == 4 && t == 2) MovePiece(*this, r, kRook, c, 0, 3);
      else if (f == 60 && t == 58) MovePiece(*this, r, kRook, c, 56, 59);
    }
  } else if (piece == kRook) {
    castling |= CornerCastlingBit(f);
  }
  hash = r.hash;
  pstScore = int32_t(r.pst);
  sideToMove = o;

  CHECK_INVARIANT(PieceTypeOn(t) != kNoPiece, "DoMove");
  CHECK_INVARIANT(PieceTypeOn(f) == kNoPiece, "DoMove");
  CHECK_INVARIANT(epSquare < 64, "DoMove");
  CHECK_INVARIANT(PieceTypeOn(kingSquare[kWhite]) == kKing, "DoMove");
  CHECK_INVARIANT(PieceTypeOn(kingSquare[kBlack]) == kKing, "DoMove");
  return 1;
}

void Position::UndoMove(const Move& j) {
  CHECK_INVARIANT(epSquare < 64, "UndoMove");
  CHECK_INVARIANT(j.fields.captured != kKing, "UndoMove");
  const int o = sideToMove, c = 1 - o;
  const u32 w = j.word;
  const int f = int(w & 63), t = int((w >> 6) & 63);
  const int promotion = int((w >> 12) & 7);
  const int captured = int((w >> 16) & 7);
  const int piece = int((w >> 20) & 7);

  RunningTotals r = {hash ^ kZobristKeys[kZobristSide + kWhite] ^ kZobristKeys[kZobristSide + kBlack], u32(pstScore)};
  if (promotion != 0) {
    Remove(*this, r, promotion, c, t);
    Put(*this, r, piece, c, f);
  } else {
    MovePiece(*this, r, piece, c, t, f);
  }
  if (captured != 0) {
    if (w & (1u << 15))
      Put(*this, r, kPawn, o, c == kWhite ? t - 8 : t + 8);
    else
      Put(*this, r, captured, o, t);
  } else if (piece == kKing) {
    if (f == 4 && t == 6) MovePiece(*this, r, kRook, c, 5, 7);
    else if (f == 60 && t == 62) MovePiece(*this, r, kRook, c, 61, 63);
    else if (f == 4 && t == 2) MovePiece(*this, r, kRook, c, 3, 0);
    else if (f == 60 && t == 58) MovePiece(*this, r, kRook, c, 59, 56);
  }
  sideToMove = c;
  hash = r.hash;
  pstScore = int32_t(r.pst);
  if (piece == kKing) kingSquare[c] = f;

  CHECK_INVARIANT(PieceTypeOn(kingSquare[kWhite]) == kKing, "UndoMove");
  CHECK_INVARIANT(PieceTypeOn(kingSquare[kBlack]) == kKing, "UndoMove");
  CHECK_INVARIANT(epSquare < 64, "UndoMove");
}

void Position::UndoMove(int m) {
  CHECK_INVARIANT(epSquare < 64, "UndoMove");
  UndoMove(Move(u32(m)));
}

void Position::SwitchSide() {
  hash ^= kZobristKeys[kZobristSide + kWhite] ^ kZobristKeys[kZobristSide + kBlack];
  sideToMove = 1 - sideToMove;
}

namespace {

// The castling bits reduced to the rights they leave: a side whose king or both rooks have
// moved keeps no right, however many of its bits are set. The key is built on this form, so
// the same position has the same key whether its bits come from moves or from a FEN text.
constexpr int kCastlingRights[4] = {kWhiteKingSideBits, kWhiteQueenSideBits, kBlackKingSideBits,
                                    kBlackQueenSideBits};
constexpr int CanonicalCastling(int bits) {
  int canonical = kAllCastlingBits;
  for (const int right : kCastlingRights)
    if (!(bits & right)) canonical &= ~right;
  return canonical;
}

struct CanonicalCastlingTable {
  u8 v[kAllCastlingBits + 1];
  constexpr CanonicalCastlingTable() : v() {
    for (int bits = 0; bits <= kAllCastlingBits; ++bits) v[bits] = u8(CanonicalCastling(bits));
  }
};
constexpr CanonicalCastlingTable kCanonicalCastling;

}  // namespace

u64 Position::GetHash() {
  CHECK_INVARIANT(epSquare < 64, "GetHash");
  if (hash == 0) {
    u64 h = kZobristKeys[kZobristSide + sideToMove];
    for (int sq = 0; sq < 64; ++sq)
      if (mailbox[sq]) h ^= kZobristKeys[ZobristIndex(sq, mailbox[sq] & 7, mailbox[sq] >> 3)];
    hash = h;
  }
  if (castling < 0) castling = 0;
  return hash ^ kZobristKeys[kZobristEnPassant + epSquare] ^ (occupied[kWhite] | occupied[kBlack]) ^
         kZobristKeys[kZobristCastling + kCanonicalCastling.v[castling & kAllCastlingBits]];
}

bool Position::IsAttacked(int sq, int color) const {
  const int e = 1 - color;
  const u64 occ = occupied[kWhite] | occupied[kBlack];
  const u64 rooks = bitboards[kRook][e] | bitboards[kQueen][e];
  if (rooks & pseudoAttacks[kRook][sq]) {
    if (rooks & (RankAttacks(occ, sq) | FileAttacks(occ, sq))) return true;
  }
  const u64 bishops = bitboards[kBishop][e] | bitboards[kQueen][e];
  if (bishops & pseudoAttacks[kBishop][sq]) {
    if (bishops & (DiagonalAttacks(occ, sq) | AntiDiagonalAttacks(occ, sq))) return true;
  }
  if (color == kBlack) {
    if (bitboards[kPawn][kWhite] & pseudoAttacks[1][sq]) return true;
  } else {
    if (bitboards[kPawn][kBlack] & pseudoAttacks[7][sq]) return true;
  }
  if (bitboards[kKnight][e] & pseudoAttacks[kKnight][sq]) return true;
  return (bitboards[kKing][e] & pseudoAttacks[kKing][sq]) != 0;
}

bool Position::InCheck() const { return IsAttacked(kingSquare[sideToMove], sideToMove); }

bool Position::IsLegal(const Move& j) {
  const int us = sideToMove;
  const UndoState state = SavedState();
  DoMove(j);
  const bool kingAttacked = IsAttacked(kingSquare[us], us);
  UndoMove(j);
  RestoreState(state);
  return !kingAttacked;
}
