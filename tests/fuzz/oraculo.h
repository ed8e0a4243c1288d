// An independent legal-move generator for the fuzz targets: plain mailbox code that shares
// nothing with the engine's generator but the board's cells, side to move, castling bits and
// en-passant square. Moves are packed as from | to << 6 | promotion type << 12.
#pragma once
#include <algorithm>
#include <cstdint>

#include "board/diagrama.h"

namespace oraculo {

// Legales copies the board's 64 cells, collects pseudo-legal moves and castlings as packed
// integers, then plays each on a scratch copy and keeps those that leave its own king unattacked.
// Atacada answers the attack question for both the castling tests and that final filter. Lista
// packs the moves the board already holds in the same way, and both outputs are sorted, so the two
// lists can be compared element by element. Each output buffer needs room for kMaxJugadas entries.
enum { kMaxJugadas = 256 };  // legal chess positions have at most 218 moves

struct Celdas {
  int c[64];
};

inline bool Dentro(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

// Whether a piece of colour `por` attacks square s on the cells.
inline bool Atacada(const Celdas& b, int s, int por) {
  const int f = s & 7, r = s >> 3;
  const int pr = por == blanco ? r - 1 : r + 1;  // rank the attacking pawns stand on
  for (int df = -1; df <= 1; df += 2)
    if (Dentro(f + df, pr) && b.c[pr * 8 + f + df] == (peon | por << 3)) return true;
  static const int kCaballo[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  for (const auto& d : kCaballo)
    if (Dentro(f + d[0], r + d[1]) && b.c[(r + d[1]) * 8 + f + d[0]] == (caballo | por << 3)) return true;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr)
      if ((df || dr) && Dentro(f + df, r + dr) && b.c[(r + dr) * 8 + f + df] == (rey | por << 3)) return true;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!df && !dr) continue;
      const bool diagonal = df && dr;
      // Walks one ray outward until the edge or the first occupied cell; whatever stands there
      // ends the ray, so a slider behind another piece does not count.
      for (int k = 1;; ++k) {
        const int nf = f + df * k, nr = r + dr * k;
        if (!Dentro(nf, nr)) break;
        const int x = b.c[nr * 8 + nf];
        if (!x) continue;
        const int t = x & 7;
        if ((x >> 3) == por && (t == dama || t == (diagonal ? alfil : torre))) return true;
        break;
      }
    }
  return false;
}

