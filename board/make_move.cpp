// Make and unmake, the position key and the attack test.
#include "board/attacks.h"
#include "board/bitboard.h"
#include "board/invariants.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/zobrist.h"

namespace {

// The keys a move changes. DoMove keeps them in locals and stores them once at the end.
struct MoveKeys {
  u64 hash;
  u64 pawnKey;
};

// The key of a piece for the pawn key: its own for a pawn, none for the other types.
inline u64 PawnKeyPart(int pieceType, u64 key) { return key & (0 - u64(pieceType == kPawn)); }

inline void Put(Position& pos, MoveKeys& keys, int pieceType, int color, int sq) {
  const int pieceCode = pieceType | color << 3;
  const u64 bits = kSquareBit[sq];
  pos.bitboards[pieceType][color] |= bits;
  pos.occupied[color] |= bits;
  keys.hash ^= kZobristKeys[ZobristIndex(sq, pieceType, color)];
  keys.pawnKey ^= PawnKeyPart(pieceType, kZobristKeys[ZobristIndex(sq, pieceType, color)]);
  pos.pieceCount[pieceCode]++;
  pos.mailbox[sq] = pieceCode;
}

inline void Remove(Position& pos, MoveKeys& keys, int pieceType, int color, int sq) {
  const int pieceCode = pieceType | color << 3;
  const u64 bits = kNotSquareBit[sq];
  pos.bitboards[pieceType][color] &= bits;
  pos.occupied[color] &= bits;
  keys.hash ^= kZobristKeys[ZobristIndex(sq, pieceType, color)];
  keys.pawnKey ^= PawnKeyPart(pieceType, kZobristKeys[ZobristIndex(sq, pieceType, color)]);
  pos.pieceCount[pieceCode]--;
  pos.mailbox[sq] = 0;
}

// A piece that keeps its type moves from an occupied square to an empty one: the same
// changes as a removal from `from` and a placement on `to` (the count goes down and back up).
inline void MovePiece(Position& pos, MoveKeys& keys, int pieceType, int color, int from, int to) {
  const int pieceCode = pieceType | color << 3;
  const u64 bits = kSquareBit[from] | kSquareBit[to];
  pos.bitboards[pieceType][color] ^= bits;
  pos.occupied[color] ^= bits;
  const u64 changedKeys = kZobristKeys[ZobristIndex(from, pieceType, color)] ^
                          kZobristKeys[ZobristIndex(to, pieceType, color)];
  keys.hash ^= changedKeys;
  keys.pawnKey ^= PawnKeyPart(pieceType, changedKeys);
  pos.mailbox[from] = 0;
  pos.mailbox[to] = pieceCode;
}

inline PieceChange Change(int pieceCode, int sq) { return PieceChange{u8(pieceCode), u8(sq)}; }

// Unmake's piece updates: the keys come back from the record.
inline void Lift(Position& pos, PieceChange change) {
  const int pieceType = change.pieceCode & 7, color = change.pieceCode >> 3;
  pos.bitboards[pieceType][color] &= kNotSquareBit[change.square];
  pos.occupied[color] &= kNotSquareBit[change.square];
  pos.pieceCount[change.pieceCode]--;
  pos.mailbox[change.square] = 0;
}

inline void Drop(Position& pos, PieceChange change) {
  const int pieceType = change.pieceCode & 7, color = change.pieceCode >> 3;
  pos.bitboards[pieceType][color] |= kSquareBit[change.square];
  pos.occupied[color] |= kSquareBit[change.square];
  pos.pieceCount[change.pieceCode]++;
  pos.mailbox[change.square] = change.pieceCode;
}

}  // namespace

void Position::PutPiece(int pieceCode, int sq) {
  MoveKeys keys = {hash, pawnKey};
  Put(*this, keys, pieceCode & 7, pieceCode >> 3, sq);
  hash = keys.hash;
  pawnKey = keys.pawnKey;
}

void Position::RemovePiece(int pieceCode, int sq) {
  MoveKeys keys = {hash, pawnKey};
  Remove(*this, keys, pieceCode & 7, pieceCode >> 3, sq);
  hash = keys.hash;
  pawnKey = keys.pawnKey;
}

