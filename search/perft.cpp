// Move-path counting: in bulk with the legal generator, and in full with the picker.
#include "search/perft.h"

#include "board/movegen.h"
#include "search/sort.h"

namespace {

// Bulk count: the list of the last ply is counted, not walked.
u64 CuentaLegal(CDiagrama& d, int profundidad) {
  CJugada lista[MAXJUGADAS];  // the legal generator's bound (board/movegen.h)
  const int n = GeneraJugadasLegales(d, lista);
  if (profundidad <= 1) return u64(n);
  const int32_t ep = d.en_pasant, enr = d.enroque;
  u64 total = 0;
  for (int i = 0; i < n; ++i) {
    d.Mueve(lista[i]);
    total += CuentaLegal(d, profundidad - 1);
    d.DesMueve(lista[i]);
    d.en_pasant = ep;
    d.enroque = enr;
  }
  return total;
}

u64 CuentaPicker(CDiagrama& d, int profundidad);

u64 CuentaCon(CDiagrama& d, int profundidad, CSort& s) {
  s.Inicia(d, CSort::kModoPrincipal);
  const int c = d.ColorJuegan;
  const int32_t ep = d.en_pasant, enr = d.enroque;
  u64 n = 0;
  for (CJugada m = s.Siguiente(); m != 0; m = s.Siguiente()) {
    if (m.desglose.captura == rey) continue;  // only in a position that cannot arise
    d.Mueve(m);
    if (!d.Atacada(d.PosReyes[c], c)) n += profundidad > 1 ? CuentaPicker(d, profundidad - 1) : 1;
    d.DesMueve(m);
    d.en_pasant = ep;
    d.enroque = enr;
  }
  return n;
}

// Each remaining depth takes the search's picker of that level (a count never runs inside a
// search, and no two levels of the count share a depth); a count deeper than the search's
// levels builds its own at the top.
u64 CuentaPicker(CDiagrama& d, int profundidad) {
  if (profundidad < kNivelesPicker) return CuentaCon(d, profundidad, PickersBusqueda[profundidad]);
  CSort s;
  return CuentaCon(d, profundidad, s);
}

// The picker takes its hash move and killers from the board: a count runs without them.
struct SinPistas {
  CDiagrama& d;
  const CJugada hash, k0, k1;
  explicit SinPistas(CDiagrama& b) : d(b), hash(b.jugadaHash), k0(b.killer[0]), k1(b.killer[1]) {
    d.jugadaHash = d.killer[0] = d.killer[1] = 0;
  }
  ~SinPistas() {
    d.jugadaHash = hash;
    d.killer[0] = k0;
    d.killer[1] = k1;
  }
};

// The legal root moves as the picker hands them out.
int RaizPicker(CDiagrama& d, CJugada* lista) {
  static thread_local CSort s;
  s.Inicia(d, CSort::kModoPrincipal);
  int n = 0;
  for (CJugada m = s.Siguiente(); m != 0; m = s.Siguiente())
    if (m.desglose.captura != rey && d.EsLegal(m)) lista[n++] = m;
  lista[n] = 0;
  return n;
}

}  // namespace

u64 Perft(CDiagrama& d, int profundidad) {
  if (profundidad <= 0) return 1;
  d.GetHash();
  return CuentaLegal(d, profundidad);
}

u64 PerftCompleto(CDiagrama& d, int profundidad) {
  if (profundidad <= 0) return 1;
  SinPistas sin(d);
  d.GetHash();
  return CuentaPicker(d, profundidad);
}

u64 Divide(CDiagrama& d, int profundidad, bool completo, void (*informa)(CJugada m, u64 n)) {
  if (profundidad <= 0) return 1;
  SinPistas sin(d);
  d.GetHash();
  CJugada lista[MAXJUGADAS];  // legal moves: the legal generator's bound (board/movegen.h)
  const int n = completo ? RaizPicker(d, lista) : GeneraJugadasLegales(d, lista);
  const int32_t ep = d.en_pasant, enr = d.enroque;
  u64 total = 0;
  for (int i = 0; i < n; ++i) {
    d.Mueve(lista[i]);
    const u64 k = profundidad == 1 ? 1 : completo ? CuentaPicker(d, profundidad - 1) : CuentaLegal(d, profundidad - 1);
    d.DesMueve(lista[i]);
    d.en_pasant = ep;
    d.enroque = enr;
    informa(lista[i], k);
    total += k;
  }
  return total;
}