// Every legal move of the position into `out`; answers how many.
inline int Legales(const CDiagrama& d, uint32_t* out) {
  const int us = d.ColorJuegan, them = 1 - us;
  Celdas b;
  std::copy(d.casilla, d.casilla + 64, b.c);
  // Holds twice the legal maximum because pseudo-legal moves are collected before the king test;
  // agrega silently drops what would not fit.
  uint32_t cand[kMaxJugadas * 2];
  int n = 0;
  auto agrega = [&](int from, int to, int promo) {
    if (n < kMaxJugadas * 2) cand[n++] = uint32_t(from | to << 6 | promo << 12);
  };
  auto pieza = [&](int sq) { return b.c[sq] ? b.c[sq] & 7 : 0; };
  // The non-zero test comes first because an empty cell shifted right by 3 gives 0, which is also
  // a colour value.
  auto propia = [&](int sq) { return b.c[sq] && (b.c[sq] >> 3) == us; };
  auto ajena = [&](int sq) { return b.c[sq] && (b.c[sq] >> 3) == them; };

  for (int s = 0; s < 64; ++s) {
    if (!propia(s)) continue;
    const int t = pieza(s), f = s & 7, r = s >> 3;
    if (t == peon) {
      const int dir = us == blanco ? 1 : -1, ultima = us == blanco ? 7 : 0, inicio = us == blanco ? 1 : 6;
      auto pawnTo = [&](int to) {
        if ((to >> 3) == ultima)
          for (int p = dama; p >= caballo; --p) agrega(s, to, p);
        else
          agrega(s, to, 0);
      };
      const int r1 = r + dir;
      if (!Dentro(f, r1)) continue;
      if (!b.c[r1 * 8 + f]) {
        pawnTo(r1 * 8 + f);
        if (r == inicio && !b.c[(r1 + dir) * 8 + f]) agrega(s, (r1 + dir) * 8 + f, 0);
      }
      for (int df = -1; df <= 1; df += 2) {
        if (!Dentro(f + df, r1)) continue;
        const int to = r1 * 8 + f + df;
        if (ajena(to)) pawnTo(to);
        // Zero means no en-passant square; a1 has index 0 but can never be one.
        if (d.en_pasant && to == d.en_pasant && !b.c[to]) agrega(s, to, 0);
      }
    } else if (t == caballo || t == rey) {
      for (int df = -2; df <= 2; ++df)
        for (int dr = -2; dr <= 2; ++dr) {
          const int a = df < 0 ? -df : df, c = dr < 0 ? -dr : dr;
          // A product of 2 occurs only for offsets 1 and 2, the knight's jump; the king takes the
          // same loop limited to one step.
          const bool paso = t == caballo ? (a * c == 2) : (a <= 1 && c <= 1 && (a || c));
          if (paso && Dentro(f + df, r + dr) && !propia((r + dr) * 8 + f + df)) agrega(s, (r + dr) * 8 + f + df, 0);
        }
    } else {
      for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
          if (!df && !dr) continue;
          const bool diagonal = df && dr;
          if ((t == alfil && !diagonal) || (t == torre && diagonal)) continue;
          for (int k = 1;; ++k) {
            const int nf = f + df * k, nr = r + dr * k;
            // An own piece stops the ray before its square; an enemy piece is added as a capture
            // and then stops it.
            if (!Dentro(nf, nr) || propia(nr * 8 + nf)) break;
            agrega(s, nr * 8 + nf, 0);
            if (b.c[nr * 8 + nf]) break;
          }
        }
    }
  }
  // Castling: the rights, the rook on its corner, empty squares between, and a king that is
  // not in check and crosses no attacked square.
  const int base = us == blanco ? 0 : 56, torreC = torre | us << 3, reyC = rey | us << 3;
  // A set bit means a lost right, so castling needs every bit of its mask clear. White's masks 6
  // and 5 share bit 2, which therefore bars both sides.
  const int corto = us == blanco ? 6 : 0x28, largo = us == blanco ? 5 : 0x18;
  if (b.c[base + 4] == reyC && !Atacada(b, base + 4, them)) {
    if (!(d.enroque & corto) && b.c[base + 7] == torreC && !b.c[base + 5] && !b.c[base + 6] &&
        !Atacada(b, base + 5, them) && !Atacada(b, base + 6, them))
      agrega(base + 4, base + 6, 0);
    // The b-file square must be empty for the rook to pass but may be attacked, as the king never
    // crosses it.
    if (!(d.enroque & largo) && b.c[base] == torreC && !b.c[base + 1] && !b.c[base + 2] && !b.c[base + 3] &&
        !Atacada(b, base + 3, them) && !Atacada(b, base + 2, them))
      agrega(base + 4, base + 2, 0);
  }

  int legales = 0;
  for (int i = 0; i < n; ++i) {
    // Undoes the packing: 12 to 28 is stored as 12 + 28 * 64 = 1804, and gives back 12, 28 and
    // promotion 0.
    const int from = int(cand[i] & 63), to = int(cand[i] >> 6 & 63), promo = int(cand[i] >> 12);
    Celdas x = b;
    const int movida = x.c[from];
    // A diagonal pawn move to the empty en-passant square takes the pawn behind it: white landing
    // on 43 clears 35. This must precede the write to the target cell, which would make it look
    // occupied.
    if ((movida & 7) == peon && to == d.en_pasant && d.en_pasant && !x.c[to] && (from & 7) != (to & 7))
      x.c[us == blanco ? to - 8 : to + 8] = 0;
    // Ordinary king steps change the index by 1, 7, 8 or 9, so a difference of 2 is castling and
    // the rook moves too, for example from 7 to 5.
    if ((movida & 7) == rey && to - from == 2) {
      x.c[from + 1] = x.c[from + 3];
      x.c[from + 3] = 0;
    }
    if ((movida & 7) == rey && from - to == 2) {
      x.c[from - 1] = x.c[from - 4];
      x.c[from - 4] = 0;
    }
    x.c[to] = promo ? (promo | us << 3) : movida;
    x.c[from] = 0;
    // Searched after the move, since the king itself may have moved; with no king on the board rs
    // stays -1 and no move is kept.
    int rs = -1;
    for (int s = 0; s < 64; ++s)
      if (x.c[s] == reyC) rs = s;
    if (rs >= 0 && !Atacada(x, rs, them) && legales < kMaxJugadas) out[legales++] = cand[i];
  }
  std::sort(out, out + legales);
  return legales;
}

// The board's own list in the same packing, sorted.
inline int Lista(const CDiagrama& d, uint32_t* out) {
  int n = 0;
  for (int i = 0; i < d.nJugadas && n < kMaxJugadas; ++i) {
    const CJugada j = d.jugadas[i];
    out[n++] = uint32_t(j.desglose.desde | j.desglose.hasta << 6 | j.desglose.corona << 12);
  }
  std::sort(out, out + n);
  return n;
}

}  // namespace oraculo
