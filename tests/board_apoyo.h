// Helpers of the board tests: moves from coordinate text, whole-board comparison and a
// from-scratch check of every running total.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "board/diagrama.h"
#include "board/zobrist.h"
#include "eval/pst.h"

namespace apoyo {

inline int Casilla(const char* t) { return (t[0] - 'a') + (t[1] - '1') * 8; }

// The move word for "e2e4" / "b7a8q" on this board, with the fields a generator would set.
inline CJugada Jugada(const CDiagrama& d, const char* texto) {
  CJugada j;
  const int f = Casilla(texto), t = Casilla(texto + 2);
  j.desglose.desde = u32(f);
  j.desglose.hasta = u32(t);
  j.desglose.Pieza = u32(d.board(f));
  j.desglose.captura = u32(d.board(t));
  if (d.board(f) == peon && (f & 7) != (t & 7) && d.board(t) == ninguna) {
    j.desglose.alpaso = 1;
    j.desglose.captura = peon;
  }
  const char* letras = " pnbrqk";
  if (texto[4]) j.desglose.corona = u32(strchr(letras, texto[4]) - letras);
  return j;
}

// Every field that a set-up, Mueve or DesMueve may change.
inline void ExpectMismoTablero(const CDiagrama& a, const CDiagrama& b) {
  EXPECT_EQ(a.hash, b.hash);
  EXPECT_EQ(a.ColorJuegan, b.ColorJuegan);
  EXPECT_EQ(0, memcmp(a.ocupadas, b.ocupadas, sizeof a.ocupadas));
  EXPECT_EQ(0, memcmp(a.bitboards, b.bitboards, sizeof a.bitboards));
  EXPECT_EQ(0, memcmp(a.PosReyes, b.PosReyes, sizeof a.PosReyes));
  EXPECT_EQ(0, memcmp(a.casilla, b.casilla, sizeof a.casilla));
  EXPECT_EQ(a.enroque, b.enroque);
  EXPECT_EQ(a.en_pasant, b.en_pasant);
  EXPECT_EQ(a.valorPST, b.valorPST);
  EXPECT_EQ(0, memcmp(a.cuenta, b.cuenta, sizeof a.cuenta));
}

// Mailbox, bitboards, counts, piece-square sum and (when computed) the key agree.
inline void ExpectConsistente(const CDiagrama& d) {
  u64 ocup[2] = {0, 0};
  int cuenta[16] = {0};
  u32 pst = 0;
  u64 clave = Zobrist[kZobristTurno + d.ColorJuegan];
  for (int sq = 0; sq < 64; ++sq) {
    const int c = d.casilla[sq];
    const u64 bit = u64(1) << sq;
    for (int t = 0; t < 8; ++t)
      for (int col = 0; col < 2; ++col)
        EXPECT_EQ((d.bitboards[t][col] & bit) != 0, c != 0 && t == (c & 7) && col == (c >> 3))
            << "square " << sq << " type " << t << " colour " << col;
    if (!c) continue;
    ocup[c >> 3] |= bit;
    cuenta[c]++;
    pst += u32(TablaPST[c][sq]);
    clave ^= Zobrist[IndiceZobrist(sq, c & 7, c >> 3)];
  }
  EXPECT_EQ(d.ocupadas[0], ocup[0]);
  EXPECT_EQ(d.ocupadas[1], ocup[1]);
  EXPECT_EQ(0, memcmp(d.cuenta, cuenta, sizeof cuenta));
  EXPECT_EQ(d.valorPST, int32_t(pst));
  if (d.hash) {
    EXPECT_EQ(d.hash, clave);
  }
}

}  // namespace apoyo
