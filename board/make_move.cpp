// Make and unmake, the position key and the attack test.
#include "board/bitboard.h"
#include "board/invariants.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "eval/pst.h"

namespace {

// The piece updates. Make and unmake keep the key and the PST sum in the two accumulators
// and store them once at the end; PackedScore sums wrap as 32-bit two's complement words.
struct RunningTotals {
  u64 hash;
  u32 pst;
  u64 pawnKey;
};

// The key of a piece for the pawn key: its own for a pawn, none for the other types.
inline u64 PawnKeyPart(int pieceType, u64 key) { return key & (0 - u64(pieceType == kPawn)); }

inline void Put(Position& pos, RunningTotals& totals, int pieceType, int color, int sq) {
  const int pieceCode = pieceType | color << 3;
  const u64 bits = kSquareBit[sq];
  pos.bitboards[pieceType][color] |= bits;
  pos.occupied[color] |= bits;
  totals.hash ^= kZobristKeys[ZobristIndex(sq, pieceType, color)];
  totals.pawnKey ^= PawnKeyPart(pieceType, kZobristKeys[ZobristIndex(sq, pieceType, color)]);
  pos.pieceCount[pieceCode]++;
  pos.mailbox[sq] = pieceCode;
  totals.pst += u32(pstTable[pieceCode][sq]);
}

inline void Remove(Position& pos, RunningTotals& totals, int pieceType, int color, int sq) {
  const int pieceCode = pieceType | color << 3;
  const u64 bits = kNotSquareBit[sq];
  pos.bitboards[pieceType][color] &= bits;
  pos.occupied[color] &= bits;
  totals.hash ^= kZobristKeys[ZobristIndex(sq, pieceType, color)];
  totals.pawnKey ^= PawnKeyPart(pieceType, kZobristKeys[ZobristIndex(sq, pieceType, color)]);
  pos.pieceCount[pieceCode]--;
  pos.mailbox[sq] = 0;
  totals.pst -= u32(pstTable[pieceCode][sq]);
}

// A piece that keeps its type moves from an occupied square to an empty one: the same
// totals as a removal from `from` and a placement on `to` (the count goes down and back up).
inline void MovePiece(Position& pos, RunningTotals& totals, int pieceType, int color, int from,
                      int to) {
  const int pieceCode = pieceType | color << 3;
  const u64 bits = kSquareBit[from] | kSquareBit[to];
  pos.bitboards[pieceType][color] ^= bits;
  pos.occupied[color] ^= bits;
  const u64 keys = kZobristKeys[ZobristIndex(from, pieceType, color)] ^
                   kZobristKeys[ZobristIndex(to, pieceType, color)];
  totals.hash ^= keys;
  totals.pawnKey ^= PawnKeyPart(pieceType, keys);
  pos.mailbox[from] = 0;
  pos.mailbox[to] = pieceCode;
  totals.pst += u32(pstTable[pieceCode][to]) - u32(pstTable[pieceCode][from]);
}

// A castling written as the king taking its own rook (or, for a controller without Chess960,
// the king's two-file step with a rook off its corner): the king goes to the g- or c-file and
// the rook beside it, whichever of them moves. Taken back (undo), both return to their start
// squares.
inline void Castle(Position& pos, RunningTotals& totals, int us, int from, int to, bool undo) {
  const int side = to > from ? kKingSide : kQueenSide;
  const int rook = pos.castlingRook[RightIndex(us, side)], home = from & 56;
  const int kingTo = home + (side == kKingSide ? 6 : 2);
  const int rookTo = home + (side == kKingSide ? 5 : 3);
  Remove(pos, totals, kKing, us, undo ? kingTo : from);
  Remove(pos, totals, kRook, us, undo ? rookTo : rook);
  Put(pos, totals, kKing, us, undo ? from : kingTo);
  Put(pos, totals, kRook, us, undo ? rook : rookTo);
  pos.kingSquare[us] = undo ? from : kingTo;
}

}  // namespace

void Position::PutPiece(int pieceCode, int sq) {
  RunningTotals totals = {hash, u32(pstScore), pawnKey};
  Put(*this, totals, pieceCode & 7, pieceCode >> 3, sq);
  hash = totals.hash;
  pstScore = int32_t(totals.pst);
  pawnKey = totals.pawnKey;
}

