// Moves as text: the coordinate text of a move and back, the board's legal move list, playing
// coordinate and algebraic move texts.
#include "board/move_text.h"

#include <cstring>

#include "board/movegen.h"
#include "board/position.h"

const char* MoveText(Move move) {
  static thread_local char text[10];  // one per thread: every search thread writes PVs
  memset(text, 0, sizeof text);
  const int from = move.fields.from, to = move.fields.to;
  text[0] = char('a' + (from & 7));
  text[1] = char('1' + (from >> 3));
  text[2] = char('a' + (to & 7));
  text[3] = char('1' + (to >> 3));
  if (move.fields.promotion) text[4] = " pnbrqk "[move.fields.promotion];
  return text;
}

int CastlingAliasSide(const char* text) {
  static const char* const kAliases[2][4] = {{"O-O", "0-0", "OO", "00"},
                                             {"O-O-O", "0-0-0", "OOO", "000"}};
  for (int side = kKingSide; side <= kQueenSide; ++side)
    for (const char* alias : kAliases[side])
      if (strcmp(text, alias) == 0) return side;
  return -1;
}

void Position::GenerateLegal() { moveCount = GenerateLegalMoves(*this, moves); }

namespace {

inline bool IsFileChar(char letter) { return letter >= 'a' && letter <= 'h'; }
inline bool IsRankChar(char letter) { return letter >= '1' && letter <= '8'; }

int CoordPromotionPiece(char letter) {
  switch (letter) {
    case 'n': return kKnight;
    case 'b': return kBishop;
    case 'r': return kRook;
    case 'q': return kQueen;
    default: return kNoPiece;
  }
}

}  // namespace

Move ParseMoveText(const Position& pos, const char* text) {
  if (!text) return Move();
  for (int i = 0; i < 4; ++i)
    if (text[i] == 0) return Move();
  if (!IsFileChar(text[0]) || !IsRankChar(text[1]) || !IsFileChar(text[2]) || !IsRankChar(text[3]))
    return Move();
  const int from = (text[0] - 'a') + (text[1] - '1') * 8;
  const int to = (text[2] - 'a') + (text[3] - '1') * 8;
  const int promotion = CoordPromotionPiece(text[4]);
  for (int i = 0; i < pos.moveCount; ++i) {
    const MoveFields& fields = pos.moves[i].fields;
    if (int(fields.from) != from || int(fields.to) != to) continue;
    if (promotion != kNoPiece && int(fields.promotion) != promotion) continue;
    return pos.moves[i];
  }
  // A castling in the other form: the king taking its rook (e1h1) from a controller in
  // Chess960 mode, or the king's two-file step (e1g1) from one without it.
  for (int i = 0; i < pos.moveCount; ++i)
    if (CastlingTextMatches(pos, pos.moves[i], from, to)) return pos.moves[i];
  return Move();
}

int Position::PlayCoordinateMove(const char* text) {
  const Move move = ParseMoveText(*this, text);
  if (move.word == 0) return -1;
  DoMove(move);
  GenerateLegal();
  return 0;
}

int Position::PlayCastling(int side) {
  for (int i = 0; i < moveCount; ++i) {
    if (CastlingSideOf(moves[i]) != side) continue;
    DoMove(moves[i]);
    GenerateLegal();
    return 0;
  }
  return -1;
}

