// Move-path counting with the engine's own picker, make/unmake and legality test.
#include "search/perft.h"

#include "search/sort.h"

namespace {

u64 Cuenta(CDiagrama& d, int profundidad);

u64 CuentaCon(CDiagrama& d, int profundidad, CSort& s) {
  s.Inicia(d, CSort::kModoPrincipal);
  const int c = d.ColorJuegan;
  const int32_t ep = d.en_pasant, enr = d.enroque;
  u64 n = 0;
  for (CJugada m = s.Siguiente(); m != 0; m = s.Siguiente()) {
    if (m.desglose.captura == rey) continue;  // only in a position that cannot arise
    d.Mueve(m);
    if (!d.Atacada(d.PosReyes[c], c)) n += profundidad > 1 ? Cuenta(d, profundidad - 1) : 1;
    d.DesMueve(m);
    d.en_pasant = ep;
    d.enroque = enr;
  }
  return n;
}

// Each remaining depth takes the search's picker of that level (a count never runs inside a
// search, and no two levels of the count share a depth); a count deeper than the search's
// levels builds its own at the top.
u64 Cuenta(CDiagrama& d, int profundidad) {
  if (profundidad < kNivelesPicker) return CuentaCon(d, profundidad, PickersBusqueda[profundidad]);
  CSort s;
  return CuentaCon(d, profundidad, s);
}

}  // namespace

u64 Perft(CDiagrama& d, int profundidad) {
  if (profundidad <= 0) return 1;
  // No hints: the picker takes its hash move and killers from the board.
  const CJugada hash = d.jugadaHash, k0 = d.killer[0], k1 = d.killer[1];
  d.jugadaHash = d.killer[0] = d.killer[1] = 0;
  d.GetHash();
  const u64 n = Cuenta(d, profundidad);
  d.jugadaHash = hash;
  d.killer[0] = k0;
  d.killer[1] = k1;
  return n;
}
