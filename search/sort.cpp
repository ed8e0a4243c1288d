// The staged picker: snapshot, attack information, generation in a fixed order and the
// hand-out state machine.
#include "search/sort.h"

#include "board/bitboard.h"
#include "board/checks.h"

namespace {

constexpr u64 kColumnaA = 0x0101010101010101ull;
constexpr u64 kColumnaH = kColumnaA << 7;
constexpr u32 kMascaraMovimiento = 0x7fffff;  // bits 0-22: the move without its weight
constexpr u32 kPesoHash = 496;

inline u32 Palabra(int desde, int hasta, int pieza) {
  return u32(desde) | u32(hasta) << 6 | u32(pieza) << 20;
}
inline u32 ConCorona(u32 m, int corona) { return m | u32(corona) << 12; }
inline u32 ConCaptura(u32 m, int captura) { return m | u32(captura) << 16; }
constexpr u32 kBitAlPaso = 1u << 15;

inline int PesoDe(const CJugada& j) { return int(j.ms >> 23); }

// Destinations from which a piece of each type gives direct check, with the occupancy before
// the move. A knight's and a pawn's are read backwards from their king's square.
typedef u64 TablaJaques[8];
inline void Jaques(const CSort& s, TablaJaques& j) {
  j[ninguna] = 0;
  j[peon] = Ataques[s.ColorJuegan == blanco ? 1 : 7][s.reyContrario];
  j[caballo] = Ataques[caballo][s.reyContrario];
  j[alfil] = s.jaqueAlfil;
  j[torre] = s.jaqueTorre;
  j[dama] = s.jaqueAlfil | s.jaqueTorre;
  j[rey] = 0;
  j[7] = 0;
}
inline u32 Jaque(const TablaJaques& j, int tipo, int hasta) { return u32((j[tipo] >> hasta) & 1) << 19; }

// The moves of every piece of one slot group to the squares of `destinos`, in slot order and
// ascending destination; captures carry the captured type.
inline int GeneraGrupo(const CSort& s, int tipo, int base, u64 destinos, bool capturas, const TablaJaques& j,
                       CJugada* jugadas, int n) {
  const int us = s.ColorJuegan;
  for (int i = 0; i < s.cuentas[tipo][us]; ++i) {
    const int desde = s.casillas[us][base + i];
    u64 b = s.ataques[us][base + i] & destinos;
    while (b) {
      const int hasta = SacaBit(b);
      u32 m = Palabra(desde, hasta, tipo) | Jaque(j, tipo, hasta);
      if (capturas) m = ConCaptura(m, s.TipoEn(hasta));
      jugadas[n++] = m;
    }
  }
  return n;
}

}  // namespace

thread_local CSort PickersBusqueda[kNivelesPicker];