UndoRecord Position::DoMove(const Move& move) {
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

  UndoRecord undo;
  undo.castling = castling;
  undo.epSquare = epSquare;
  undo.rule50 = rule50;
  undo.hash = hash;
  undo.pawnKey = pawnKey;
  MoveKeys keys = {hash ^ kZobristKeys[kZobristSide + kWhite] ^ kZobristKeys[kZobristSide + kBlack],
                   pawnKey};
  const int pieceCode = piece | us << 3;
  epSquare = 0;
  rule50 = (captured != 0 || piece == kPawn) ? 0 : rule50 + 1;

  const int castlingSide = piece == kKing ? CastlingSideOf(move) : -1;
  if (castlingSide >= 0) {
    // The king goes to the g- or c-file and the right's rook beside it, wherever they start:
    // both come off before either lands, since each may land on the other's start square.
    const int rook = castlingRook[RightIndex(us, castlingSide)], home = from & 56;
    const int kingTo = home + (castlingSide == kKingSide ? 6 : 2);
    const int rookTo = home + (castlingSide == kKingSide ? 5 : 3);
    const int rookCode = kRook | us << 3;
    Remove(*this, keys, kKing, us, from);
    Remove(*this, keys, kRook, us, rook);
    Put(*this, keys, kKing, us, kingTo);
    Put(*this, keys, kRook, us, rookTo);
    undo.removed[0] = Change(pieceCode, from);
    undo.removed[1] = Change(rookCode, rook);
    undo.added[0] = Change(pieceCode, kingTo);
    undo.added[1] = Change(rookCode, rookTo);
    undo.removedCount = 2;
    undo.addedCount = 2;
    kingSquare[us] = kingTo;
    castling |= us == kWhite ? kWhiteCastlingBits : kBlackCastlingBits;
  } else {
    undo.removed[0] = Change(pieceCode, from);
    undo.removedCount = 1;
    if (captured != 0) {
      const int capturedSquare = (word & kEnPassantFlag) ? (us == kWhite ? to - 8 : to + 8) : to;
      Remove(*this, keys, captured, them, capturedSquare);
      undo.removed[1] = Change(captured | them << 3, capturedSquare);
      undo.removedCount = 2;
      if (!(word & kEnPassantFlag)) castling |= castlingLoss[to];
    }
    if (promotion != 0) {
      Remove(*this, keys, piece, us, from);
      Put(*this, keys, promotion, us, to);
    } else {
      MovePiece(*this, keys, piece, us, from, to);
    }
    undo.added[0] = Change(promotion != 0 ? promotion | us << 3 : pieceCode, to);
    undo.addedCount = 1;

    if (piece == kPawn) {
      if (to - from == 16) epSquare = from + 8;
      if (from - to == 16) epSquare = from - 8;
    } else if (piece == kKing) {
      kingSquare[us] = to;
      castling |= us == kWhite ? kWhiteCastlingBits : kBlackCastlingBits;
    } else if (piece == kRook) {
      castling |= castlingLoss[from];
    }
    CHECK_INVARIANT(PieceTypeOn(to) != kNoPiece, "DoMove");
    CHECK_INVARIANT(PieceTypeOn(from) == kNoPiece, "DoMove");
  }
  hash = keys.hash;
  pawnKey = keys.pawnKey;
  sideToMove = them;

  CHECK_INVARIANT(epSquare < 64, "DoMove");
  CHECK_INVARIANT(PieceTypeOn(kingSquare[kWhite]) == kKing, "DoMove");
  CHECK_INVARIANT(PieceTypeOn(kingSquare[kBlack]) == kKing, "DoMove");
  return undo;
}

void Position::UndoMove(const UndoRecord& undo) {
  CHECK_INVARIANT(undo.removedCount >= 1 && undo.removedCount <= kMaxChanges, "UndoMove");
  CHECK_INVARIANT(undo.addedCount >= 1 && undo.addedCount <= kMaxChanges, "UndoMove");
  const int us = 1 - sideToMove;
  // The reverse of DoMove: the pieces it put on come off before those it took off go back.
  for (int i = 0; i < undo.addedCount; ++i) Lift(*this, undo.added[i]);
  for (int i = 0; i < undo.removedCount; ++i) Drop(*this, undo.removed[i]);
  if ((undo.removed[0].pieceCode & 7) == kKing) kingSquare[us] = undo.removed[0].square;
  sideToMove = us;
  castling = undo.castling;
  epSquare = undo.epSquare;
  rule50 = undo.rule50;
  hash = undo.hash;
  pawnKey = undo.pawnKey;

  CHECK_INVARIANT(PieceTypeOn(kingSquare[kWhite]) == kKing, "UndoMove");
  CHECK_INVARIANT(PieceTypeOn(kingSquare[kBlack]) == kKing, "UndoMove");
  CHECK_INVARIANT(epSquare < 64, "UndoMove");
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
  u8 rights[kAllCastlingBits + 1];
  constexpr CanonicalCastlingTable() : rights() {
    for (int bits = 0; bits <= kAllCastlingBits; ++bits) rights[bits] = u8(CanonicalCastling(bits));
  }
};
constexpr CanonicalCastlingTable kCanonicalCastling;

}  // namespace

u64 Position::GetHash() {
  CHECK_INVARIANT(epSquare < 64, "GetHash");
  if (hash == 0) {
    u64 pieceKey = kZobristKeys[kZobristSide + sideToMove];
    for (int sq = 0; sq < 64; ++sq)
      if (mailbox[sq])
        pieceKey ^= kZobristKeys[ZobristIndex(sq, mailbox[sq] & 7, mailbox[sq] >> 3)];
    hash = pieceKey;
  }
  if (castling < 0) castling = 0;
  u64 key = hash ^ kZobristKeys[kZobristEnPassant + epSquare] ^
            (occupied[kWhite] | occupied[kBlack]) ^
            kZobristKeys[kZobristCastling + kCanonicalCastling.rights[castling & kAllCastlingBits]];
  // A right whose rook starts off its corner (Chess960) adds its rook's file.
  if (castlingFilesKeyed) {
    for (int r = 0; r < kRights; ++r)
      if (!(castling & kRightBits[r]) && castlingRook[r] != kCornerOfRight[r])
        key ^= kZobristKeys[kZobristCastlingFile + r * 8 + (castlingRook[r] & 7)];
  }
  return key;
}

bool Position::IsAttacked(int sq, int color) const { return AttackedBy(*this, sq, 1 - color); }

bool Position::InCheck() const { return IsAttacked(kingSquare[sideToMove], sideToMove); }

bool Position::IsLegal(const Move& move) {
  const int us = sideToMove;
  const UndoRecord undo = DoMove(move);
  const bool kingAttacked = IsAttacked(kingSquare[us], us);
  UndoMove(undo);
  return !kingAttacked;
}