void Position::RemovePiece(int pieceCode, int sq) {
  RunningTotals totals = {hash, u32(pstScore), pawnKey};
  Remove(*this, totals, pieceCode & 7, pieceCode >> 3, sq);
  hash = totals.hash;
  pstScore = int32_t(totals.pst);
  pawnKey = totals.pawnKey;
}

int Position::DoMove(const Move& move) {
  CHECK_INVARIANT(sideToMove == kWhite || sideToMove == kBlack, "DoMove");
  const int us = sideToMove, them = 1 - us;
  const u32 word = move.word;
  const int from = int(word & 63), to = int((word >> 6) & 63);
  const int promotion = int((word >> 12) & 7);
  const int captured = int((word >> 16) & 7);
  const int piece = int((word >> 20) & 7);
  CHECK_INVARIANT(piece != kNoPiece, "DoMove");
  CHECK_INVARIANT(captured != kKing, "DoMove");
  CHECK_INVARIANT(PieceTypeOn(kingSquare[kWhite]) == kKing, "DoMove");
  CHECK_INVARIANT(PieceTypeOn(kingSquare[kBlack]) == kKing, "DoMove");
  CHECK_INVARIANT(epSquare < 64, "DoMove");

  RunningTotals totals = {
      hash ^ kZobristKeys[kZobristSide + kWhite] ^ kZobristKeys[kZobristSide + kBlack],
      u32(pstScore), pawnKey};
  epSquare = 0;
  rule50 = (captured != 0 || piece == kPawn) ? 0 : rule50 + 1;
  if (captured != 0) {
    if (word & kEnPassantFlag) {
      Remove(*this, totals, kPawn, them, us == kWhite ? to - 8 : to + 8);
    } else {
      Remove(*this, totals, captured, them, to);
      castling |= castlingLoss[to];
    }
  } else if (word & kEnPassantFlag) {  // on a king move without capture: a castling
    Castle(*this, totals, us, from, to, false);
    castling |= us == kWhite ? kWhiteCastlingBits : kBlackCastlingBits;
    hash = totals.hash;
    pstScore = int32_t(totals.pst);
    sideToMove = them;
    CHECK_INVARIANT(piece == kKing, "DoMove");
    return 1;
  }
  if (promotion != 0) {
    Remove(*this, totals, piece, us, from);
    Put(*this, totals, promotion, us, to);
  } else {
    MovePiece(*this, totals, piece, us, from, to);
  }

  if (piece == kPawn) {
    if (to - from == 16) epSquare = from + 8;
    if (from - to == 16) epSquare = from - 8;
  } else if (piece == kKing) {
    kingSquare[us] = to;
    castling |= us == kWhite ? kWhiteCastlingBits : kBlackCastlingBits;
    if (captured == 0) {
      if (from == 4 && to == 6)
        MovePiece(*this, totals, kRook, us, 7, 5);
      else if (from == 60 && to == 62)
        MovePiece(*this, totals, kRook, us, 63, 61);
      else if (from == 4 && to == 2)
        MovePiece(*this, totals, kRook, us, 0, 3);
      else if (from == 60 && to == 58)
        MovePiece(*this, totals, kRook, us, 56, 59);
    }
  } else if (piece == kRook) {
    castling |= castlingLoss[from];
  }
  hash = totals.hash;
  pstScore = int32_t(totals.pst);
  pawnKey = totals.pawnKey;
  sideToMove = them;

  CHECK_INVARIANT(PieceTypeOn(to) != kNoPiece, "DoMove");
  CHECK_INVARIANT(PieceTypeOn(from) == kNoPiece, "DoMove");
  CHECK_INVARIANT(epSquare < 64, "DoMove");
  CHECK_INVARIANT(PieceTypeOn(kingSquare[kWhite]) == kKing, "DoMove");
  CHECK_INVARIANT(PieceTypeOn(kingSquare[kBlack]) == kKing, "DoMove");
  return 1;
}