void CSort::Inicia(const CDiagrama& d, int m) {
  modo = m;
  ColorJuegan = d.ColorJuegan;
  enroque = d.enroque;
  en_pasant = d.en_pasant;
  ocupadas[blanco] = d.ocupadas[blanco];
  ocupadas[negro] = d.ocupadas[negro];
  for (int t = 0; t < 8; ++t) {
    bitboards[t][blanco] = d.bitboards[t][blanco];
    bitboards[t][negro] = d.bitboards[t][negro];
  }
  reyes[blanco] = d.PosReyes[blanco];
  reyes[negro] = d.PosReyes[negro];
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
  const u64 peonesB = bitboards[peon][blanco], peonesN = bitboards[peon][negro];
  ataquesPeon[blanco] = ((peonesB & ~kColumnaH) << 9) | ((peonesB & ~kColumnaA) << 7);
  ataquesPeon[negro] = ((peonesN & ~kColumnaA) >> 9) | ((peonesN & ~kColumnaH) >> 7);

  const u64 occ = ocupadas[blanco] | ocupadas[negro];
  for (int c = blanco; c <= negro; ++c) {
    u64 b = bitboards[rey][c];
    // A playable position has one king per side; without one the king slot is simply empty.
    const int sq = b ? SacaBit(b) : reyes[c] & 63;
    reyes[c] = sq;
    casillas[c][kSlotRey] = sq;
    ataques[c][kSlotRey] = bitboards[rey][c] ? Ataques[rey][sq] : 0;
  }
  reyContrario = reyes[1 - ColorJuegan];
  bitReyContrario = BitCasilla[reyContrario];
  jaqueTorre = AtaquesFila(occ, reyContrario) | AtaquesColumna(occ, reyContrario);
  jaqueAlfil = AtaquesDiagonal(occ, reyContrario) | AtaquesAntidiagonal(occ, reyContrario);

  static const int kBase[8] = {0, 0, kSlotCaballo, kSlotAlfil, kSlotTorre, kSlotDama, 0, 0};
  for (int c = blanco; c <= negro; ++c) {
    u64 total = ataques[c][kSlotRey];
    for (int t = caballo; t <= dama; ++t) {
      u64 b = bitboards[t][c];
      u64 grupo = 0;
      int n = 0;
      // A group holds every piece of a playable position; on any other board the excess
      // is left out rather than written past the group.
      while (b && n < kSlotsGrupo) {
        const int sq = SacaBit(b);
        u64 a;
        switch (t) {
          case caballo: a = Ataques[caballo][sq]; break;
          case alfil: a = AtaquesDiagonal(occ, sq) | AtaquesAntidiagonal(occ, sq); break;
          case torre: a = AtaquesFila(occ, sq) | AtaquesColumna(occ, sq); break;
          default:
            a = AtaquesFila(occ, sq) | AtaquesColumna(occ, sq) | AtaquesDiagonal(occ, sq) |
                AtaquesAntidiagonal(occ, sq);
            break;
        }
        ataques[c][kBase[t] + n] = a;
        casillas[c][kBase[t] + n] = sq;
        grupo |= a;
        ++n;
      }
      cuentas[t][c] = n;
      ataquesGrupo[c][t] = grupo;
      total |= grupo;
    }
    ataques[c][0] = total;
  }

  const int us = ColorJuegan, them = 1 - us;
  const u64 a = ocupadas[us] & ataques[them][0];
  u64 amenaza = (ocupadas[us] & ataquesPeon[them]) | (a & ~ataques[us][0]);
  if (a & (bitboards[torre][us] | bitboards[dama][us]))
    amenaza |= a & (ataquesGrupo[them][caballo] | ataquesGrupo[them][alfil]);
  if (a & bitboards[dama][us]) amenaza |= a & ataquesGrupo[them][torre];
  amenazadas = amenaza;
}

int CSort::GeneraCapturas() {
  const int us = ColorJuegan, them = 1 - us;
  const u64 suyas = ocupadas[them];
  const u64 occ = ocupadas[blanco] | ocupadas[negro];
  TablaJaques j;
  Jaques(*this, j);
  int n = actual;

  n = GeneraGrupo(*this, caballo, kSlotCaballo, suyas, true, j, jugadas, n);
  {
    const int desde = casillas[us][kSlotRey];
    u64 b = ataques[us][kSlotRey] & suyas & ~ataques[them][0];
    while (b) {
      const int hasta = SacaBit(b);
      jugadas[n++] = ConCaptura(Palabra(desde, hasta, rey), TipoEn(hasta));
    }
  }

  // Pawns: captures, en passant, promotions without capture; promotions queen first.
  const int filaAtaque = us == blanco ? 7 : 1;  // row of Ataques with this colour's pawn attacks
  const u64 ultimaFila = us == blanco ? 0xFF00000000000000ull : 0xFFull;
  const u64 septimaFila = us == blanco ? 0x00FF000000000000ull : 0xFF00ull;
  static const int kCoronas[4] = {dama, torre, alfil, caballo};
  {
    u64 p = bitboards[peon][us];
    while (p) {
      const int desde = SacaBit(p);
      u64 b = Ataques[filaAtaque][desde] & suyas;
      while (b) {
        const int hasta = SacaBit(b);
        const u32 m = ConCaptura(Palabra(desde, hasta, peon), TipoEn(hasta));
        if (BitCasilla[hasta] & ultimaFila) {
          for (int corona : kCoronas) jugadas[n++] = ConCorona(m, corona) | Jaque(j, corona, hasta);
        } else {
          jugadas[n++] = m | Jaque(j, peon, hasta);
        }
      }
    }
  }
  {
    // En passant, from the lower file first. The captured pawn must stand behind an empty
    // passed-over square, which always holds after a real double step.
    const int ep = en_pasant;
    const bool filaOk = us == blanco ? (ep >> 3) == 5 : (ep >> 3) == 2;
    const int capturado = us == blanco ? ep - 8 : ep + 8;
    if (filaOk && !((occ >> ep) & 1) && ((bitboards[peon][them] >> capturado) & 1)) {
      const int origenes[2] = {us == blanco ? ep - 9 : ep + 7, us == blanco ? ep - 7 : ep + 9};
      const bool permitido[2] = {(ep & 7) != 0, (ep & 7) != 7};
      for (int k = 0; k < 2; ++k)
        if (permitido[k] && ((bitboards[peon][us] >> origenes[k]) & 1))
          jugadas[n++] = ConCaptura(Palabra(origenes[k], ep, peon), peon) | kBitAlPaso | Jaque(j, peon, ep);
    }
  }
  {
    u64 p = bitboards[peon][us] & septimaFila;
    while (p) {
      const int desde = SacaBit(p);
      const int hasta = us == blanco ? desde + 8 : desde - 8;
      if ((occ >> hasta) & 1) continue;
      const u32 m = Palabra(desde, hasta, peon);
      for (int corona : kCoronas) jugadas[n++] = ConCorona(m, corona) | Jaque(j, corona, hasta);
    }
  }

  n = GeneraGrupo(*this, dama, kSlotDama, suyas, true, j, jugadas, n);
  n = GeneraGrupo(*this, torre, kSlotTorre, suyas, true, j, jugadas, n);
  return GeneraGrupo(*this, alfil, kSlotAlfil, suyas, true, j, jugadas, n);
}

