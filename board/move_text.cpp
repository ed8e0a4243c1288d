// Moves as text: the coordinate text of a move and back, the board's legal move list, playing
// coordinate and algebraic move texts.
#include "board/move_text.h"

#include <cstring>

#include "board/movegen.h"
#include "board/position.h"

const char* MoveText(Move m) {
  static thread_local char text[10];  // one per thread: every search thread writes PVs
  memset(text, 0, sizeof text);
  const int from = m.fields.from, to = m.fields.to;
  text[0] = char('a' + (from & 7));
  text[1] = char('1' + (from >> 3));
  text[2] = char('a' + (to & 7));
  text[3] = char('1' + (to >> 3));
  if (m.fields.promotion) text[4] = " pnbrqk "[m.fields.promotion];
  return text;
}

void Position::GenerateLegal() { moveCount = GenerateLegalMoves(*this, moves); }

namespace {

inline bool IsFileChar(char c) { return c >= 'a' && c <= 'h'; }
inline bool IsRankChar(char c) { return c >= '1' && c <= '8'; }

int CoordPromotionPiece(char c) {
  switch (c) {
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
    const MoveFields& j = pos.moves[i].fields;
    if (int(j.from) != from || int(j.to) != to) continue;
    if (promotion != kNoPiece && int(j.promotion) != promotion) continue;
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

int SanPieceType(char c) {
  switch (c) {
    case 'B': return kBishop;
    case 'K': return kKing;
    case 'N': return kKnight;
    case 'Q': return kQueen;
    case 'R': return kRook;
    default: return -1;
  }
}

int SanPromotionPiece(char c) {
  switch (c) {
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

bool ParseSquare(const char* t, int& sq) {
  if (!IsFileChar(t[0]) || !IsRankChar(t[1])) return false;
  sq = (t[0] - 'a') + (t[1] - '1') * 8;
  return true;
}

bool IsShortCastling(const char* t) {
  return !strcmp(t, "O-O") || !strcmp(t, "0-0") || !strcmp(t, "00") || !strcmp(t, "OO");
}
bool IsLongCastling(const char* t) {
  return !strcmp(t, "O-O-O") || !strcmp(t, "0-0-0") || !strcmp(t, "000") || !strcmp(t, "OOO");
}

// Reads the text into a request; false when it names no move.
bool ParseSan(const char* t, int len, SanRequest& p) {
  if (IsShortCastling(t) || IsLongCastling(t)) {
    p.castlingSide = IsShortCastling(t) ? kKingSide : kQueenSide;
    return true;
  }
  if (t[0] == '0' || t[0] == 'O') return false;
  if (t[0] >= 'A' && t[0] <= 'Z') {
    p.piece = SanPieceType(t[0]);
    if (p.piece < 0) return false;
    switch (len) {
      case 3: return ParseSquare(t + 1, p.to);
      case 4:
        if (IsFileChar(t[1]))
          p.file = t[1] - 'a';
        else if (IsRankChar(t[1]))
          p.rank = t[1] - '1';
        else if (t[1] != 'x')
          return false;
        return ParseSquare(t + 2, p.to);
      case 5:
        if (t[2] == 'x') {
          if (IsFileChar(t[1]))
            p.file = t[1] - 'a';
          else if (IsRankChar(t[1]))
            p.rank = t[1] - '1';
          else
            return false;
          return ParseSquare(t + 3, p.to);
        }
        return ParseSquare(t + 1, p.from) && ParseSquare(t + 3, p.to);
      case 6: return t[3] == 'x' && ParseSquare(t + 1, p.from) && ParseSquare(t + 4, p.to);
      default: return false;
    }
  }
  if (!IsFileChar(t[0])) return false;
  if (t[1] == 'x') {  // pawn capture from a file: exd5, exd8=Q
    p.piece = kPawn;
    p.file = t[0] - 'a';
    if (len < 4 || len > 6 || !ParseSquare(t + 2, p.to)) return false;
    if (len > 4 && t[4] != '=') return false;
    p.promotion = len == 6 ? SanPromotionPiece(t[5]) : kNoPiece;
    p.noPromotion = p.promotion == kNoPiece;
    return true;
  }
  if (!IsRankChar(t[1])) return false;
  if (len == 2 || t[2] == '=') {  // pawn move to a square: e4, e8=Q
    if (len > 4) return false;
    p.piece = kPawn;
    ParseSquare(t, p.to);
    p.promotion = len == 4 ? SanPromotionPiece(t[3]) : kNoPiece;
    return true;
  }
  // Coordinate forms: e2e4, e7e8q, e2xe4, e7xe8q.
  if (!ParseSquare(t, p.from)) return false;
  switch (len) {
    case 4: return ParseSquare(t + 2, p.to);
    case 5:
      if (t[2] == 'x') return ParseSquare(t + 3, p.to);
      p.promotion = SanPromotionPiece(t[4]);
      return ParseSquare(t + 2, p.to);
    case 6: p.promotion = SanPromotionPiece(t[5]); return t[2] == 'x' && ParseSquare(t + 3, p.to);
    default: return false;
  }
}

}  // namespace

int Position::PlaySanMove(const char* text) {
  if (!text) return 0;
  char t[16];
  int len = 0;
  while (len < 15 && text[len]) {
    t[len] = text[len];
    ++len;
  }
  if (len >= 15) return 0;
  t[len] = 0;
  for (int i = 3; i < 7 && i < len; ++i)
    if (t[i] == '+' || t[i] == '#') {
      t[i] = 0;
      len = i;
      break;
    }
  SanRequest p;
  if (!ParseSan(t, len, p)) return 0;

  const int c = sideToMove;
  for (int i = 0; i < moveCount; ++i) {
    const MoveFields& j = moves[i].fields;
    const int from = j.from;
    if (p.castlingSide >= 0) {
      if (CastlingSideOf(moves[i]) == p.castlingSide) return i + 1;
      continue;
    }
    // A king taking its own rook is a castling: only O-O names it in algebraic text.
    if (p.piece == kKing && CastlingSideOf(moves[i]) >= 0 && j.enPassant) continue;
    if (int(j.to) != p.to) continue;
    if (p.piece >= 0 && PieceTypeOn(from) != p.piece) continue;
    if (p.from >= 0 && from != p.from) continue;
    if (p.file >= 0 && (from & 7) != p.file) continue;
    if (p.rank >= 0 && (from >> 3) != p.rank) continue;
    if (p.promotion != kNoPiece ? int(j.promotion) != p.promotion
                                : (p.noPromotion && j.promotion != 0))
      continue;
    const UndoRecord undo = DoMove(moves[i]);
    const bool kingAttacked = IsAttacked(kingSquare[c], c);
    UndoMove(undo);
    if (!kingAttacked) return i + 1;
  }
  return 0;
}
