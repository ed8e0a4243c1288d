#include "board/bitboard.h"

#include "eval/pst.h"

namespace {

struct CTablasBits {
  u64 bit[64];
  u64 noBit[64];
  u64 columna[8];
  u8 primeraFila[64][8];
  u64 diagonal[64];
  u64 antidiagonal[64];
  u32 deBruijn[32];
};

// Rook attacks along one rank: occupancy bit k stands for file k + 1; the edge files are
// always reached when nothing stands between.
constexpr u8 AtaqueFila(int occ, int f) {
  int ocupada = (occ << 1) | 0x81;
  int r = 0;
  for (int g = f + 1; g < 8; ++g) {
    r |= 1 << g;
    if (ocupada & (1 << g)) break;
  }
  for (int g = f - 1; g >= 0; --g) {
    r |= 1 << g;
    if (ocupada & (1 << g)) break;
  }
  return u8(r);
}

constexpr CTablasBits GeneraTablas() {
  CTablasBits t{};
  for (int s = 0; s < 64; ++s) {
    t.bit[s] = u64(1) << s;
    t.noBit[s] = ~t.bit[s];
  }
  for (int f = 0; f < 8; ++f) t.columna[f] = 0x0101010101010101ull << f;
  for (int o = 0; o < 64; ++o)
    for (int f = 0; f < 8; ++f) t.primeraFila[o][f] = AtaqueFila(o, f);
  for (int s = 0; s < 64; ++s) {
    for (int q = 0; q < 64; ++q) {
      if ((q & 7) - (q >> 3) == (s & 7) - (s >> 3)) t.diagonal[s] |= u64(1) << q;
      if ((q & 7) + (q >> 3) == (s & 7) + (s >> 3)) t.antidiagonal[s] |= u64(1) << q;
    }
  }
  for (int i = 0; i < 32; ++i) t.deBruijn[((u32(1) << i) * 0x0E89B2BEu) >> 27] = u32(i);
  return t;
}

constexpr CTablasBits kTablas = GeneraTablas();

static_assert(kTablas.primeraFila[0][0] == 0xFE && kTablas.primeraFila[0][7] == 0x7F &&
                  kTablas.primeraFila[63][3] == 0x14,
              "first-rank attack convention");
static_assert(kTablas.deBruijn[0] == 31 && kTablas.deBruijn[1] == 0 && kTablas.deBruijn[7] == 2,
              "De Bruijn table");

bool EnTablero(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

// Squares reached from s by the steps (df, dr); a slider keeps stepping to the edge.
u64 Pasos(int s, const int (*pasos)[2], int n, bool desliza) {
  u64 r = 0;
  for (int i = 0; i < n; ++i) {
    int f = (s & 7) + pasos[i][0], rk = (s >> 3) + pasos[i][1];
    while (EnTablero(f, rk)) {
      r |= u64(1) << (rk * 8 + f);
      if (!desliza) break;
      f += pasos[i][0];
      rk += pasos[i][1];
    }
  }
  return r;
}

}  // namespace

const u64 (&BitCasilla)[64] = kTablas.bit;
const u64 (&NoBitCasilla)[64] = kTablas.noBit;
const u64 (&MascaraColumna)[8] = kTablas.columna;
const u8 (&firstRankAttacks)[64][8] = kTablas.primeraFila;
const u64 (&diagonalMask)[64] = kTablas.diagonal;
const u64 (&antidiagMask)[64] = kTablas.antidiagonal;
const u32 (&TablaDeBruijn)[32] = kTablas.deBruijn;

u64 Ataques[8][64];

void InicializaTablas() {
  static const int kCaballo[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  static const int kAlfil[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  static const int kTorre[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  static const int kRey[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  static const int kPeonNegro[2][2] = {{-1, -1}, {1, -1}};
  static const int kPeonBlanco[2][2] = {{-1, 1}, {1, 1}};

  InstalaPst();
  for (auto& fila : Ataques)
    for (u64& a : fila) a = 0;
  for (int s = 0; s < 64; ++s) {
    Ataques[peon][s] = Pasos(s, kPeonNegro, 2, false);
    Ataques[caballo][s] = Pasos(s, kCaballo, 8, false);
    Ataques[alfil][s] = Pasos(s, kAlfil, 4, true);
    Ataques[torre][s] = Pasos(s, kTorre, 4, true);
    Ataques[dama][s] = Ataques[alfil][s] | Ataques[torre][s];
    Ataques[rey][s] = Pasos(s, kRey, 8, false);
    Ataques[7][s] = Pasos(s, kPeonBlanco, 2, false);
  }
}
