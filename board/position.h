// The position record: bitboards, mailbox, piece counts, keys and the move list of a position.
#pragma once
#include <cstdio>

#include "board/types.h"
#include "board/undo_record.h"

extern const char* const kStartFen;  // the start position

// Largest half-move clock a FEN text sets; any value from 100 on means the same.
enum { kMaxRule50 = 9999 };

// The fields of a FEN text, in order.
enum FenField {
  kFenBoard,
  kFenSide,
  kFenCastling,
  kFenEnPassant,
  kFenHalfMoveClock,
  kFenFullMoveNumber,
  kFenTrailing,  // text after the full-move number
  kFenFieldCount
};
// Names of the fields in messages ("board", "side to move", ...), by FenField.
extern const char* const kFenFieldNames[kFenFieldCount];

// What CheckFen found wrong in a FEN text: the first field at fault (a FenField) and why; a
// null reason when nothing is.
struct FenProblem {
  int field = kFenBoard;
  const char* reason = nullptr;
};
// Checks the form of a FEN text, field by field: a board of 8 ranks of 8 squares (piece letters
// and digits 1 to 8, ranks split by '/'), the side to move (w or b), the castling field (- or
// the letters KQkq and A-H, a-h), the en-passant field (- or a square of the sixth rank with
// White to move, of the third with Black to move) and the two counters (whole numbers). Blanks
// separate the fields; the fields after the board may be missing, and nothing may follow the
// full-move number. Whether each castling letter has its king and rook is SetFen's to say.
FenProblem CheckFen(const char* text);

// Bits of Position::castling. A set bit means the right it stands for is gone: the king or the
// rook of that right has moved or been taken, or the FEN text did not grant the right. A side may
// castle on a wing while neither its king's bit nor that wing's rook bit is set. The rook of a
// right starts on the corner in standard chess and on any file of the home rank in Chess960
// (Position::castlingRook).
enum : int32_t {
  kWhiteQueenRookMoved = 0x01,
  kWhiteKingRookMoved = 0x02,
  kWhiteKingMoved = 0x04,
  kBlackKingMoved = 0x08,
  kBlackQueenRookMoved = 0x10,
  kBlackKingRookMoved = 0x20,
  // Each right with the bits that take it away.
  kWhiteKingSideBits = kWhiteKingMoved | kWhiteKingRookMoved,
  kWhiteQueenSideBits = kWhiteKingMoved | kWhiteQueenRookMoved,
  kBlackKingSideBits = kBlackKingMoved | kBlackKingRookMoved,
  kBlackQueenSideBits = kBlackKingMoved | kBlackQueenRookMoved,
  // Every bit of a side (a king move sets them all), and of both: no right left.
  kWhiteCastlingBits = kWhiteKingMoved | kWhiteQueenRookMoved | kWhiteKingRookMoved,
  kBlackCastlingBits = kBlackKingMoved | kBlackQueenRookMoved | kBlackKingRookMoved,
  kAllCastlingBits = kWhiteCastlingBits | kBlackCastlingBits
};

// Castling sides, and the index of a right: colour * 2 + side.
enum { kKingSide = 0, kQueenSide = 1, kRights = 4 };
inline int RightIndex(int color, int side) { return color * 2 + side; }
// The bits that take a right away, and its rook's bit, by right index.
constexpr int32_t kRightBits[kRights] = {kWhiteKingSideBits, kWhiteQueenSideBits,
                                         kBlackKingSideBits, kBlackQueenSideBits};
constexpr int32_t kRightRookBit[kRights] = {kWhiteKingRookMoved, kWhiteQueenRookMoved,
                                            kBlackKingRookMoved, kBlackQueenRookMoved};
// The rook's start square of each right in standard chess: h1, a1, h8, a8.
constexpr int32_t kCornerOfRight[kRights] = {7, 0, 63, 56};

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
  u64 pawnKey;             // the position key's terms of the pawns alone
  int32_t pieceCount[16];  // pieces per cell code
  Move moves[kMaxMoves];
  int32_t moveCount;
  char pieceLetters[8];
  // The UCI_Chess960 setting of the board (SetFen keeps it): castling moves are then written
  // and generated as the king taking its own rook, whatever the files.
  bool chess960;
  // Castling geometry, set by SetFen from the placement and the castling field. Each right's
  // rook start square, the king's start square of each colour, the squares that must be empty
  // (the king's and the rook's ways, without those two pieces) and the king's walk (start to
  // landing, none attacked). Standard chess has the corners and e1/e8.
  int32_t castlingRook[kRights];
  int32_t castlingKingSquare[2];
  u64 castlingPath[kRights];
  u64 castlingWalk[kRights];
  u8 castlingLoss[64];      // castling bits that a move from or onto the square sets
  bool castlingFilesKeyed;  // a right's rook starts off its corner: the key covers its file
  bool shredderFen;         // the castling field came as file letters only: GetFen writes it so

  Position();

  // Position set-up and FEN text (the returned text lives in a static buffer). SetFen reads
  // the half-move clock (0 when the field is missing); GetFen ends after the en-passant
  // field, so a copy through FEN text takes the clock separately. The castling field is read
  // as X-FEN (KQkq: the outermost rook on that side; a file letter for another rook) or as
  // Shredder-FEN (file letters only), and GetFen writes it back in the form it was given.
  // SetFen answers false when the castling field holds a character that grants no right
  // (not one of KQkqA-Ha-h, or a file letter without its rook and king on the home rank);
  // the rights it could read are set all the same. KQkq without their rook are dropped.
  bool SetFen(const char* text);
  char* GetFen();
  // Null when the search can play this position; otherwise a short reason such as
  // "no black king".
  const char* UnplayableReason() const;

  int PieceTypeOn(int sq) const { return mailbox[sq] & 7; }
  int ColorOn(int sq) const { return mailbox[sq] ? mailbox[sq] >> 3 : kNoColor; }
  int NonPawnCount(int color) const;

  // Make and unmake. DoMove plays a move of the position's generators and answers what it
  // changed; UndoMove takes that record back, restoring every field DoMove wrote. A castling is
  // a king move without capture that carries kEnPassantFlag or steps two files (CastlingSideOf):
  // the king goes to the g- or c-file and the right's rook beside it, in standard chess and in
  // Chess960 alike.
  UndoRecord DoMove(const Move& move);
  UndoRecord DoMove(int word) { return DoMove(Move(u32(word))); }
  void UndoMove(const UndoRecord& undo);
  void SwitchSide();
  u64 GetHash();
  bool IsAttacked(int sq, int color) const;
  bool InCheck() const;
  bool IsLegal(const Move& move);
  // Puts or removes one piece (cell code) on a square with the counts and the keys.
  void PutPiece(int pieceCode, int sq);
  void RemovePiece(int pieceCode, int sq);

  // Move list and move text.
  void GenerateLegal();
  // Coordinate text: a castling is read both as the king's two-file step (e1g1) and as the
  // king taking its own rook (e1h1), in either mode. PlayCastling plays the castling on a
  // side (kKingSide, kQueenSide). Both answer 0, or -1 when there is no such legal move.
  int PlayCoordinateMove(const char* text);
  int PlayCastling(int side);
  int PlaySanMove(const char* text);

  // Display.
  void Display(FILE* out);
};
