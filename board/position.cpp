// Position set-up: construction, FEN reading and writing, playability.
#include "board/position.h"

#include <cstring>

#include "board/bitboard.h"

const char* const kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

const char* const kFenFieldNames[kFenFieldCount] = {
    "board",           "side to move",     "castling", "en passant",
    "half-move clock", "full-move number", "trailing"};

namespace {

// Cell code of a FEN piece letter, 0 for any other character.
int PieceCodeOfLetter(char ch) {
  switch (ch) {
    case 'P': return kPawn;
    case 'N': return kKnight;
    case 'B': return kBishop;
    case 'R': return kRook;
    case 'Q': return kQueen;
    case 'K': return kKing;
    case 'p': return kPawn | kBlack << 3;
    case 'n': return kKnight | kBlack << 3;
    case 'b': return kBishop | kBlack << 3;
    case 'r': return kRook | kBlack << 3;
    case 'q': return kQueen | kBlack << 3;
    case 'k': return kKing | kBlack << 3;
    default: return 0;
  }
}

const char kFenLetters[] = " PNBRQK  pnbrqk ";  // by cell code

const u64 kEdgeRanks = 0xFF000000000000FFull;

// Standard squares of the kings.
const int32_t kStandardKingSquare[2] = {4, 60};

// Squares from first to last on one rank, both included.
u64 RankSpan(int first, int last) {
  const int low = first < last ? first : last, high = first < last ? last : first;
  u64 span = 0;
  for (int sq = low; sq <= high; ++sq) span |= kSquareBit[sq];
  return span;
}

// The king of a colour on its home rank (the lowest one on a board with several), or -1.
int HomeKing(const Position& pos, int color) {
  u64 kings = pos.bitboards[kKing][color] & (color == kWhite ? 0xFFull : 0xFFull << 56);
  return kings ? PopLsb(kings) : -1;
}

// The outermost rook of a colour on its home rank beyond the king on a side, or -1.
int OutermostRook(const Position& pos, int color, int king, int side) {
  const int home = king & 56, rookCode = kRook | color << 3;
  if (side == kKingSide) {
    for (int sq = home + 7; sq > king; --sq)
      if (pos.mailbox[sq] == rookCode) return sq;
  } else {
    for (int sq = home; sq < king; ++sq)
      if (pos.mailbox[sq] == rookCode) return sq;
  }
  return -1;
}

bool IsBlank(char letter) { return letter == ' ' || letter == '\t'; }

// The end of the field that starts at cursor.
const char* FieldEnd(const char* cursor) {
  while (*cursor && !IsBlank(*cursor)) ++cursor;
  return cursor;
}

// The board field from cursor to end: 8 ranks of 8 squares. Null when it is one.
const char* BoardFieldProblem(const char* cursor, const char* end) {
  // By rank from the top: rank 8 first.
  static const char* const kShortRank[8] = {
      "rank 8 has fewer than 8 squares", "rank 7 has fewer than 8 squares",
      "rank 6 has fewer than 8 squares", "rank 5 has fewer than 8 squares",
      "rank 4 has fewer than 8 squares", "rank 3 has fewer than 8 squares",
      "rank 2 has fewer than 8 squares", "rank 1 has fewer than 8 squares"};
  static const char* const kLongRank[8] = {
      "rank 8 has more than 8 squares", "rank 7 has more than 8 squares",
      "rank 6 has more than 8 squares", "rank 5 has more than 8 squares",
      "rank 4 has more than 8 squares", "rank 3 has more than 8 squares",
      "rank 2 has more than 8 squares", "rank 1 has more than 8 squares"};
  int rank = 0, squares = 0;
  for (; cursor < end; ++cursor) {
    if (*cursor == '/') {
      if (squares < 8) return kShortRank[rank];
      if (++rank == 8) return "more than 8 ranks";
      squares = 0;
      continue;
    }
    if (*cursor >= '1' && *cursor <= '8')
      squares += *cursor - '0';
    else if (PieceCodeOfLetter(*cursor))
      ++squares;
    else
      return "a character that is no piece letter, digit 1-8 or '/'";
    if (squares > 8) return kLongRank[rank];
  }
  if (squares < 8) return rank < 7 && squares == 0 ? "fewer than 8 ranks" : kShortRank[rank];
  if (rank < 7) return "fewer than 8 ranks";
  return nullptr;
}

// A counter: one or more digits.
bool IsWholeNumber(const char* cursor, const char* end) {
  if (cursor == end) return false;
  for (; cursor < end; ++cursor)
    if (*cursor < '0' || *cursor > '9') return false;
  return true;
}

}  // namespace