namespace {

int SanPieceType(char letter) {
  switch (letter) {
    case 'B': return kBishop;
    case 'K': return kKing;
    case 'N': return kKnight;
    case 'Q': return kQueen;
    case 'R': return kRook;
    default: return -1;
  }
}

int SanPromotionPiece(char letter) {
  switch (letter) {
    case 'N':
    case 'n': return kKnight;
    case 'B':
    case 'b': return kBishop;
    case 'R':
    case 'r': return kRook;
    case 'Q':
    case 'q': return kQueen;
    default: return kNoPiece;
  }
}

// What an algebraic text asks for. -1 in a field means "not given".
struct SanRequest {
  int castlingSide = -1;  // O-O or O-O-O: the castling of that side, whatever its squares
  int to = -1;
  int piece = -1;  // type on the origin; -1 for the coordinate forms (any piece)
  int from = -1, file = -1, rank = -1;
  int promotion = kNoPiece;  // named promotion piece
  bool noPromotion = false;  // a pawn capture written with its file and no promotion piece
};

bool ParseSquare(const char* text, int& sq) {
  if (!IsFileChar(text[0]) || !IsRankChar(text[1])) return false;
  sq = (text[0] - 'a') + (text[1] - '1') * 8;
  return true;
}

// Reads the text into a request; false when it names no move.
bool ParseSan(const char* text, int len, SanRequest& request) {
  request.castlingSide = CastlingAliasSide(text);
  if (request.castlingSide >= 0) return true;
  if (text[0] == '0' || text[0] == 'O') return false;
  if (text[0] >= 'A' && text[0] <= 'Z') {
    request.piece = SanPieceType(text[0]);
    if (request.piece < 0) return false;
    switch (len) {
      case 3: return ParseSquare(text + 1, request.to);
      case 4:
        if (IsFileChar(text[1]))
          request.file = text[1] - 'a';
        else if (IsRankChar(text[1]))
          request.rank = text[1] - '1';
        else if (text[1] != 'x')
          return false;
        return ParseSquare(text + 2, request.to);
      case 5:
        if (text[2] == 'x') {
          if (IsFileChar(text[1]))
            request.file = text[1] - 'a';
          else if (IsRankChar(text[1]))
            request.rank = text[1] - '1';
          else
            return false;
          return ParseSquare(text + 3, request.to);
        }
        return ParseSquare(text + 1, request.from) && ParseSquare(text + 3, request.to);
      case 6:
        return text[3] == 'x' && ParseSquare(text + 1, request.from) &&
               ParseSquare(text + 4, request.to);
      default: return false;
    }
  }
  if (!IsFileChar(text[0])) return false;
  if (text[1] == 'x') {  // pawn capture from a file: exd5, exd8=Q
    request.piece = kPawn;
    request.file = text[0] - 'a';
    if (len < 4 || len > 6 || !ParseSquare(text + 2, request.to)) return false;
    if (len > 4 && text[4] != '=') return false;
    request.promotion = len == 6 ? SanPromotionPiece(text[5]) : kNoPiece;
    request.noPromotion = request.promotion == kNoPiece;
    return true;
  }
  if (!IsRankChar(text[1])) return false;
  if (len == 2 || text[2] == '=') {  // pawn move to a square: e4, e8=Q
    if (len > 4) return false;
    request.piece = kPawn;
    ParseSquare(text, request.to);
    request.promotion = len == 4 ? SanPromotionPiece(text[3]) : kNoPiece;
    return true;
  }
  // Coordinate forms: e2e4, e7e8q, e2xe4, e7xe8q.
  if (!ParseSquare(text, request.from)) return false;
  switch (len) {
    case 4: return ParseSquare(text + 2, request.to);
    case 5:
      if (text[2] == 'x') return ParseSquare(text + 3, request.to);
      request.promotion = SanPromotionPiece(text[4]);
      return ParseSquare(text + 2, request.to);
    case 6:
      request.promotion = SanPromotionPiece(text[5]);
      return text[2] == 'x' && ParseSquare(text + 3, request.to);
    default: return false;
  }
}

}  // namespace

int Position::PlaySanMove(const char* text) {
  if (!text) return 0;
  char san[16];
  int len = 0;
  while (len < 15 && text[len]) {
    san[len] = text[len];
    ++len;
  }
  if (len >= 15) return 0;
  san[len] = 0;
  for (int i = 3; i < 7 && i < len; ++i)
    if (san[i] == '+' || san[i] == '#') {
      san[i] = 0;
      len = i;
      break;
    }
  SanRequest request;
  if (!ParseSan(san, len, request)) return 0;

  const int us = sideToMove;
  for (int i = 0; i < moveCount; ++i) {
    const MoveFields& fields = moves[i].fields;
    const int from = fields.from;
    if (request.castlingSide >= 0) {
      if (CastlingSideOf(moves[i]) == request.castlingSide) return i + 1;
      continue;
    }
    // A king taking its own rook is a castling: only O-O names it in algebraic text.
    if (request.piece == kKing && CastlingSideOf(moves[i]) >= 0 && fields.enPassant) continue;
    if (int(fields.to) != request.to) continue;
    if (request.piece >= 0 && PieceTypeOn(from) != request.piece) continue;
    if (request.from >= 0 && from != request.from) continue;
    if (request.file >= 0 && (from & 7) != request.file) continue;
    if (request.rank >= 0 && (from >> 3) != request.rank) continue;
    if (request.promotion != kNoPiece ? int(fields.promotion) != request.promotion
                                      : (request.noPromotion && fields.promotion != 0))
      continue;
    const UndoRecord undo = DoMove(moves[i]);
    const bool kingAttacked = IsAttacked(kingSquare[us], us);
    UndoMove(undo);
    if (!kingAttacked) return i + 1;
  }
  return 0;
}
