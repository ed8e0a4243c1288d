// Make and unmake, the position key and the attack test.
#include "board/bitboard.h"
#include "board/checks.h"
#include "board/diagrama.h"
#include "board/zobrist.h"
#include "eval/pst.h"

namespace {

// PackedScore sums wrap as 32-bit two's complement words.
inline int32_t SumaPacked(int32_t a, int32_t b) { return int32_t(u32(a) + u32(b)); }
inline int32_t RestaPacked(int32_t a, int32_t b) { return int32_t(u32(a) - u32(b)); }

// Castling bit of the rook that starts on a corner: a rook leaving it or a capture on it
// takes that right away.
constexpr int BitEsquina(int sq) {
  return sq == 0 ? 0x01 : sq == 7 ? 0x02 : sq == 56 ? 0x10 : sq == 63 ? 0x20 : 0;
}

}  // namespace

void CDiagrama::PonPieza(int codigo, int sq) {
  const int tipo = codigo & 7, color = codigo >> 3;
  bitboards[tipo][color] |= BitCasilla[sq];
  ocupadas[color] |= BitCasilla[sq];
  hash ^= Zobrist[IndiceZobrist(sq, tipo, color)];
  cuenta[codigo]++;
  casilla[sq] = codigo;
  valorPST = SumaPacked(valorPST, TablaPST[codigo][sq]);
}

void CDiagrama::QuitaPieza(int codigo, int sq) {
  const int tipo = codigo & 7, color = codigo >> 3;
  bitboards[tipo][color] &= NoBitCasilla[sq];
  ocupadas[color] &= NoBitCasilla[sq];
  hash ^= Zobrist[IndiceZobrist(sq, tipo, color)];
  cuenta[codigo]--;
  casilla[sq] = 0;
  valorPST = RestaPacked(valorPST, TablaPST[codigo][sq]);
}

int CDiagrama::Mueve(const CJugada& j) {
  QCHECK(ColorJuegan == blanco || ColorJuegan == negro, "Mueve");
  const int c = ColorJuegan, o = 1 - c;
  const int f = j.desglose.desde, t = j.desglose.hasta;
  const int Pieza = j.desglose.Pieza;
  const int captura = j.desglose.captura;
  QCHECK(Pieza != ninguna, "Mueve");
  QCHECK(captura != rey, "Mueve");
  QCHECK(board(PosReyes[blanco]) == rey, "Mueve");
  QCHECK(board(PosReyes[negro]) == rey, "Mueve");
  QCHECK(en_pasant < 64, "Mueve");

  QuitaPieza(Pieza | c << 3, f);
  if (captura != 0) {
    if (j.desglose.alpaso) {
      QuitaPieza(peon | o << 3, c == blanco ? t - 8 : t + 8);
    } else {
      QuitaPieza(captura | o << 3, t);
      enroque |= BitEsquina(t);
    }
  } else if (Pieza == rey) {
    const int torreC = torre | c << 3;
    if (f == 4 && t == 6) {
      QuitaPieza(torreC, 7);
      PonPieza(torreC, 5);
    } else if (f == 60 && t == 62) {
      QuitaPieza(torreC, 63);
      PonPieza(torreC, 61);
    } else if (f == 4 && t == 2) {
      QuitaPieza(torreC, 0);
      PonPieza(torreC, 3);
    } else if (f == 60 && t == 58) {
      QuitaPieza(torreC, 56);
      PonPieza(torreC, 59);
    }
  }
  const int llega = j.desglose.corona ? int(j.desglose.corona) : Pieza;
  PonPieza(llega | c << 3, t);

  en_pasant = 0;
  if (Pieza == rey) {
    PosReyes[c] = t;
    enroque |= c == blanco ? 0x07 : 0x38;
  } else if (Pieza == torre) {
    enroque |= BitEsquina(f);
  } else if (Pieza == peon) {
    if (t - f == 16) en_pasant = f + 8;
    if (f - t == 16) en_pasant = f - 8;
  }
  hash ^= Zobrist[kZobristTurno + c] ^ Zobrist[kZobristTurno + o];
  ColorJuegan = o;

  QCHECK(board(t) != ninguna, "Mueve");
  QCHECK(board(f) == ninguna, "Mueve");
  QCHECK(en_pasant < 64, "Mueve");
  QCHECK(board(PosReyes[blanco]) == rey, "Mueve");
  QCHECK(board(PosReyes[negro]) == rey, "Mueve");
  return 1;
}