FenProblem CheckFen(const char* text) {
  FenProblem problem;
  const char* cursor = text ? text : "";
  while (IsBlank(*cursor)) ++cursor;
  if (!*cursor) {
    problem.field = kFenBoard;
    problem.reason = "missing";
    return problem;
  }
  bool whiteToMove = true;
  for (int field = kFenBoard; *cursor && field < kFenFieldCount; ++field) {
    const char* end = FieldEnd(cursor);
    const size_t length = size_t(end - cursor);
    const char* reason = nullptr;
    switch (field) {
      case kFenBoard: reason = BoardFieldProblem(cursor, end); break;
      case kFenSide:
        if (length != 1 || (*cursor != 'w' && *cursor != 'b')) reason = "w or b expected";
        whiteToMove = *cursor == 'w';
        break;
      case kFenCastling:
        if (length == 1 && *cursor == '-') break;
        for (const char* letter = cursor; letter < end && !reason; ++letter)
          if (!std::strchr("KQkqABCDEFGHabcdefgh", *letter))
            reason = "-, KQkq or file letters expected";
        break;
      case kFenEnPassant:
        if (length == 1 && *cursor == '-') break;
        if (length != 2 || cursor[0] < 'a' || cursor[0] > 'h' ||
            cursor[1] != (whiteToMove ? '6' : '3'))
          reason = whiteToMove ? "- or a square of rank 6 expected (White to move)"
                               : "- or a square of rank 3 expected (Black to move)";
        break;
      case kFenHalfMoveClock:
      case kFenFullMoveNumber:
        if (!IsWholeNumber(cursor, end)) reason = "a whole number expected";
        break;
      default: reason = "nothing may follow the full-move number"; break;
    }
    if (reason) {
      problem.field = field;
      problem.reason = reason;
      return problem;
    }
    cursor = end;
    while (IsBlank(*cursor)) ++cursor;
  }
  return problem;
}

Position::Position()
    : hash(0),
      sideToMove(kWhite),
      occupied(),
      bitboards(),
      kingSquare{4, 60},
      mailbox(),
      castling(0),
      epSquare(0),
      rule50(0),
      pawnKey(0),
      pieceCount(),
      moveCount(0),
      chess960(false) {
  std::memcpy(pieceLetters, " PCATDR", 8);
  SetFen(kStartFen);
}