int CSort::GeneraQuietas() {
  const int us = ColorJuegan, them = 1 - us;
  const u64 occ = ocupadas[blanco] | ocupadas[negro];
  const u64 vacias = ~occ;
  const u64 atacadas = ataques[them][0] | ataquesPeon[them];
  TablaJaques j;
  Jaques(*this, j);
  int n = tope;

  // Castling, h-side first. The king must stand on its start square (a FEN text can grant
  // rights that the placement does not support).
  const int e = us == blanco ? 4 : 60;
  const int bitRey = us == blanco ? 4 : 8, bitH = us == blanco ? 2 : 32, bitA = us == blanco ? 1 : 16;
  if (reyes[us] == e && !(enroque & bitRey) && !((atacadas >> e) & 1)) {
    const u64 torres = bitboards[torre][us];
    const u64 fg = BitCasilla[e + 1] | BitCasilla[e + 2];
    if (!(enroque & bitH) && !(occ & fg) && ((torres >> (e + 3)) & 1) && !(atacadas & fg))
      jugadas[n++] = Palabra(e, e + 2, rey);
    const u64 bcd = BitCasilla[e - 3] | BitCasilla[e - 2] | BitCasilla[e - 1];
    const u64 cd = BitCasilla[e - 2] | BitCasilla[e - 1];
    if (!(enroque & bitA) && !(occ & bcd) && ((torres >> (e - 4)) & 1) && !(atacadas & cd))
      jugadas[n++] = Palabra(e, e - 2, rey);
  }

  n = GeneraGrupo(*this, caballo, kSlotCaballo, vacias, false, j, jugadas, n);
  n = GeneraGrupo(*this, alfil, kSlotAlfil, vacias, false, j, jugadas, n);
  n = GeneraGrupo(*this, torre, kSlotTorre, vacias, false, j, jugadas, n);
  n = GeneraGrupo(*this, dama, kSlotDama, vacias, false, j, jugadas, n);

  // Pawn pushes (pawns on their seventh rank promote in the capture stage).
  const u64 validos = us == blanco ? 0x0000FFFFFFFFFF00ull : 0x00FFFFFFFFFF0000ull;
  const u64 segunda = us == blanco ? 0xFF00ull : 0x00FF000000000000ull;
  const int paso = us == blanco ? 8 : -8;
  u64 p = bitboards[peon][us] & validos;
  while (p) {
    const int desde = SacaBit(p);
    const int uno = desde + paso;
    if ((occ >> uno) & 1) continue;
    jugadas[n++] = Palabra(desde, uno, peon) | Jaque(j, peon, uno);
    if (BitCasilla[desde] & segunda) {
      const int dos = uno + paso;
      if (!((occ >> dos) & 1))
        jugadas[n++] = Palabra(desde, dos, peon) | Jaque(j, peon, dos);
    }
  }

  // King steps.
  {
    const int desde = casillas[us][kSlotRey];
    u64 b = ataques[us][kSlotRey] & vacias & ~ataques[them][0];
    while (b) jugadas[n++] = Palabra(desde, SacaBit(b), rey);
  }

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

bool CSort::ValidaHash(CJugada h) {
  const CDesglose& j = h.desglose;
  if (h.ms == 0 || j.alpaso || j.desde == j.hasta || j.Pieza == ninguna || j.Pieza > rey) return false;
  const int us = ColorJuegan;
  const int desde = j.desde, hasta = j.hasta, pieza = j.Pieza;
  if (!((bitboards[pieza][us] >> desde) & 1)) return false;
  if ((ocupadas[us] >> hasta) & 1) return false;
  const u64 occ = ocupadas[blanco] | ocupadas[negro];
  const bool ocupadaHasta = (occ >> hasta) & 1;
  // The promotion field must fit the move: only a pawn reaching its last rank promotes.
  const bool ultima = us == blanco ? hasta >= 56 : hasta < 8;
  if (pieza == peon && ultima) {
    if (j.corona < caballo || j.corona > dama) return false;
  } else if (j.corona != 0) {
    return false;
  }

  switch (pieza) {
    case peon: {
      const int d = us == blanco ? hasta - desde : desde - hasta;
      const int columnas = (hasta & 7) - (desde & 7);
      if (d == 8) {
        if (ocupadaHasta) return false;
      } else if (d == 16) {
        const int medio = (desde + hasta) / 2;
        const bool segunda = us == blanco ? (desde >> 3) == 1 : (desde >> 3) == 6;
        if (!segunda || ocupadaHasta || ((occ >> medio) & 1)) return false;
      } else if (d == 7 || d == 9) {
        if ((columnas != 1 && columnas != -1) || !ocupadaHasta) return false;
      } else {
        return false;
      }
      break;
    }
    case caballo:
      if (!((Ataques[caballo][desde] >> hasta) & 1)) return false;
      break;
    case alfil:
    case torre:
    case dama: {
      if (!((Ataques[pieza][desde] >> hasta) & 1)) return false;
      u64 alcance = 0;
      if (pieza != torre) alcance |= AtaquesDiagonal(occ, desde) | AtaquesAntidiagonal(occ, desde);
      if (pieza != alfil) alcance |= AtaquesFila(occ, desde) | AtaquesColumna(occ, desde);
      if (!((alcance >> hasta) & 1)) return false;  // something stands between
      break;
    }
    default: {  // king
      const int e = us == blanco ? 4 : 60;
      if (desde == e && (hasta == e + 2 || hasta == e - 2)) {
        // Castling: held to the same conditions as its generation.
        const bool lado_h = hasta == e + 2;
        const int bitLado = us == blanco ? (lado_h ? 2 : 1) : (lado_h ? 32 : 16);
        const int bitRey = us == blanco ? 4 : 8;
        const int esquina = lado_h ? e + 3 : e - 4;
        if ((enroque & (bitRey | bitLado)) || !((bitboards[torre][us] >> esquina) & 1)) return false;
        if (j.captura != 0) return false;
        const u64 camino = lado_h ? BitCasilla[e + 1] | BitCasilla[e + 2]
                                  : BitCasilla[e - 1] | BitCasilla[e - 2] | BitCasilla[e - 3];
        if (occ & camino) return false;
        CalculaAtaques();
        const int paso = lado_h ? 1 : -1;
        if (CasillaAtacada(e, us) || CasillaAtacada(e + paso, us) || CasillaAtacada(e + 2 * paso, us))
          return false;
        return true;
      }
      if (!((Ataques[rey][desde] >> hasta) & 1)) return false;
      break;
    }
  }
  const int capturado = ocupadaHasta ? TipoEn(hasta) : 0;
  return int(j.captura) == capturado;
}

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
