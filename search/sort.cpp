// The staged picker: the hand-out state machine over the generators of board/movegen, and
// the threatened pieces that the ordering reads.
#include "search/sort.h"

namespace {

constexpr u32 kMascaraMovimiento = 0x7fffff;  // bits 0-22: the move without its weight
constexpr u32 kPesoHash = 496;

inline int PesoDe(const CJugada& j) { return int(j.ms >> 23); }

}  // namespace

thread_local CSort PickersBusqueda[kNivelesPicker];

void CSort::Inicia(const CDiagrama& d, int m) {
  pos = &d;
  modo = m;
  actual = 0;
  jugadas[0] = 0;
  if (m == kModoPrincipal) {
    jugadaHash = d.jugadaHash.ms & kMascaraMovimiento;
    killer[0] = d.killer[0].ms & kMascaraMovimiento;
    killer[1] = d.killer[1].ms & kMascaraMovimiento;
    amenazadas = 0;
    fase = 0;
    tope = 0;
    return;
  }
  jugadaHash = killer[0] = killer[1] = 0;
  CalculaAtaques();
  tope = GeneraCapturas();
  jugadas[tope] = 0;
  CalculaPesoQ(jugadas, tope);
}

void CSort::CalculaAtaques() {
  const CDiagrama& d = *pos;
  Calcula(d);
  const int us = d.ColorJuegan, them = 1 - us;
  const u64 a = d.ocupadas[us] & ataques[them][0];
  u64 amenaza = (d.ocupadas[us] & ataquesPeon[them]) | (a & ~ataques[us][0]);
  if (a & (d.bitboards[torre][us] | d.bitboards[dama][us]))
    amenaza |= a & (ataquesGrupo[them][caballo] | ataquesGrupo[them][alfil]);
  if (a & d.bitboards[dama][us]) amenaza |= a & ataquesGrupo[them][torre];
  amenazadas = amenaza;
}

int CSort::GeneraCapturas() { return ::GeneraCapturas(*pos, *this, jugadas, actual); }

int CSort::GeneraQuietas() {
  const int n = ::GeneraQuietas(*pos, *this, jugadas, tope);
  const int cuenta = n - tope;
  tope = n;
  return cuenta;
}

int CSort::QuitaHash() {
  if (jugadaHash == 0) return -1;
  const u32 clave = jugadaHash & 0xffff;
  for (int i = actual; i < tope; ++i) {
    if ((jugadas[i].ms & 0xffff) != clave) continue;
    for (int k = i + 1; k < tope; ++k) jugadas[k - 1] = jugadas[k];
    --tope;
    jugadas[tope] = 0;
    jugadas[tope + 1] = 0;
    return i;
  }
  return -1;
}

bool CSort::ValidaHash(CJugada h) { return EsPseudoLegal(*pos, h); }

namespace {
// The selection rule: among the first five hand-outs the heaviest remaining move (earliest
// of equals) is swapped to the front; after that the list order stands.
inline void Elige(CJugada* jugadas, int actual, int tope) {
  if (actual > 4) return;
  int mejor = actual, peso = 0;
  for (int i = actual; i < tope; ++i) {
    const int p = PesoDe(jugadas[i]);
    if (p > peso) {
      peso = p;
      mejor = i;
    }
  }
  if (mejor != actual) {
    const CJugada t = jugadas[actual];
    jugadas[actual] = jugadas[mejor];
    jugadas[mejor] = t;
  }
}
}  // namespace

CJugada CSort::Selecciona() {
  if (actual >= tope) {
    jugadas[actual] = 0;
    return 0;
  }
  Elige(jugadas, actual, tope);
  return jugadas[actual++];
}

CJugada CSort::Siguiente() {
  switch (fase) {
    case 0:
      fase = 1;
      if (ValidaHash(jugadaHash)) {
        jugadas[actual] = jugadaHash | kPesoHash << 23;
        return jugadas[actual++];
      }
      [[fallthrough]];
    case 1:
      CalculaAtaques();
      jugadas[actual] = 0;
      tope = GeneraCapturas();
      jugadas[tope] = 0;
      QuitaHash();
      CalculaPeso(jugadas + actual, tope - actual);
      fase = 2;
      if (actual < tope) {
        Elige(jugadas, actual, tope);
        if (PesoDe(jugadas[actual]) > 256) return jugadas[actual++];
      }
      break;
    case 2:
      if (actual < tope) {
        Elige(jugadas, actual, tope);
        if (PesoDe(jugadas[actual]) > 256) return jugadas[actual++];
      }
      break;
    default:
      return Selecciona();
  }
  // The quiet step: the rest of the moves. The leftover captures keep their weights: a
  // weight depends only on the move and on the state fixed before the capture step, so
  // weighting them afresh would give each the same value again.
  int pesadas = tope;
  GeneraQuietas();
  jugadas[tope] = 0;
  const int quitada = QuitaHash();
  if (quitada >= 0 && quitada < pesadas) --pesadas;
  CalculaPeso(jugadas + pesadas, tope - pesadas);
  fase = 3;
  return Selecciona();
}
