// Move generation: attack map, the staged pseudo-legal generators, castling, en passant, the
// pseudo-legality test and the legal generator.
#include "board/movegen.h"

#include "board/bitboard.h"

namespace {

constexpr u64 kColumnaA = 0x0101010101010101ull;
constexpr u64 kColumnaH = kColumnaA << 7;
constexpr u32 kBitAlPaso = 1u << 15;

inline u32 Palabra(int desde, int hasta, int pieza) {
  return u32(desde) | u32(hasta) << 6 | u32(pieza) << 20;
}
inline u32 ConCorona(u32 m, int corona) { return m | u32(corona) << 12; }
inline u32 ConCaptura(u32 m, int captura) { return m | u32(captura) << 16; }

inline int TipoEn(const CDiagrama& d, int s) { return d.casilla[s] & 7; }

// Promotion pieces in the order every generator lists them.
const int kCoronas[4] = {dama, torre, alfil, caballo};

// Start square of the king of a colour, and the castling bits of each side.
inline int InicioRey(int us) { return us == blanco ? 4 : 60; }
inline int BitRey(int us) { return us == blanco ? 4 : 8; }
inline int BitLado(int us, int lado) {
  return us == blanco ? (lado == kLadoRey ? 2 : 1) : (lado == kLadoRey ? 32 : 16);
}

// Row of Ataques with the squares a pawn of colour c attacks from a square.
inline int FilaPeon(int c) { return c == blanco ? 7 : 1; }

// Destinations from which a piece of each type gives direct check, with the occupancy before
// the move. A knight's and a pawn's are read backwards from their king's square.
typedef u64 TablaJaques[8];
inline void Jaques(const CDiagrama& d, const CMapaAtaques& m, TablaJaques& j) {
  j[ninguna] = 0;
  j[peon] = Ataques[d.ColorJuegan == blanco ? 1 : 7][m.reyContrario];
  j[caballo] = Ataques[caballo][m.reyContrario];
  j[alfil] = m.jaqueAlfil;
  j[torre] = m.jaqueTorre;
  j[dama] = m.jaqueAlfil | m.jaqueTorre;
  j[rey] = 0;
  j[7] = 0;
}
inline u32 Jaque(const TablaJaques& j, int tipo, int hasta) { return u32((j[tipo] >> hasta) & 1) << 19; }

// The moves of every piece of one slot group to the squares of `destinos`, in slot order and
// ascending destination; captures carry the captured type.
inline int GeneraGrupo(const CDiagrama& d, const CMapaAtaques& m, int tipo, int base, u64 destinos, bool capturas,
                       const TablaJaques& j, CJugada* lista, int n) {
  const int us = d.ColorJuegan;
  for (int i = 0; i < m.cuentas[tipo][us]; ++i) {
    const int desde = m.casillas[us][base + i];
    u64 b = m.ataques[us][base + i] & destinos;
    while (b) {
      const int hasta = SacaBit(b);
      u32 w = Palabra(desde, hasta, tipo) | Jaque(j, tipo, hasta);
      if (capturas) w = ConCaptura(w, TipoEn(d, hasta));
      lista[n++] = w;
    }
  }
  return n;
}

// The en-passant capture of the position, when there is one: the square passed over lies on
// the capturing side's sixth rank, is empty, and the pawn that passed it stands behind it.
// Answers the captured pawn's square, or -1.
inline int CapturadoAlPaso(const CDiagrama& d) {
  const int us = d.ColorJuegan, them = 1 - us;
  const int ep = d.en_pasant;
  const bool filaOk = us == blanco ? (ep >> 3) == 5 : (ep >> 3) == 2;
  const int capturado = us == blanco ? ep - 8 : ep + 8;
  const u64 occ = d.ocupadas[blanco] | d.ocupadas[negro];
  if (!filaOk || ((occ >> ep) & 1) || !((d.bitboards[peon][them] >> capturado) & 1)) return -1;
  return capturado;
}

// The own pawns that can take en passant, from the lower file first (at most two).
inline int OrigenesAlPaso(const CDiagrama& d, int origenes[2]) {
  const int us = d.ColorJuegan, ep = d.en_pasant;
  const int candidatos[2] = {us == blanco ? ep - 9 : ep + 7, us == blanco ? ep - 7 : ep + 9};
  const bool permitido[2] = {(ep & 7) != 0, (ep & 7) != 7};
  int n = 0;
  for (int k = 0; k < 2; ++k)
    if (permitido[k] && ((d.bitboards[peon][us] >> candidatos[k]) & 1)) origenes[n++] = candidatos[k];
  return n;
}

inline u64 AtaquesTorre(u64 occ, int s) { return AtaquesFila(occ, s) | AtaquesColumna(occ, s); }
inline u64 AtaquesAlfil(u64 occ, int s) { return AtaquesDiagonal(occ, s) | AtaquesAntidiagonal(occ, s); }

// Squares a knight, bishop, rook or queen (tipo) on sq attacks over the occupancy occ.
inline u64 AtaquesDe(int tipo, int sq, u64 occ) {
  switch (tipo) {
    case caballo: return Ataques[caballo][sq];
    case alfil: return AtaquesAlfil(occ, sq);
    case torre: return AtaquesTorre(occ, sq);
    default: return AtaquesTorre(occ, sq) | AtaquesAlfil(occ, sq);
  }
}

// Whether colour `por` attacks square s with the occupancy `occ` and the pawns `peones` (so
// that a king step or an en-passant capture can be judged on the board it leaves).
inline bool AtacadaCon(const CDiagrama& d, int s, int por, u64 occ, u64 peones) {
  const u64 torres = d.bitboards[torre][por] | d.bitboards[dama][por];
  const u64 alfiles = d.bitboards[alfil][por] | d.bitboards[dama][por];
  if ((torres & Ataques[torre][s]) && (torres & AtaquesTorre(occ, s))) return true;
  if ((alfiles & Ataques[alfil][s]) && (alfiles & AtaquesAlfil(occ, s))) return true;
  if (peones & Ataques[FilaPeon(1 - por)][s]) return true;
  if (d.bitboards[caballo][por] & Ataques[caballo][s]) return true;
  return (d.bitboards[rey][por] & Ataques[rey][s]) != 0;
}

}  // namespace