bool Position::SetFen(const char* text) {
  hash = 0;
  for (int c = 0; c < 2; ++c) {
    occupied[c] = 0;
    for (int t = 0; t < 8; ++t) bitboards[t][c] = 0;
  }
  for (int32_t& x : mailbox) x = 0;
  for (int32_t& x : pieceCount) x = 0;
  castling = 0;
  epSquare = 0;
  rule50 = 0;
  pawnKey = 0;

  const char* cursor = text ? text : "";
  // Wide enough that no text length can overflow it: every character moves it by at most 16.
  long long sq = 56;
  for (; *cursor && *cursor != ' '; ++cursor) {
    const char ch = *cursor;
    if (ch >= '1' && ch <= '8') {
      sq += ch - '0';
    } else if (ch == '/') {
      sq -= 16;
    } else if (const int pieceCode = PieceCodeOfLetter(ch)) {
      if (sq >= 0 && sq < 64) {
        const int square = int(sq);
        if (mailbox[square]) RemovePiece(mailbox[square], square);
        PutPiece(pieceCode, square);
        if ((pieceCode & 7) == kKing) kingSquare[pieceCode >> 3] = square;
      }
      ++sq;
    }
  }

  if (*cursor == ' ') ++cursor;
  if (*cursor == 'w') sideToMove = kWhite;
  if (*cursor == 'b') sideToMove = kBlack;
  if (*cursor) ++cursor;  // the side letter
  if (*cursor) ++cursor;  // the blank after it
  bool fieldRead = true;
  shredderFen = false;
  for (int c = 0; c < 2; ++c) castlingKingSquare[c] = kStandardKingSquare[c];
  for (int r = 0; r < kRights; ++r) castlingRook[r] = kCornerOfRight[r];
  if (*cursor) {
    castling = kAllCastlingBits;
    if (*cursor == '-') {
      ++cursor;
    } else {
      bool standardLetters = false, fileLetters = false;
      for (; *cursor && *cursor != ' '; ++cursor) {
        const char ch = *cursor;
        const int color = ch >= 'a' && ch <= 'z' ? kBlack : kWhite;
        const char letter = color == kBlack ? char(ch - 'a' + 'A') : ch;
        const bool isFile = letter >= 'A' && letter <= 'H';
        if (letter != 'K' && letter != 'Q' && !isFile) {
          fieldRead = false;
          continue;
        }
        const int king = HomeKing(*this, color);
        int rook = -1, side = kKingSide;
        if (isFile) {
          fileLetters = true;
          rook = (color == kWhite ? 0 : 56) + (letter - 'A');
          if (king < 0 || rook == king || mailbox[rook] != (kRook | color << 3)) {
            fieldRead = false;
            continue;
          }
          side = rook > king ? kKingSide : kQueenSide;
        } else {
          standardLetters = true;
          side = letter == 'K' ? kKingSide : kQueenSide;
          if (king >= 0) rook = OutermostRook(*this, color, king, side);
        }
        const int right = RightIndex(color, side);
        castling &= ~kRightBits[right];
        // Without its rook the right keeps the standard squares, and the check below drops it.
        if (rook < 0) continue;
        castlingKingSquare[color] = king;
        castlingRook[right] = rook;
      }
      shredderFen = fileLetters && !standardLetters;
    }
  }
  while (*cursor == ' ') ++cursor;
  if (cursor[0] >= 'a' && cursor[0] <= 'h' && cursor[1] >= '1' && cursor[1] <= '8')
    epSquare = (cursor[0] - 'a') + (cursor[1] - '1') * 8;
  // The half-move clock follows the en-passant field; what comes after it is not read. A
  // field that is not a number leaves the clock at 0, and a huge one stops growing at
  // kMaxRule50.
  while (*cursor && *cursor != ' ') ++cursor;
  while (*cursor == ' ') ++cursor;
  for (; *cursor >= '0' && *cursor <= '9'; ++cursor) {
    rule50 = rule50 * 10 + (*cursor - '0');
    if (rule50 > kMaxRule50) rule50 = kMaxRule50;
  }

  // A king square left over from an earlier position, or one overwritten later in the text,
  // points at a king of this board whenever the board has one.
  for (int c = 0; c < 2; ++c) {
    if (bitboards[kKing][c] &&
        (kingSquare[c] < 0 || kingSquare[c] > 63 || mailbox[kingSquare[c]] != (kKing | c << 3))) {
      u64 kings = bitboards[kKing][c];
      kingSquare[c] = PopLsb(kings);
    }
  }

  // Rights whose king or rook is not at home would let the generator castle with a piece
  // that is not there.
  for (int c = 0; c < 2; ++c)
    if (mailbox[castlingKingSquare[c]] != (kKing | c << 3))
      castling |= c == kWhite ? kWhiteKingMoved : kBlackKingMoved;
  castlingFilesKeyed = false;
  for (u8& x : castlingLoss) x = 0;
  for (int r = 0; r < kRights; ++r) {
    const int color = r / 2, side = r % 2;
    if (mailbox[castlingRook[r]] != (kRook | color << 3)) castling |= kRightRookBit[r];
    if (!(castling & kRightBits[r]) && castlingRook[r] != kCornerOfRight[r])
      castlingFilesKeyed = true;
    const int king = castlingKingSquare[color], rook = castlingRook[r], home = king & 56;
    const int kingTo = home + (side == kKingSide ? 6 : 2);
    const int rookTo = home + (side == kKingSide ? 5 : 3);
    castlingWalk[r] = RankSpan(king, kingTo);
    castlingPath[r] =
        (castlingWalk[r] | RankSpan(rook, rookTo)) & ~(kSquareBit[king] | kSquareBit[rook]);
    castlingLoss[rook] = u8(castlingLoss[rook] | kRightRookBit[r]);
  }

  // Keep an en-passant square only where a double step can just have ended: the pawn stands in
  // front of it and both the square and the pawn's origin are empty.
  if (epSquare) {
    const int ep = epSquare;
    bool valid;
    if (sideToMove == kWhite)
      valid = ep >= 40 && ep < 48 && mailbox[ep - 8] == (kPawn | kBlack << 3) && !mailbox[ep] &&
              !mailbox[ep + 8];
    else
      valid = ep >= 16 && ep < 24 && mailbox[ep + 8] == kPawn && !mailbox[ep] && !mailbox[ep - 8];
    if (!valid) epSquare = 0;
  }

  moveCount = 0;
  moves[0] = 0;
  hash = 0;
  return fieldRead;
}

