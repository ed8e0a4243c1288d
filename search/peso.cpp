// Ordering weights of the picker's moves: hash move, killers, exchange bands and the escape
// of threatened pieces.
#include "board/checks.h"
#include "search/sort.h"

namespace {
constexpr u32 kMascaraMovimiento = 0x7fffff;
// Bits 0-22 keep the move and the nine above are replaced, so a second weighing overrides the
// first.
inline void PonPeso(CJugada& m, int peso) { m.ms = (m.ms & kMascaraMovimiento) | (u32(peso) & 511u) << 23; }
}  // namespace

// The first match wins: a capture that is also the hash move gets 496. A capture failing EsBuena
// drops to the 16 band only if the mover outvalues victim plus promotion.
void CSort::PesoJugada(CJugada& m) const {
  const u32 clave = m.ms & kMascaraMovimiento;
  if (clave == jugadaHash) return PonPeso(m, 496);
  if (clave == killer[0] || clave == killer[1]) return PonPeso(m, 240);
  const int p = m.desglose.Pieza, v = m.desglose.captura, r = m.desglose.corona;
  if (r + v != 0) {
    if (EsBuena(m)) return PonPeso(m, 320 + r + v);
    if (ValorPieza[p] > ValorPieza[v] + ValorPieza[r]) return PonPeso(m, 16 + r + v);
    return PonPeso(m, 256 + r + v);
  }
  if (((amenazadas >> m.desglose.desde) & 1) && EsSegura(m)) return PonPeso(m, 80 + p);
  PonPeso(m, 64);
}

void CSort::CalculaPeso(CJugada* j, int tope) {
  QCHECK(tope < MAXJUGADAS, "CalculaPeso");
  for (int i = 0; i < tope; ++i) PesoJugada(j[i]);
}

void CSort::CalculaPesoQ(CJugada* j, int tope) {
  QCHECK(tope < MAXJUGADAS, "CalculaPesoQ");
  for (int i = 0; i < tope; ++i) {
    CJugada& m = j[i];
    const int p = m.desglose.Pieza, v = m.desglose.captura, r = m.desglose.corona;
    // Subtracting the mover's type favours lower-numbered capturers: with v = 3, r = 0 and EsBuena
    // true, p = 1 gives 322 and p = 5 gives 318.
    const int d = r + v - p;
    if (EsBuena(m)) PonPeso(m, 320 + d);
    else if (ValorPieza[p] > ValorPieza[v] + ValorPieza[r]) PonPeso(m, 16 + d);
    else PonPeso(m, 256 + d);
  }
}
