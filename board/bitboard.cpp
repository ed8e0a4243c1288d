#include "board/bitboard.h"

#include "eval/pst.h"

namespace {

static_assert(kTablasBits.primeraFila[0][0] == 0xFE && kTablasBits.primeraFila[0][7] == 0x7F &&
                  kTablasBits.primeraFila[63][3] == 0x14,
              "first-rank attack convention");
static_assert(kTablasBits.deBruijn[0] == 31 && kTablasBits.deBruijn[1] == 0 && kTablasBits.deBruijn[7] == 2,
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