void CMapaAtaques::Calcula(const CDiagrama& d) {
  const u64 peonesB = d.bitboards[peon][blanco], peonesN = d.bitboards[peon][negro];
  ataquesPeon[blanco] = ((peonesB & ~kColumnaH) << 9) | ((peonesB & ~kColumnaA) << 7);
  ataquesPeon[negro] = ((peonesN & ~kColumnaA) >> 9) | ((peonesN & ~kColumnaH) >> 7);

  const u64 occ = d.ocupadas[blanco] | d.ocupadas[negro];
  for (int c = blanco; c <= negro; ++c) {
    u64 b = d.bitboards[rey][c];
    // A playable position has one king per side; without one the king slot is simply empty.
    const int sq = b ? SacaBit(b) : d.PosReyes[c] & 63;
    reyes[c] = sq;
    casillas[c][kSlotRey] = sq;
    ataques[c][kSlotRey] = d.bitboards[rey][c] ? Ataques[rey][sq] : 0;
  }
  reyContrario = reyes[1 - d.ColorJuegan];
  bitReyContrario = BitCasilla[reyContrario];
  jaqueTorre = AtaquesTorre(occ, reyContrario);
  jaqueAlfil = AtaquesAlfil(occ, reyContrario);

  static const int kBase[8] = {0, 0, kSlotCaballo, kSlotAlfil, kSlotTorre, kSlotDama, 0, 0};
  for (int c = blanco; c <= negro; ++c) {
    u64 total = ataques[c][kSlotRey];
    for (int t = caballo; t <= dama; ++t) {
      u64 b = d.bitboards[t][c];
      u64 grupo = 0;
      int n = 0;
      // A group holds every piece of a playable position; on any other board the excess
      // is left out rather than written past the group.
      while (b && n < kSlotsGrupo) {
        const int sq = SacaBit(b);
        const u64 a = AtaquesDe(t, sq, occ);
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
}

int GeneraCapturas(const CDiagrama& d, const CMapaAtaques& m, CJugada* lista, int n) {
  const int us = d.ColorJuegan, them = 1 - us;
  const u64 suyas = d.ocupadas[them];
  const u64 occ = d.ocupadas[blanco] | d.ocupadas[negro];
  TablaJaques j;
  Jaques(d, m, j);

  n = GeneraGrupo(d, m, caballo, kSlotCaballo, suyas, true, j, lista, n);
  {
    const int desde = m.casillas[us][kSlotRey];
    u64 b = m.ataques[us][kSlotRey] & suyas & ~m.ataques[them][0];
    while (b) {
      const int hasta = SacaBit(b);
      lista[n++] = ConCaptura(Palabra(desde, hasta, rey), TipoEn(d, hasta));
    }
  }

  // Pawns: captures, en passant, promotions without capture; promotions queen first.
  const u64 ultimaFila = us == blanco ? 0xFF00000000000000ull : 0xFFull;
  const u64 septimaFila = us == blanco ? 0x00FF000000000000ull : 0xFF00ull;
  {
    u64 p = d.bitboards[peon][us];
    while (p) {
      const int desde = SacaBit(p);
      u64 b = Ataques[FilaPeon(us)][desde] & suyas;
      while (b) {
        const int hasta = SacaBit(b);
        const u32 w = ConCaptura(Palabra(desde, hasta, peon), TipoEn(d, hasta));
        if (BitCasilla[hasta] & ultimaFila) {
          for (int corona : kCoronas) lista[n++] = ConCorona(w, corona) | Jaque(j, corona, hasta);
        } else {
          lista[n++] = w | Jaque(j, peon, hasta);
        }
      }
    }
  }
  if (CapturadoAlPaso(d) >= 0) {
    const int ep = d.en_pasant;
    int origenes[2];
    const int k = OrigenesAlPaso(d, origenes);
    for (int i = 0; i < k; ++i)
      lista[n++] = ConCaptura(Palabra(origenes[i], ep, peon), peon) | kBitAlPaso | Jaque(j, peon, ep);
  }
  {
    u64 p = d.bitboards[peon][us] & septimaFila;
    while (p) {
      const int desde = SacaBit(p);
      const int hasta = us == blanco ? desde + 8 : desde - 8;
      if ((occ >> hasta) & 1) continue;
      const u32 w = Palabra(desde, hasta, peon);
      for (int corona : kCoronas) lista[n++] = ConCorona(w, corona) | Jaque(j, corona, hasta);
    }
  }

  n = GeneraGrupo(d, m, dama, kSlotDama, suyas, true, j, lista, n);
  n = GeneraGrupo(d, m, torre, kSlotTorre, suyas, true, j, lista, n);
  return GeneraGrupo(d, m, alfil, kSlotAlfil, suyas, true, j, lista, n);
}

bool EnroqueLibre(const CDiagrama& d, int lado) {
  const int us = d.ColorJuegan;
  const int e = InicioRey(us);
  // The king must stand on its start square (a FEN text can grant rights that the placement
  // does not support).
  if (!((d.bitboards[rey][us] >> e) & 1) || (d.enroque & (BitRey(us) | BitLado(us, lado)))) return false;
  const u64 occ = d.ocupadas[blanco] | d.ocupadas[negro];
  const int esquina = lado == kLadoRey ? e + 3 : e - 4;
  const u64 entre = lado == kLadoRey ? BitCasilla[e + 1] | BitCasilla[e + 2]
                                     : BitCasilla[e - 1] | BitCasilla[e - 2] | BitCasilla[e - 3];
  return ((d.bitboards[torre][us] >> esquina) & 1) && !(occ & entre);
}

u64 CaminoRey(int color, int lado) {
  const int e = InicioRey(color), paso = lado == kLadoRey ? 1 : -1;
  return BitCasilla[e] | BitCasilla[e + paso] | BitCasilla[e + 2 * paso];
}

bool CaminoAtacado(const CDiagrama& d, int lado) {
  const int us = d.ColorJuegan;
  const int e = InicioRey(us), paso = lado == kLadoRey ? 1 : -1;
  for (int k = 0; k < 3; ++k)
    if (d.Atacada(e + k * paso, us)) return true;
  return false;
}

int GeneraQuietas(const CDiagrama& d, const CMapaAtaques& m, CJugada* lista, int n) {
  const int us = d.ColorJuegan, them = 1 - us;
  const u64 occ = d.ocupadas[blanco] | d.ocupadas[negro];
  const u64 vacias = ~occ;
  const u64 atacadas = m.ataques[them][0] | m.ataquesPeon[them];
  TablaJaques j;
  Jaques(d, m, j);

  const int e = InicioRey(us);
  if (EnroqueLibre(d, kLadoRey) && !(atacadas & CaminoRey(us, kLadoRey))) lista[n++] = Palabra(e, e + 2, rey);
  if (EnroqueLibre(d, kLadoDama) && !(atacadas & CaminoRey(us, kLadoDama))) lista[n++] = Palabra(e, e - 2, rey);

  n = GeneraGrupo(d, m, caballo, kSlotCaballo, vacias, false, j, lista, n);
  n = GeneraGrupo(d, m, alfil, kSlotAlfil, vacias, false, j, lista, n);
  n = GeneraGrupo(d, m, torre, kSlotTorre, vacias, false, j, lista, n);
  n = GeneraGrupo(d, m, dama, kSlotDama, vacias, false, j, lista, n);

  // Pawn pushes (pawns on their seventh rank promote in the capture stage).
  const u64 validos = us == blanco ? 0x0000FFFFFFFFFF00ull : 0x00FFFFFFFFFF0000ull;
  const u64 segunda = us == blanco ? 0xFF00ull : 0x00FF000000000000ull;
  const int paso = us == blanco ? 8 : -8;
  u64 p = d.bitboards[peon][us] & validos;
  while (p) {
    const int desde = SacaBit(p);
    const int uno = desde + paso;
    if ((occ >> uno) & 1) continue;
    lista[n++] = Palabra(desde, uno, peon) | Jaque(j, peon, uno);
    if (BitCasilla[desde] & segunda) {
      const int dos = uno + paso;
      if (!((occ >> dos) & 1)) lista[n++] = Palabra(desde, dos, peon) | Jaque(j, peon, dos);
    }
  }

  // King steps.
  {
    const int desde = m.casillas[us][kSlotRey];
    u64 b = m.ataques[us][kSlotRey] & vacias & ~m.ataques[them][0];
    while (b) lista[n++] = Palabra(desde, SacaBit(b), rey);
  }
  return n;
}

bool EsPseudoLegal(const CDiagrama& d, CJugada h) {
  const CDesglose& j = h.desglose;
  if (h.ms == 0 || j.alpaso || j.desde == j.hasta || j.Pieza == ninguna || j.Pieza > rey) return false;
  const int us = d.ColorJuegan;
  const int desde = j.desde, hasta = j.hasta, pieza = j.Pieza;
  if (!((d.bitboards[pieza][us] >> desde) & 1)) return false;
  if ((d.ocupadas[us] >> hasta) & 1) return false;
  const u64 occ = d.ocupadas[blanco] | d.ocupadas[negro];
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
      const int dif = us == blanco ? hasta - desde : desde - hasta;
      const int columnas = (hasta & 7) - (desde & 7);
      if (dif == 8) {
        if (ocupadaHasta) return false;
      } else if (dif == 16) {
        const int medio = (desde + hasta) / 2;
        const bool segunda = us == blanco ? (desde >> 3) == 1 : (desde >> 3) == 6;
        if (!segunda || ocupadaHasta || ((occ >> medio) & 1)) return false;
      } else if (dif == 7 || dif == 9) {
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
      if (pieza != torre) alcance |= AtaquesAlfil(occ, desde);
      if (pieza != alfil) alcance |= AtaquesTorre(occ, desde);
      if (!((alcance >> hasta) & 1)) return false;  // something stands between
      break;
    }
    default: {  // king
      const int e = InicioRey(us);
      if (desde == e && (hasta == e + 2 || hasta == e - 2)) {
        // Castling: held to the rules of its generation.
        const int lado = hasta == e + 2 ? kLadoRey : kLadoDama;
        return j.captura == 0 && EnroqueLibre(d, lado) && !CaminoAtacado(d, lado);
      }
      if (!((Ataques[rey][desde] >> hasta) & 1)) return false;
      break;
    }
  }
  const int capturado = ocupadaHasta ? TipoEn(d, hasta) : 0;
  return int(j.captura) == capturado;
}

namespace {

// One line type through our king k: their sliders `tiradores` that this line's ray reaches
// check the king; those that reach it once our first pieces are lifted pin those pieces.
template <u64 (*Rayo)(u64, int)>
inline void LineaClavadas(const CDiagrama& d, int k, u64 occ, u64 tiradores, CClavadas& c, int l) {
  c.linea[l] = 0;
  const u64 visto = Rayo(occ, k);
  c.jaques |= visto & tiradores;
  const u64 propias = visto & d.ocupadas[d.ColorJuegan];
  if (!propias) return;
  const u64 detras = Rayo(occ ^ propias, k) & ~visto & tiradores;
  if (!detras) return;
  // Along a line the squares below the king lie on one side of it, the rest on the other.
  const u64 abajo = BitCasilla[k] - 1;
  u64 clavadas = 0;
  if (detras & abajo) clavadas |= propias & abajo;
  if (detras & ~abajo) clavadas |= propias & ~abajo;
  c.linea[l] = clavadas;
  c.clavadas |= clavadas;
}

}  // namespace

void CalculaClavadas(const CDiagrama& d, CClavadas& c) {
  const int us = d.ColorJuegan, them = 1 - us;
  const int k = d.PosReyes[us] & 63;
  const u64 occ = d.ocupadas[blanco] | d.ocupadas[negro];
  const u64 torres = d.bitboards[torre][them] | d.bitboards[dama][them];
  const u64 alfiles = d.bitboards[alfil][them] | d.bitboards[dama][them];
  c.jaques = (Ataques[caballo][k] & d.bitboards[caballo][them]) |
             (Ataques[FilaPeon(us)][k] & d.bitboards[peon][them]);
  c.clavadas = 0;
  c.linea[0] = c.linea[1] = c.linea[2] = c.linea[3] = 0;
  if (torres & Ataques[torre][k]) {
    LineaClavadas<AtaquesFila>(d, k, occ, torres, c, 0);
    LineaClavadas<AtaquesColumna>(d, k, occ, torres, c, 1);
  }
  if (alfiles & Ataques[alfil][k]) {
    LineaClavadas<AtaquesDiagonal>(d, k, occ, alfiles, c, 2);
    LineaClavadas<AtaquesAntidiagonal>(d, k, occ, alfiles, c, 3);
  }
}

u64 OrigenesSeguros(const CDiagrama& d, bool enJaque) {
  if (enJaque) return 0;
  const int us = d.ColorJuegan, them = 1 - us;
  const int k = d.PosReyes[us] & 63;
  const u64 torres = d.bitboards[torre][them] | d.bitboards[dama][them];
  const u64 alfiles = d.bitboards[alfil][them] | d.bitboards[dama][them];
  u64 lineas = 0;
  const u64 fila = u64(0xFF) << (k & 56), columna = MascaraColumna[k & 7];
  if (torres & fila) lineas |= fila;
  if (torres & columna) lineas |= columna;
  if (alfiles & diagonalMask[k]) lineas |= diagonalMask[k];
  if (alfiles & antidiagMask[k]) lineas |= antidiagMask[k];
  return ~lineas;
}

namespace {

// The full line through square s of each line type: rank, file, diagonal, anti-diagonal.
inline u64 LineaPor(int l, int s) {
  switch (l) {
    case 0: return u64(0xFF) << (s & 56);
    case 1: return MascaraColumna[s & 7];
    case 2: return diagonalMask[s];
    default: return antidiagMask[s];
  }
}

// Squares strictly between our king k and a piece checking it from c (none for a knight,
// a pawn or an adjacent piece): both rays along their common line meet exactly there.
inline u64 EntreReyY(int k, int c, u64 occ) {
  if ((k >> 3) == (c >> 3)) return AtaquesFila(occ, k) & AtaquesFila(occ, c);
  if ((k & 7) == (c & 7)) return AtaquesColumna(occ, k) & AtaquesColumna(occ, c);
  if (diagonalMask[k] & BitCasilla[c]) return AtaquesDiagonal(occ, k) & AtaquesDiagonal(occ, c);
  if (antidiagMask[k] & BitCasilla[c]) return AtaquesAntidiagonal(occ, k) & AtaquesAntidiagonal(occ, c);
  return 0;
}

// Where a piece on s may go without uncovering its king: anywhere unless it is pinned, and
// then only along its line.
inline u64 Permitidas(const CClavadas& c, int k, int s) {
  const u64 b = BitCasilla[s];
  if (!(c.clavadas & b)) return ~u64(0);
  for (int l = 0; l < 4; ++l)
    if (c.linea[l] & b) return LineaPor(l, k);
  return 0;
}

inline int Anade(CJugada* lista, int n, int desde, u64 destinos, int tipo, const CDiagrama& d) {
  while (destinos) {
    const int hasta = SacaBit(destinos);
    lista[n++] = ConCaptura(Palabra(desde, hasta, tipo), TipoEn(d, hasta));
  }
  return n;
}

// The king's steps, judged on the board without the king (it cannot hide behind itself).
inline int PasosRey(const CDiagrama& d, int k, CJugada* lista, int n) {
  const int us = d.ColorJuegan, them = 1 - us;
  u64 b = Ataques[rey][k] & ~d.ocupadas[us] & ~d.bitboards[rey][them];
  const u64 sinRey = (d.ocupadas[blanco] | d.ocupadas[negro]) ^ BitCasilla[k];
  const u64 peones = d.bitboards[peon][them];
  while (b) {
    const int hasta = SacaBit(b);
    if (!AtacadaCon(d, hasta, them, sinRey, peones)) lista[n++] = ConCaptura(Palabra(k, hasta, rey), TipoEn(d, hasta));
  }
  return n;
}

}  // namespace

int GeneraJugadasLegales(const CDiagrama& d, CJugada* lista) {
  const int us = d.ColorJuegan, them = 1 - us;
  int n = 0;
  lista[0] = 0;
  if (!d.bitboards[rey][us]) return 0;
  const int k = d.PosReyes[us] & 63;
  // Their king is never a target: taking it is possible only on a board where they are in
  // check with us to move, which no game reaches.
  const u64 propias = d.ocupadas[us], suyas = d.ocupadas[them] & ~d.bitboards[rey][them];
  const u64 occ = d.ocupadas[blanco] | d.ocupadas[negro];
  CClavadas c;
  CalculaClavadas(d, c);

  // Two checkers: only the king moves.
  if (c.jaques & (c.jaques - 1)) {
    n = PasosRey(d, k, lista, n);
    lista[n] = 0;
    return n;
  }
  // Destinations that answer a single check: taking the checker or stepping between.
  u64 objetivo = ~propias & ~d.bitboards[rey][them];
  if (c.jaques) {
    u64 t = c.jaques;
    const int atacante = SacaBit(t);
    objetivo = c.jaques | EntreReyY(k, atacante, occ);
  } else {
    const int e = InicioRey(us);
    for (int lado = kLadoRey; lado <= kLadoDama; ++lado)
      if (EnroqueLibre(d, lado) && !CaminoAtacado(d, lado))
        lista[n++] = Palabra(e, lado == kLadoRey ? e + 2 : e - 2, rey);
  }

  for (int tipo = caballo; tipo <= dama; ++tipo) {
    u64 piezas = d.bitboards[tipo][us];
    if (tipo == caballo) piezas &= ~c.clavadas;  // a pinned knight never stays on its line
    while (piezas) {
      const int s = SacaBit(piezas);
      const u64 a = AtaquesDe(tipo, s, occ);
      n = Anade(lista, n, s, a & ~propias & objetivo & Permitidas(c, k, s), tipo, d);
    }
  }

  // Pawns: pushes and captures, promotions queen first.
  const int paso = us == blanco ? 8 : -8;
  const u64 ultimaFila = us == blanco ? 0xFF00000000000000ull : 0xFFull;
  const u64 segunda = us == blanco ? 0xFF00ull : 0x00FF000000000000ull;
  // (Pawns on the first or last rank belong to boards the search refuses; they are skipped.)
  u64 peones = d.bitboards[peon][us] & 0x00FFFFFFFFFFFF00ull;
  while (peones) {
    const int s = SacaBit(peones);
    const u64 permitidas = objetivo & Permitidas(c, k, s);
    u64 destinos = Ataques[FilaPeon(us)][s] & suyas;
    const int uno = s + paso;
    if (!((occ >> uno) & 1)) {
      destinos |= BitCasilla[uno];
      if ((BitCasilla[s] & segunda) && !((occ >> (uno + paso)) & 1)) destinos |= BitCasilla[uno + paso];
    }
    destinos &= permitidas;
    while (destinos) {
      const int hasta = SacaBit(destinos);
      const u32 w = ConCaptura(Palabra(s, hasta, peon), TipoEn(d, hasta));
      if (BitCasilla[hasta] & ultimaFila) {
        for (int corona : kCoronas) lista[n++] = ConCorona(w, corona);
      } else {
        lista[n++] = w;
      }
    }
  }

  // En passant: judged on the board it leaves, where both pawns have gone from their rank
  // and the capturing one stands on the passed square.
  const int capturado = CapturadoAlPaso(d);
  if (capturado >= 0) {
    const int ep = d.en_pasant;
    int origenes[2];
    const int cuantos = OrigenesAlPaso(d, origenes);
    for (int i = 0; i < cuantos; ++i) {
      const u64 despues = (occ ^ BitCasilla[origenes[i]] ^ BitCasilla[capturado]) | BitCasilla[ep];
      if (!AtacadaCon(d, k, them, despues, d.bitboards[peon][them] & ~BitCasilla[capturado]))
        lista[n++] = ConCaptura(Palabra(origenes[i], ep, peon), peon) | kBitAlPaso;
    }
  }
  n = PasosRey(d, k, lista, n);
  lista[n] = 0;
  return n;
}
