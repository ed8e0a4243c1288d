// An independent legal-move generator for the fuzz targets: plain mailbox code that shares
// nothing with the engine's generator but the board's cells, side to move, castling bits with
// their king and rook squares, and en-passant square. Moves are packed as from | to << 6 |
// promotion type << 12.
#pragma once
#include <algorithm>
#include <cstdint>

#include "board/position.h"

namespace oracle {

enum { kMaxOracleMoves = 256 };  // legal chess positions have at most 218 moves

struct Cells {
  int c[64];
};

inline bool OnBoard(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

// Whether a piece of colour `byColor` attacks square s on the cells.
inline bool IsAttacked(const Cells& b, int s, int byColor) {
  const int f = s & 7, r = s >> 3;
  const int pr = byColor == kWhite ? r - 1 : r + 1;  // rank the attacking pawns stand on
  for (int df = -1; df <= 1; df += 2)
    if (OnBoard(f + df, pr) && b.c[pr * 8 + f + df] == (kPawn | byColor << 3)) return true;
  static const int kKnightSteps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                         {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  for (const auto& d : kKnightSteps)
    if (OnBoard(f + d[0], r + d[1]) && b.c[(r + d[1]) * 8 + f + d[0]] == (kKnight | byColor << 3))
      return true;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr)
      if ((df || dr) && OnBoard(f + df, r + dr) &&
          b.c[(r + dr) * 8 + f + df] == (kKing | byColor << 3))
        return true;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!df && !dr) continue;
      const bool diagonal = df && dr;
      for (int k = 1;; ++k) {
        const int nf = f + df * k, nr = r + dr * k;
        if (!OnBoard(nf, nr)) break;
        const int x = b.c[nr * 8 + nf];
        if (!x) continue;
        const int t = x & 7;
        if ((x >> 3) == byColor && (t == kQueen || t == (diagonal ? kBishop : kRook))) return true;
        break;
      }
    }
  return false;
}