void CDiagrama::DesMueve(const CJugada& j) {
  QCHECK(en_pasant < 64, "DesMueve");
  QCHECK(j.desglose.captura != rey, "DesMueve");
  const int o = ColorJuegan, c = 1 - o;
  const int f = j.desglose.desde, t = j.desglose.hasta;
  const int Pieza = j.desglose.Pieza;
  const int captura = j.desglose.captura;

  const int llega = j.desglose.corona ? int(j.desglose.corona) : Pieza;
  QuitaPieza(llega | c << 3, t);
  if (captura != 0) {
    if (j.desglose.alpaso)
      PonPieza(peon | o << 3, c == blanco ? t - 8 : t + 8);
    else
      PonPieza(captura | o << 3, t);
  } else if (Pieza == rey) {
    const int torreC = torre | c << 3;
    if (f == 4 && t == 6) {
      QuitaPieza(torreC, 5);
      PonPieza(torreC, 7);
    } else if (f == 60 && t == 62) {
      QuitaPieza(torreC, 61);
      PonPieza(torreC, 63);
    } else if (f == 4 && t == 2) {
      QuitaPieza(torreC, 3);
      PonPieza(torreC, 0);
    } else if (f == 60 && t == 58) {
      QuitaPieza(torreC, 59);
      PonPieza(torreC, 56);
    }
  }
  PonPieza(Pieza | c << 3, f);
  ColorJuegan = c;
  hash ^= Zobrist[kZobristTurno + c] ^ Zobrist[kZobristTurno + o];
  if (Pieza == rey) PosReyes[c] = f;

  QCHECK(board(PosReyes[blanco]) == rey, "DesMueve");
  QCHECK(board(PosReyes[negro]) == rey, "DesMueve");
  QCHECK(en_pasant < 64, "DesMueve");
}

void CDiagrama::DesMueve(int m) {
  QCHECK(en_pasant < 64, "DesMueve");
  DesMueve(CJugada(u32(m)));
}

void CDiagrama::CambiaTurno() {
  hash ^= Zobrist[kZobristTurno + blanco] ^ Zobrist[kZobristTurno + negro];
  ColorJuegan = 1 - ColorJuegan;
}

namespace {

// The castling bits reduced to the rights they leave: a side whose king or both rooks have
// moved keeps no right, however many of its bits are set. The key is built on this form, so
// the same position has the same key whether its bits come from moves or from a FEN text.
constexpr int EnroqueCanonico(int e) {
  int c = 0x3f;
  if (!(e & 6)) c &= ~6;
  if (!(e & 5)) c &= ~5;
  if (!(e & 0x28)) c &= ~0x28;
  if (!(e & 0x18)) c &= ~0x18;
  return c;
}

struct TablaEnroque {
  u8 v[64];
  constexpr TablaEnroque() : v() {
    for (int e = 0; e < 64; ++e) v[e] = u8(EnroqueCanonico(e));
  }
};
constexpr TablaEnroque kEnroqueCanonico;

}  // namespace

u64 CDiagrama::GetHash() {
  QCHECK(en_pasant < 64, "GetHash");
  if (hash == 0) {
    u64 h = Zobrist[kZobristTurno + ColorJuegan];
    for (int sq = 0; sq < 64; ++sq)
      if (casilla[sq]) h ^= Zobrist[IndiceZobrist(sq, casilla[sq] & 7, casilla[sq] >> 3)];
    hash = h;
  }
  if (enroque < 0) enroque = 0;
  return hash ^ Zobrist[kZobristEnPasant + en_pasant] ^ (ocupadas[blanco] | ocupadas[negro]) ^
         Zobrist[kZobristEnroque + kEnroqueCanonico.v[enroque & 63]];
}

bool CDiagrama::Atacada(int sq, int color) const {
  const int e = 1 - color;
  const u64 occ = ocupadas[blanco] | ocupadas[negro];
  const u64 torres = bitboards[torre][e] | bitboards[dama][e];
  if (torres & Ataques[torre][sq]) {
    if (torres & (AtaquesFila(occ, sq) | AtaquesColumna(occ, sq))) return true;
  }
  const u64 alfiles = bitboards[alfil][e] | bitboards[dama][e];
  if (alfiles & Ataques[alfil][sq]) {
    if (alfiles & (AtaquesDiagonal(occ, sq) | AtaquesAntidiagonal(occ, sq))) return true;
  }
  if (color == negro) {
    if (bitboards[peon][blanco] & Ataques[1][sq]) return true;
  } else {
    if (bitboards[peon][negro] & Ataques[7][sq]) return true;
  }
  if (bitboards[caballo][e] & Ataques[caballo][sq]) return true;
  return (bitboards[rey][e] & Ataques[rey][sq]) != 0;
}

bool CDiagrama::EnJaque() const { return Atacada(PosReyes[ColorJuegan], ColorJuegan); }

bool CDiagrama::EsLegal(const CJugada& j) {
  const int c = ColorJuegan;
  const int32_t ep = en_pasant, enr = enroque;
  Mueve(j);
  const bool atacado = Atacada(PosReyes[c], c);
  DesMueve(j);
  en_pasant = ep;
  enroque = enr;
  return !atacado;
}
