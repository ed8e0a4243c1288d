// Make and unmake, the position key and the attack test.
#include "board/bitboard.h"
#include "board/checks.h"
#include "board/diagrama.h"
#include "board/zobrist.h"
#include "eval/pst.h"

namespace {

// Castling bit of the rook that starts on a corner: a rook leaving it or a capture on it
// takes that right away.
constexpr int BitEsquina(int sq) {
  return sq == 0 ? 0x01 : sq == 7 ? 0x02 : sq == 56 ? 0x10 : sq == 63 ? 0x20 : 0;
}

// The piece updates. Make and unmake keep the key and the PST sum in the two accumulators
// and store them once at the end; PackedScore sums wrap as 32-bit two's complement words.
struct Totales {
  u64 hash;
  u32 pst;
};

inline void Pon(CDiagrama& d, Totales& r, int tipo, int color, int sq) {
  const int codigo = tipo | color << 3;
  const u64 b = BitCasilla[sq];
  d.bitboards[tipo][color] |= b;
  d.ocupadas[color] |= b;
  r.hash ^= Zobrist[IndiceZobrist(sq, tipo, color)];
  d.cuenta[codigo]++;
  d.casilla[sq] = codigo;
  r.pst += u32(TablaPST[codigo][sq]);
}

inline void Quita(CDiagrama& d, Totales& r, int tipo, int color, int sq) {
  const int codigo = tipo | color << 3;
  const u64 b = NoBitCasilla[sq];
  d.bitboards[tipo][color] &= b;
  d.ocupadas[color] &= b;
  r.hash ^= Zobrist[IndiceZobrist(sq, tipo, color)];
  d.cuenta[codigo]--;
  d.casilla[sq] = 0;
  r.pst -= u32(TablaPST[codigo][sq]);
}

// A piece that keeps its type moves from an occupied square f to an empty square t: the
// same totals as a removal from f and a placement on t (the count goes down and back up).
inline void Traslada(CDiagrama& d, Totales& r, int tipo, int color, int f, int t) {
  const int codigo = tipo | color << 3;
  const u64 b = BitCasilla[f] | BitCasilla[t];
  d.bitboards[tipo][color] ^= b;
  d.ocupadas[color] ^= b;
  r.hash ^= Zobrist[IndiceZobrist(f, tipo, color)] ^ Zobrist[IndiceZobrist(t, tipo, color)];
  d.casilla[f] = 0;
  d.casilla[t] = codigo;
  r.pst += u32(TablaPST[codigo][t]) - u32(TablaPST[codigo][f]);
}

}  // namespace

void CDiagrama::PonPieza(int codigo, int sq) {
  Totales r = {hash, u32(valorPST)};
  Pon(*this, r, codigo & 7, codigo >> 3, sq);
  hash = r.hash;
  valorPST = int32_t(r.pst);
}

void CDiagrama::QuitaPieza(int codigo, int sq) {
  Totales r = {hash, u32(valorPST)};
  Quita(*this, r, codigo & 7, codigo >> 3, sq);
  hash = r.hash;
  valorPST = int32_t(r.pst);
}

int CDiagrama::Mueve(const CJugada& j) {
  QCHECK(ColorJuegan == blanco || ColorJuegan == negro, "Mueve");
  const int c = ColorJuegan, o = 1 - c;
  const u32 w = j.ms;
  const int f = int(w & 63), t = int((w >> 6) & 63);
  const int corona = int((w >> 12) & 7);
  const int captura = int((w >> 16) & 7);
  const int Pieza = int((w >> 20) & 7);
  QCHECK(Pieza != ninguna, "Mueve");
  QCHECK(captura != rey, "Mueve");
  QCHECK(board(PosReyes[blanco]) == rey, "Mueve");
  QCHECK(board(PosReyes[negro]) == rey, "Mueve");
  QCHECK(en_pasant < 64, "Mueve");

  Totales r = {hash ^ Zobrist[kZobristTurno + blanco] ^ Zobrist[kZobristTurno + negro], u32(valorPST)};
  en_pasant = 0;
  regla50 = (captura != 0 || Pieza == peon) ? 0 : regla50 + 1;
  if (captura != 0) {
    if (w & (1u << 15)) {
      Quita(*this, r, peon, o, c == blanco ? t - 8 : t + 8);
    } else {
      Quita(*this, r, captura, o, t);
      enroque |= BitEsquina(t);
    }
  }
  if (corona != 0) {
    Quita(*this, r, Pieza, c, f);
    Pon(*this, r, corona, c, t);
  } else {
    Traslada(*this, r, Pieza, c, f, t);
  }

  if (Pieza == peon) {
    if (t - f == 16) en_pasant = f + 8;
    if (f - t == 16) en_pasant = f - 8;
  } else if (Pieza == rey) {
    PosReyes[c] = t;
    enroque |= c == blanco ? 0x07 : 0x38;
    if (captura == 0) {
      if (f == 4 && t == 6) Traslada(*this, r, torre, c, 7, 5);
      else if (f == 60 && t == 62) Traslada(*this, r, torre, c, 63, 61);
      else if (f == 4 && t == 2) Traslada(*this, r, torre, c, 0, 3);
      else if (f == 60 && t == 58) Traslada(*this, r, torre, c, 56, 59);
    }
  } else if (Pieza == torre) {
    enroque |= BitEsquina(f);
  }
  hash = r.hash;
  valorPST = int32_t(r.pst);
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
  const u32 w = j.ms;
  const int f = int(w & 63), t = int((w >> 6) & 63);
  const int corona = int((w >> 12) & 7);
  const int captura = int((w >> 16) & 7);
  const int Pieza = int((w >> 20) & 7);

  Totales r = {hash ^ Zobrist[kZobristTurno + blanco] ^ Zobrist[kZobristTurno + negro], u32(valorPST)};
  if (corona != 0) {
    Quita(*this, r, corona, c, t);
    Pon(*this, r, Pieza, c, f);
  } else {
    Traslada(*this, r, Pieza, c, t, f);
  }
  if (captura != 0) {
    if (w & (1u << 15))
      Pon(*this, r, peon, o, c == blanco ? t - 8 : t + 8);
    else
      Pon(*this, r, captura, o, t);
  } else if (Pieza == rey) {
    if (f == 4 && t == 6) Traslada(*this, r, torre, c, 5, 7);
    else if (f == 60 && t == 62) Traslada(*this, r, torre, c, 61, 63);
    else if (f == 4 && t == 2) Traslada(*this, r, torre, c, 3, 0);
    else if (f == 60 && t == 58) Traslada(*this, r, torre, c, 59, 56);
  }
  ColorJuegan = c;
  hash = r.hash;
  valorPST = int32_t(r.pst);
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
  const int32_t ep = en_pasant, enr = enroque, r50 = regla50;
  Mueve(j);
  const bool atacado = Atacada(PosReyes[c], c);
  DesMueve(j);
  en_pasant = ep;
  enroque = enr;
  regla50 = r50;
  return !atacado;
}
