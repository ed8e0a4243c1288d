// The position record: bitboards, mailbox, running totals and the move list of a position.
#pragma once
#include <cstdio>

#include "board/types.h"

class PawnTable;

extern const char* const kStartFen;  // the start position

// Largest half-move clock a FEN text sets; any value from 100 on means the same.
enum { kMaxRule50 = 9999 };

// Bits of Position::castling. A set bit means the right it stands for is gone: the king or the
// rook that starts on that square has moved or been taken, or the FEN text did not grant the
// right. A side may castle on a wing while neither its king's bit nor that corner's bit is set.
enum : int32_t {
  kRookA1Moved = 0x01,
  kRookH1Moved = 0x02,
  kWhiteKingMoved = 0x04,
  kBlackKingMoved = 0x08,
  kRookA8Moved = 0x10,
  kRookH8Moved = 0x20,
  // Each right with the bits that take it away.
  kWhiteKingSideBits = kWhiteKingMoved | kRookH1Moved,
  kWhiteQueenSideBits = kWhiteKingMoved | kRookA1Moved,
  kBlackKingSideBits = kBlackKingMoved | kRookH8Moved,
  kBlackQueenSideBits = kBlackKingMoved | kRookA8Moved,
  // Every bit of a side (a king move sets them all), and of both: no right left.
  kWhiteCastlingBits = kWhiteKingMoved | kRookA1Moved | kRookH1Moved,
  kBlackCastlingBits = kBlackKingMoved | kRookA8Moved | kRookH8Moved,
  kAllCastlingBits = kWhiteCastlingBits | kBlackCastlingBits
};

// What a move changes that UndoMove cannot work out from the move word: saved before DoMove
// and put back after UndoMove.
struct UndoState {
  int32_t castling;
  int32_t epSquare;
  int32_t rule50;
};

class Position {
 public:
  u64 hash;  // pieces and side to move; 0 = not computed yet (see GetHash)
  int32_t sideToMove;
  u64 occupied[2];
  u64 bitboards[8][2];  // [piece type][colour]; rows 0 and 7 stay zero
  int32_t kingSquare[2];
  int32_t mailbox[64];     // cell code: type | colour << 3
  int32_t castling;        // castling bits (above): a set bit means the right is gone
  int32_t epSquare;        // square passed over by the last double step, 0 for none
  int32_t rule50;          // half-moves since the last capture or pawn move
  int32_t pstScore;        // PackedScore sum of pstTable over the occupied squares
  u64 pawnKey;             // the position key's terms of the pawns alone
  PawnTable* pawnTable;    // the pawn-structure table of the evaluation; null = none
  int32_t pieceCount[16];  // pieces per cell code
  Move moves[kMaxMoves];
  int32_t moveCount;
  char pieceLetters[8];

  Position();

  // Position set-up and FEN text (the returned text lives in a static buffer). SetFen reads
  // the half-move clock (0 when the field is missing); GetFen ends after the en-passant
  // field, so a copy through FEN text takes the clock separately.
  void SetFen(const char* text);
  char* GetFen();
  // Null when the search can play this position; otherwise a short reason such as
  // "no black king".
  const char* UnplayableReason() const;

  int PieceTypeOn(int sq) const { return mailbox[sq] & 7; }
  int ColorOn(int sq) const { return mailbox[sq] ? mailbox[sq] >> 3 : kNoColor; }
  int NonPawnCount(int color) const;

  // Make and unmake. The caller saves castling, epSquare and rule50 around a move (SavedState
  // before DoMove, RestoreState after UndoMove).
  UndoState SavedState() const { return UndoState{castling, epSquare, rule50}; }
  void RestoreState(const UndoState& state) {
    castling = state.castling;
    epSquare = state.epSquare;
    rule50 = state.rule50;
  }
  int DoMove(const Move& move);
  int DoMove(int m) { return DoMove(Move(u32(m))); }
  void UndoMove(const Move& move);
  void UndoMove(int m);
  void SwitchSide();
  u64 GetHash();
  bool IsAttacked(int sq, int color) const;
  bool InCheck() const;
  bool IsLegal(const Move& move);
  // Puts or removes one piece (cell code) on a square with every running total and the key.
  void PutPiece(int pieceCode, int sq);
  void RemovePiece(int pieceCode, int sq);

  // Move list and move text.
  void GenerateLegal();
  int PlayCoordinateMove(const char* text);
  int PlaySanMove(const char* text);

  // Display.
  void Display(FILE* f);
  void DisplayToLog();

  // Evaluation for the side to move (defined in eval/evaluate.cpp, which keeps the terms in a
  // scratch area of its own; eval/evaluate.h has the entries that hand the terms out).
  int Evaluate(int alpha, int beta) const;
  int EvaluateMaterial() const;
};