void Position::UndoMove(const Move& move) {
  CHECK_INVARIANT(epSquare < 64, "UndoMove");
  CHECK_INVARIANT(move.fields.captured != kKing, "UndoMove");
  const int them = sideToMove, us = 1 - them;
  const u32 word = move.word;
  const int from = int(word & 63), to = int((word >> 6) & 63);
  const int promotion = int((word >> 12) & 7);
  const int captured = int((word >> 16) & 7);
  const int piece = int((word >> 20) & 7);

  RunningTotals totals = {
      hash ^ kZobristKeys[kZobristSide + kWhite] ^ kZobristKeys[kZobristSide + kBlack],
      u32(pstScore), pawnKey};
  if (captured == 0 && (word & kEnPassantFlag)) {  // a castling (see DoMove)
    Castle(*this, totals, us, from, to, true);
    sideToMove = us;
    hash = totals.hash;
    pstScore = int32_t(totals.pst);
    return;
  }
  if (promotion != 0) {
    Remove(*this, totals, promotion, us, to);
    Put(*this, totals, piece, us, from);
  } else {
    MovePiece(*this, totals, piece, us, to, from);
  }
  if (captured != 0) {
    if (word & kEnPassantFlag)
      Put(*this, totals, kPawn, them, us == kWhite ? to - 8 : to + 8);
    else
      Put(*this, totals, captured, them, to);
  } else if (piece == kKing) {
    if (from == 4 && to == 6)
      MovePiece(*this, totals, kRook, us, 5, 7);
    else if (from == 60 && to == 62)
      MovePiece(*this, totals, kRook, us, 61, 63);
    else if (from == 4 && to == 2)
      MovePiece(*this, totals, kRook, us, 3, 0);
    else if (from == 60 && to == 58)
      MovePiece(*this, totals, kRook, us, 59, 56);
  }
  sideToMove = us;
  hash = totals.hash;
  pstScore = int32_t(totals.pst);
  pawnKey = totals.pawnKey;
  if (piece == kKing) kingSquare[us] = from;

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
  u64 key = hash ^ kZobristKeys[kZobristEnPassant + epSquare] ^
            (occupied[kWhite] | occupied[kBlack]) ^
            kZobristKeys[kZobristCastling + kCanonicalCastling.v[castling & kAllCastlingBits]];
  // A right whose rook starts off its corner (Chess960) adds its rook's file.
  if (castlingFilesKeyed) {
    for (int r = 0; r < kRights; ++r)
      if (!(castling & kRightBits[r]) && castlingRook[r] != kCornerOfRight[r])
        key ^= kZobristKeys[kZobristCastlingFile + r * 8 + (castlingRook[r] & 7)];
  }
  return key;
}

bool Position::IsAttacked(int sq, int color) const {
  const int them = 1 - color;
  const u64 occ = occupied[kWhite] | occupied[kBlack];
  const u64 rooks = bitboards[kRook][them] | bitboards[kQueen][them];
  if (rooks & pseudoAttacks[kRook][sq]) {
    if (rooks & (RankAttacks(occ, sq) | FileAttacks(occ, sq))) return true;
  }
  const u64 bishops = bitboards[kBishop][them] | bitboards[kQueen][them];
  if (bishops & pseudoAttacks[kBishop][sq]) {
    if (bishops & (DiagonalAttacks(occ, sq) | AntiDiagonalAttacks(occ, sq))) return true;
  }
  if (color == kBlack) {
    if (bitboards[kPawn][kWhite] & pseudoAttacks[1][sq]) return true;
  } else {
    if (bitboards[kPawn][kBlack] & pseudoAttacks[7][sq]) return true;
  }
  if (bitboards[kKnight][them] & pseudoAttacks[kKnight][sq]) return true;
  return (bitboards[kKing][them] & pseudoAttacks[kKing][sq]) != 0;
}

bool Position::InCheck() const { return IsAttacked(kingSquare[sideToMove], sideToMove); }

bool Position::IsLegal(const Move& move) {
  const int us = sideToMove;
  const UndoState state = SavedState();
  DoMove(move);
  const bool kingAttacked = IsAttacked(kingSquare[us], us);
  UndoMove(move);
  RestoreState(state);
  return !kingAttacked;
}
