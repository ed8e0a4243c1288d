// Checks shared by the fuzz targets: the position record's invariants recomputed from scratch,
// and a snapshot of the board fields that make and unmake must restore. A broken check prints
// what broke and aborts, which libFuzzer reports as a crash with the input that caused it.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/bitboard.h"
#include "board/diagrama.h"
#include "eval/pst.h"

namespace fuzzcheck {

[[noreturn]] inline void Falla(const char* que, const CDiagrama& d) {
  // EscribeFen writes only into its own buffer, so a copy keeps the board untouched.
  CDiagrama copia = d;
  fprintf(stderr, "fuzz check failed: %s\nposition: %s\n", que, copia.EscribeFen());
  abort();
}

#define FUZZ_EXPECT(cond, d) \
  do { \
    if (!(cond)) ::fuzzcheck::Falla(#cond, d); \
  } while (0)

// Every invariant of the record that a set-up, a move or an unmove must keep, kings excepted
// (a refused position may lack them).
inline void Invariantes(const CDiagrama& d) {
  u64 porCasilla[2] = {0, 0};
  int cuenta[16] = {0};
  u32 pst = 0;
  for (int sq = 0; sq < 64; ++sq) {
    const int codigo = d.casilla[sq];
    const u64 bit = u64(1) << sq;
    if (codigo == 0) {
      FUZZ_EXPECT(((d.ocupadas[0] | d.ocupadas[1]) & bit) == 0, d);
      continue;
    }
    const int tipo = codigo & 7, color = codigo >> 3;
    FUZZ_EXPECT(tipo >= peon && tipo <= rey && color <= 1, d);
    for (int t = 0; t < 8; ++t)
      for (int c = 0; c < 2; ++c) FUZZ_EXPECT(((d.bitboards[t][c] & bit) != 0) == (t == tipo && c == color), d);
    porCasilla[color] |= bit;
    cuenta[codigo]++;
    pst += u32(TablaPST[codigo][sq]);
  }
  for (int c = 0; c < 2; ++c) {
    FUZZ_EXPECT(d.ocupadas[c] == porCasilla[c], d);
    FUZZ_EXPECT(d.bitboards[0][c] == 0 && d.bitboards[7][c] == 0, d);
  }
  for (int code = 0; code < 16; ++code) FUZZ_EXPECT(d.cuenta[code] == cuenta[code], d);
  FUZZ_EXPECT(u32(d.valorPST) == pst, d);
  FUZZ_EXPECT(d.en_pasant >= 0 && d.en_pasant < 64, d);
  FUZZ_EXPECT(d.enroque >= 0 && d.enroque <= 0x3f, d);
  FUZZ_EXPECT(d.ColorJuegan == blanco || d.ColorJuegan == negro, d);
}

// The invariants of a playable position: the above plus one king per side where PosReyes says.
inline void InvariantesJugable(const CDiagrama& d) {
  Invariantes(d);
  FUZZ_EXPECT(d.casilla[d.PosReyes[blanco]] == rey, d);
  FUZZ_EXPECT(d.casilla[d.PosReyes[negro]] == (rey | negro << 3), d);
  FUZZ_EXPECT(d.cuenta[rey] == 1 && d.cuenta[rey | negro << 3] == 1, d);
}

// The fields that Mueve followed by DesMueve (with enroque and en_pasant saved by the caller)
// must give back exactly.
struct Foto {
  u64 hash;
  int32_t ColorJuegan;
  u64 ocupadas[2];
  u64 bitboards[8][2];
  int32_t PosReyes[2];
  int32_t casilla[64];
  int32_t enroque, en_pasant, valorPST;
  int32_t cuenta[16];

  explicit Foto(const CDiagrama& d)
      : hash(d.hash), ColorJuegan(d.ColorJuegan), enroque(d.enroque), en_pasant(d.en_pasant),
        valorPST(d.valorPST) {
    memcpy(ocupadas, d.ocupadas, sizeof ocupadas);
    memcpy(bitboards, d.bitboards, sizeof bitboards);
    memcpy(PosReyes, d.PosReyes, sizeof PosReyes);
    memcpy(casilla, d.casilla, sizeof casilla);
    memcpy(cuenta, d.cuenta, sizeof cuenta);
  }
  bool operator==(const Foto& o) const {
    return hash == o.hash && ColorJuegan == o.ColorJuegan && enroque == o.enroque &&
           en_pasant == o.en_pasant && valorPST == o.valorPST &&
           !memcmp(ocupadas, o.ocupadas, sizeof ocupadas) &&
           !memcmp(bitboards, o.bitboards, sizeof bitboards) &&
           !memcmp(PosReyes, o.PosReyes, sizeof PosReyes) &&
           !memcmp(casilla, o.casilla, sizeof casilla) && !memcmp(cuenta, o.cuenta, sizeof cuenta);
  }
};

// The incremental key of `d` equals the key of the same position read back from its FEN text.
inline void ClaveComoLaDelFen(CDiagrama& d, CDiagrama& aux) {
  const u64 clave = d.GetHash();
  aux.ColorJuegan = blanco;
  aux.LeeFen(d.EscribeFen());
  FUZZ_EXPECT(aux.GetHash() == clave, d);
}

// A copy of at most n - 1 bytes of the fuzzer's data, zero-terminated (the data may hold zeros).
inline void CopiaTexto(char* destino, size_t n, const uint8_t* datos, size_t tam) {
  const size_t k = tam < n - 1 ? tam : n - 1;
  memcpy(destino, datos, k);
  destino[k] = 0;
}

}  // namespace fuzzcheck