char* Position::GetFen() {
  static thread_local char text[250];  // placement 71, fields 13; one per thread
  int length = 0;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int col = 0; col < 8; ++col) {
      const int pieceCode = mailbox[rank * 8 + col];
      if (!pieceCode) {
        ++empty;
        continue;
      }
      if (empty) text[length++] = char('0' + empty);
      empty = 0;
      text[length++] = kFenLetters[pieceCode & 15];
    }
    if (empty) text[length++] = char('0' + empty);
    if (rank) text[length++] = '/';
  }
  text[length++] = ' ';
  text[length++] = sideToMove == kBlack ? 'b' : 'w';
  text[length++] = ' ';
  const int start = length;
  for (int r = 0; r < kRights; ++r) {
    const int color = r / 2, side = r % 2, rook = castlingRook[r];
    if ((castling & kRightBits[r]) || mailbox[rook] != (kRook | color << 3)) continue;
    const char lower = color == kBlack ? 'a' - 'A' : 0;
    // X-FEN names the outermost rook of a side by K or Q, any other by its file.
    if (!shredderFen && OutermostRook(*this, color, castlingKingSquare[color], side) == rook)
      text[length++] = char((side == kKingSide ? 'K' : 'Q') + lower);
    else
      text[length++] = char('A' + (rook & 7) + lower);
  }
  if (length == start) text[length++] = '-';
  text[length++] = ' ';
  if (epSquare > 0 && epSquare < 64) {
    text[length++] = char('a' + (epSquare & 7));
    text[length++] = char('1' + (epSquare >> 3));
  } else {
    text[length++] = '-';
  }
  text[length++] = ' ';
  text[length] = 0;
  return text;
}

int Position::NonPawnCount(int color) const {
  const int colorBits = color << 3;
  return pieceCount[kKnight | colorBits] + pieceCount[kBishop | colorBits] +
         pieceCount[kRook | colorBits] + pieceCount[kQueen | colorBits];
}

const char* Position::UnplayableReason() const {
  static const char* const kNoKing[2] = {"no white king", "no black king"};
  static const char* const kTwoKings[2] = {"two white kings", "two black kings"};
  static const char* const kTooManyPieces[2] = {"too many white pieces", "too many black pieces"};
  static const char* const kTooManyOfType[2][7] = {
      {"", "too many white pawns", "too many white knights", "too many white bishops",
       "too many white rooks", "too many white queens", ""},
      {"", "too many black pawns", "too many black knights", "too many black bishops",
       "too many black rooks", "too many black queens", ""}};
  static const int kMaxOfType[7] = {0, 8, 10, 10, 10, 9, 1};

  if (sideToMove != kWhite && sideToMove != kBlack) return "no side to move";
  for (int c = 0; c < 2; ++c) {
    const int kings = pieceCount[kKing | c << 3];
    if (kings == 0) return kNoKing[c];
    if (kings > 1) return kTwoKings[c];
  }
  for (int c = 0; c < 2; ++c)
    if (PopCount(occupied[c]) > 16) return kTooManyPieces[c];
  if ((bitboards[kPawn][kWhite] | bitboards[kPawn][kBlack]) & kEdgeRanks)
    return "pawn on first or last rank";
  for (int c = 0; c < 2; ++c)
    for (int t = kPawn; t <= kQueen; ++t)
      if (pieceCount[t | c << 3] > kMaxOfType[t]) return kTooManyOfType[c][t];
  // Every piece beyond a side's first set must come from a pawn: with pawns and promoted pieces
  // at most 8 together, no promotion can ever take a piece type past the limits above.
  static const char* const kTooManyPromoted[2] = {"too many white promoted pieces",
                                                  "too many black promoted pieces"};
  static const int kInitial[7] = {0, 0, 2, 2, 2, 1, 0};
  for (int c = 0; c < 2; ++c) {
    int fromPawns = pieceCount[kPawn | c << 3];
    for (int t = kKnight; t <= kQueen; ++t)
      if (pieceCount[t | c << 3] > kInitial[t]) fromPawns += pieceCount[t | c << 3] - kInitial[t];
    if (fromPawns > 8) return kTooManyPromoted[c];
  }
  const int other = 1 - sideToMove;
  if (IsAttacked(kingSquare[other], other)) return "side not to move is in check";
  return nullptr;
}
