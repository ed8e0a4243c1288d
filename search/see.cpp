// Attack queries and the exchange test of the picker, on its snapshot and the attack
// information of CalculaAtaques.
#include "search/sort.h"

#include "board/bitboard.h"

const int ValorPieza[8] = {0, 100, 300, 300, 500, 900, 999999, 0};

namespace {
constexpr int kSinAtacante = 30000;
}

int CSort::TipoEn(int s) const {
  const CDiagrama& d = *pos;
  const u64 b = BitCasilla[s];
  if (!((d.ocupadas[blanco] | d.ocupadas[negro]) & b)) return ninguna;
  for (int t = peon; t <= rey; ++t)
    if ((d.bitboards[t][blanco] | d.bitboards[t][negro]) & b) return t;
  return ninguna;
}

bool CSort::CasillaAtacada(int s, int color) const {
  const int otro = 1 - color;
  return ((ataques[otro][0] | ataquesPeon[otro]) >> s) & 1;
}

int CSort::MenorAtacante(int s) const {
  const int them = 1 - pos->ColorJuegan;
  // Their pawns that attack s: for white to move black pawns above s, else white pawns below.
  const int fila = them == negro ? 7 : 1;
  if (Ataques[fila][s] & pos->bitboards[peon][them]) return ValorPieza[peon];
  for (int t = caballo; t <= dama; ++t)
    if ((ataquesGrupo[them][t] >> s) & 1) return ValorPieza[t];
  return kSinAtacante;
}

int CSort::Atacantes(int s, int c) const {
  const u64 bit = BitCasilla[s];
  const u64* a = ataques[c];
  const int* sq = casillas[c];
  // Pawns: white ones attack s from below, black ones from above (row 1 and row 7 of Ataques
  // read backwards), never across the board edge.
  int n = CuentaBits(Ataques[c == blanco ? 1 : 7][s] & pos->bitboards[peon][c]);
  // Slot 0 holds every piece attack: without a direct attacker no back piece counts either.
  if (!(a[0] & bit)) return n;
  const u64* grupo = ataquesGrupo[c];
  const int nc = grupo[caballo] & bit ? cuentas[caballo][c] : 0;
  const int na = cuentas[alfil][c], nt = cuentas[torre][c], nd = cuentas[dama][c];
  // A group none of whose pieces attacks s adds nothing of its own (the loops below skip it).
  const int naDirectos = grupo[alfil] & bit ? na : 0;
  const int ntDirectos = grupo[torre] & bit ? nt : 0;
  const int ndDirectos = grupo[dama] & bit ? nd : 0;
  for (int i = 0; i < nc; ++i)
    if (a[kSlotCaballo + i] & bit) ++n;
  // A back piece counts when it attacks a front attacker and its empty-board pattern reaches s.
  for (int i = 0; i < naDirectos; ++i) {
    if (!(a[kSlotAlfil + i] & bit)) continue;
    ++n;
    const u64 frente = BitCasilla[sq[kSlotAlfil + i]];
    for (int k = 0; k < nd; ++k)
      if ((a[kSlotDama + k] & frente) && (Ataques[dama][sq[kSlotDama + k]] & bit)) ++n;
  }
  for (int i = 0; i < ntDirectos; ++i) {
    if (!(a[kSlotTorre + i] & bit)) continue;
    ++n;
    const u64 frente = BitCasilla[sq[kSlotTorre + i]];
    for (int k = 0; k < nd; ++k)
      if ((a[kSlotDama + k] & frente) && (Ataques[dama][sq[kSlotDama + k]] & bit)) ++n;
    for (int k = 0; k < nt; ++k)
      if ((a[kSlotTorre + k] & frente) && (Ataques[torre][sq[kSlotTorre + k]] & bit)) ++n;
  }
  for (int i = 0; i < ndDirectos; ++i) {
    if (!(a[kSlotDama + i] & bit)) continue;
    ++n;
    const u64 frente = BitCasilla[sq[kSlotDama + i]];
    for (int k = 0; k < na; ++k)
      if ((a[kSlotAlfil + k] & frente) && (Ataques[alfil][sq[kSlotAlfil + k]] & bit)) ++n;
    for (int k = 0; k < nt; ++k)
      if ((a[kSlotTorre + k] & frente) && (Ataques[torre][sq[kSlotTorre + k]] & bit)) ++n;
  }
  if (a[kSlotRey] & bit) ++n;
  return n;
}

bool CSort::EsBuena(CJugada m) const {
  const int p = m.desglose.Pieza, v = m.desglose.captura, t = m.desglose.hasta;
  if (v == ninguna && m.desglose.corona == 0) return false;
  const int us = pos->ColorJuegan, them = 1 - us;
  if (p < v && !(p == caballo && v == alfil)) return true;
  if (!CasillaAtacada(t, us)) return true;
  if (ValorPieza[p] != ValorPieza[v] && MenorAtacante(t) < ValorPieza[p]) return false;
  return Atacantes(t, us) - Atacantes(t, them) > 0;
}

// A threatened pawn's single push onto an attacked square is never counted as safe: the
// pawn would stand attacked again on its new square.
bool CSort::EsSegura(CJugada m) const {
  const int desde = m.desglose.desde, t = m.desglose.hasta;
  const int p = TipoEn(desde);
  const int us = pos->ColorJuegan, them = 1 - us;
  if (!CasillaAtacada(t, us)) return true;
  if (MenorAtacante(t) < ValorPieza[p]) return false;
  if (p != peon) return Atacantes(t, us) - Atacantes(t, them) > 0;
  const int paso = t - desde;
  return paso == 16 || paso == -16;
}