// Every legal move of the position into `out`; answers how many.
inline int LegalMoves(const Position& d, uint32_t* out) {
  const int us = d.sideToMove, them = 1 - us;
  Cells b;
  std::copy(d.mailbox, d.mailbox + 64, b.c);
  uint32_t cand[kMaxOracleMoves * 2];
  int n = 0;
  auto add = [&](int from, int to, int promo) {
    if (n < kMaxOracleMoves * 2) cand[n++] = uint32_t(from | to << 6 | promo << 12);
  };
  auto piece = [&](int sq) { return b.c[sq] ? b.c[sq] & 7 : 0; };
  auto own = [&](int sq) { return b.c[sq] && (b.c[sq] >> 3) == us; };
  auto theirs = [&](int sq) { return b.c[sq] && (b.c[sq] >> 3) == them; };

  for (int s = 0; s < 64; ++s) {
    if (!own(s)) continue;
    const int t = piece(s), f = s & 7, r = s >> 3;
    if (t == kPawn) {
      const int dir = us == kWhite ? 1 : -1, last = us == kWhite ? 7 : 0,
                start = us == kWhite ? 1 : 6;
      auto pawnTo = [&](int to) {
        if ((to >> 3) == last)
          for (int p = kQueen; p >= kKnight; --p) add(s, to, p);
        else
          add(s, to, 0);
      };
      const int r1 = r + dir;
      if (!OnBoard(f, r1)) continue;
      if (!b.c[r1 * 8 + f]) {
        pawnTo(r1 * 8 + f);
        if (r == start && !b.c[(r1 + dir) * 8 + f]) add(s, (r1 + dir) * 8 + f, 0);
      }
      for (int df = -1; df <= 1; df += 2) {
        if (!OnBoard(f + df, r1)) continue;
        const int to = r1 * 8 + f + df;
        if (theirs(to)) pawnTo(to);
        if (d.epSquare && to == d.epSquare && !b.c[to]) add(s, to, 0);
      }
    } else if (t == kKnight || t == kKing) {
      for (int df = -2; df <= 2; ++df)
        for (int dr = -2; dr <= 2; ++dr) {
          const int a = df < 0 ? -df : df, c = dr < 0 ? -dr : dr;
          const bool step = t == kKnight ? (a * c == 2) : (a <= 1 && c <= 1 && (a || c));
          if (step && OnBoard(f + df, r + dr) && !own((r + dr) * 8 + f + df))
            add(s, (r + dr) * 8 + f + df, 0);
        }
    } else {
      for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
          if (!df && !dr) continue;
          const bool diagonal = df && dr;
          if ((t == kBishop && !diagonal) || (t == kRook && diagonal)) continue;
          for (int k = 1;; ++k) {
            const int nf = f + df * k, nr = r + dr * k;
            if (!OnBoard(nf, nr) || own(nr * 8 + nf)) break;
            add(s, nr * 8 + nf, 0);
            if (b.c[nr * 8 + nf]) break;
          }
        }
    }
  }
  const int base = us == kWhite ? 0 : 56, ownRook = kRook | us << 3, ownKing = kKing | us << 3;
  int legalMoves = 0;
  for (int i = 0; i < n; ++i) {
    const int from = int(cand[i] & 63), to = int(cand[i] >> 6 & 63), promo = int(cand[i] >> 12);
    Cells x = b;
    const int movedPiece = x.c[from];
    if ((movedPiece & 7) == kPawn && to == d.epSquare && d.epSquare && !x.c[to] &&
        (from & 7) != (to & 7))
      x.c[us == kWhite ? to - 8 : to + 8] = 0;
    x.c[to] = promo ? (promo | us << 3) : movedPiece;
    x.c[from] = 0;
    int rs = -1;
    for (int s = 0; s < 64; ++s)
      if (x.c[s] == ownKing) rs = s;
    if (rs >= 0 && !IsAttacked(x, rs, them) && legalMoves < kMaxOracleMoves)
      out[legalMoves++] = cand[i];
  }
  // Castling (any files, as in Chess960): the right, its king and rook on their squares, every
  // square of the king's way to the g- or c-file and of the rook's way to the f- or d-file
  // empty but for those two, the king not in check, no square of its way attacked on the board
  // without king and rook, and the king not attacked once both stand on their new squares. It
  // is written as the king taking its rook, or as the king's landing square for a king that
  // moves two files when the board is not in Chess960 mode.
  for (int side = kKingSide; side <= kQueenSide; ++side) {
    const int r = RightIndex(us, side);
    const int king = d.castlingKingSquare[us], rook = d.castlingRook[r];
    const int kingTo = base + (side == kKingSide ? 6 : 2),
              rookTo = base + (side == kKingSide ? 5 : 3);
    if ((d.castling & kRightBits[r]) || b.c[king] != ownKing || b.c[rook] != ownRook) continue;
    Cells lifted = b;
    lifted.c[king] = lifted.c[rook] = 0;
    bool possible = !IsAttacked(b, king, them);
    for (int sq = std::min(king, kingTo); sq <= std::max(king, kingTo); ++sq)
      possible = possible && !lifted.c[sq] && !IsAttacked(lifted, sq, them);
    for (int sq = std::min(rook, rookTo); sq <= std::max(rook, rookTo); ++sq)
      possible = possible && !lifted.c[sq];
    lifted.c[kingTo] = ownKing;
    lifted.c[rookTo] = ownRook;
    if (!possible || IsAttacked(lifted, kingTo, them) || legalMoves >= kMaxOracleMoves) continue;
    const bool twoFiles = kingTo - king == 2 || king - kingTo == 2;
    out[legalMoves++] = uint32_t(king | (d.chess960 || !twoFiles ? rook : kingTo) << 6);
  }
  std::sort(out, out + legalMoves);
  return legalMoves;
}

// The board's own list in the same packing, sorted.
inline int BoardList(const Position& d, uint32_t* out) {
  int n = 0;
  for (int i = 0; i < d.moveCount && n < kMaxOracleMoves; ++i) {
    const Move j = d.moves[i];
    out[n++] = uint32_t(j.fields.from | j.fields.to << 6 | j.fields.promotion << 12);
  }
  std::sort(out, out + n);
  return n;
}

}  // namespace oracle
