// Piece terms: mobility of knights, bishops, queens and rooks, their placement features, and
// the record of every piece whose attacks reach the enemy king's zone.
#include "board/bitboard.h"
#include "eval/grupos.h"
#include "eval/param.h"

namespace {

constexpr u64 kClaras = 0x55AA55AA55AA55AAull;
constexpr u64 kOscuras = 0xAA55AA55AA55AA55ull;
constexpr u64 kFila1 = 0xFFull, kFila2 = 0xFF00ull;
constexpr u64 kFila7 = 0x00FF000000000000ull, kFila8 = 0xFF00000000000000ull;
constexpr u64 kPuestoBlanco = 0x00007E7E00000000ull;  // ranks 5 and 6, files b to g
constexpr u64 kPuestoNegro = 0x000000007E7E0000ull;   // ranks 3 and 4, files b to g

enum { a1 = 0, b1 = 1, c1 = 2, f1 = 5, g1 = 6, h1 = 7, a8 = 56, b8 = 57, c8 = 58, f8 = 61, g8 = 62, h8 = 63 };

// Opening and endgame sums of one group, from White's side; n copies are added (n < 0
// subtracts).
struct Termino {
  int op = 0, eg = 0;
  void Mas(int n, int o, int e) {
    op += n * o;
    eg += n * e;
  }
};

// A piece of colour c attacking the squares a: one more attacker on the enemy king's zone.
void RegistraAtaque(CDiagrama& d, int c, u64 a, int peso) {
  const int rival = c ^ 1;
  if (!(a & Ataques[rey][d.CasillaRey[rival]])) return;
  ++d.AtacantesRey[rival];
  d.AtaqueRey[rival] = int16_t(d.AtaqueRey[rival] + peso);
}

// Attacked squares not holding an own piece and not attacked by an enemy pawn.
int Movilidad(const CDiagrama& d, int c, u64 a) {
  return CuentaBitsDensa(a & ~d.ocupadas[c] & ~d.AtaquesPeon[c ^ 1]);
}

u64 AtaquesAlfil(u64 occ, int s) { return AtaquesDiagonal(occ, s) | AtaquesAntidiagonal(occ, s); }
u64 AtaquesTorre(u64 occ, int s) { return AtaquesFila(occ, s) | AtaquesColumna(occ, s); }

int Signo(int c) { return c == blanco ? 1 : -1; }

// Whether the enemy of a piece on its seventh rank is tied there: an enemy pawn on that rank
// or the enemy king on its back rank.
bool SeptimaViva(const CDiagrama& d, int c) {
  if (c == blanco) return (d.bitboards[peon][negro] & kFila7) || (d.bitboards[rey][negro] & kFila8);
  return (d.bitboards[peon][blanco] & kFila2) || (d.bitboards[rey][blanco] & kFila1);
}
u64 Septima(int c) { return c == blanco ? kFila7 : kFila2; }

bool TorreEncerrada(const CDiagrama& d, int c, int s) {
  auto rey_en = [&d](int sq) { return d.board(sq) == rey; };
  if (c == blanco)
    return (s == h1 && (rey_en(g1) || rey_en(f1))) || (s == a1 && (rey_en(c1) || rey_en(b1)));
  return (s == h8 && (rey_en(g8) || rey_en(f8))) || (s == a8 && (rey_en(c8) || rey_en(b8)));
}

}  // namespace

void EvaluaCaballos(CDiagrama& d) {
  d.CaballosOp = d.CaballosEG = 0;
  const u64 nw = d.bitboards[caballo][blanco], nb = d.bitboards[caballo][negro];
  if (!(nw | nb)) return;
  Termino t;
  for (int c = blanco; c <= negro; ++c) {
    for (u64 x = d.bitboards[caballo][c]; x;) {
      const u64 a = Ataques[caballo][SacaBit(x)];
      const int m = Movilidad(d, c, a);  // 0..8
      t.Mas(Signo(c), Par(pn_MOBKNIGHT0 + m), Par(pn_MOBKNIGHTEG0 + m));
      RegistraAtaque(d, c, a, Par(pn_ATTKNIGHT));
    }
  }
  const u64* ap = d.AtaquesPeon;
  const int gw = CuentaBits(nw & ap[blanco] & ~ap[negro]), gb = CuentaBits(nb & ap[negro] & ~ap[blanco]);
  t.Mas(gw - gb, Par(pn_KnightPawn), Par(pn_KnightPawnEG));
  // Outposts: no own pawn ahead on the knight's file.
  const int pw = CuentaBits(nw & kPuestoBlanco & ~d.TrasPeones[blanco]);
  const int pb = CuentaBits(nb & kPuestoNegro & ~d.TrasPeones[negro]);
  t.Mas(pw - pb, Par(pn_OutPost), Par(pn_OutPostEG));
  d.CaballosOp = t.op;
  d.CaballosEG = t.eg;
}

void EvaluaAlfiles(CDiagrama& d) {
  d.AlfilesOp = d.AlfilesEG = 0;
  const u64 bw = d.bitboards[alfil][blanco], bb = d.bitboards[alfil][negro];
  if (!(bw | bb)) return;
  Termino t;
  for (int c = blanco; c <= negro; ++c) {
    for (u64 x = d.bitboards[alfil][c]; x;) {
      const u64 a = AtaquesAlfil(d.Ocupacion, SacaBit(x));
      const int m = Movilidad(d, c, a);  // 0..13
      t.Mas(Signo(c), Par(pn_MOBBISHOP0 + m), Par(pn_MOBBISHOPEG0 + m));
      RegistraAtaque(d, c, a, Par(pn_ATTBISHOP));
    }
  }
  // In a locked centre a bishop on the colour of its own pawn chain is bad.
  if (d.TipoCentro == 4) {
    if (bw & kClaras) t.Mas(1, Par(BadBishop), Par(BadBishopEG));
    if (bb & kOscuras) t.Mas(-1, Par(BadBishop), Par(BadBishopEG));
  }
  d.AlfilesOp = t.op;
  d.AlfilesEG = t.eg;
}

void EvaluaDamas(CDiagrama& d) {
  d.DamasOp = d.DamasEG = 0;
  if (!(d.bitboards[dama][blanco] | d.bitboards[dama][negro])) return;
  Termino t;
  for (int c = blanco; c <= negro; ++c) {
    for (u64 x = d.bitboards[dama][c]; x;) {
      const int s = SacaBit(x);
      const u64 a = AtaquesAlfil(d.Ocupacion, s) | AtaquesTorre(d.Ocupacion, s);
      const int m = Movilidad(d, c, a);  // 0..27
      t.Mas(Signo(c), Par(pn_MOBQUEEN0 + m), Par(pn_MOBQUEENEG0 + m));
      RegistraAtaque(d, c, a, Par(pn_ATTQUEEN));
    }
    if ((d.bitboards[dama][c] & Septima(c)) && SeptimaViva(d, c))
      t.Mas(Signo(c), Par(pn_pDamaSeptima), Par(pn_pDamaSeptimaEG));
  }
  d.DamasOp = t.op;
  d.DamasEG = t.eg;
}

void EvaluaTorres(CDiagrama& d) {
  d.TorresOp = d.TorresEG = 0;
  if (!(d.bitboards[torre][blanco] | d.bitboards[torre][negro])) return;
  const u64 peones = d.bitboards[peon][blanco] | d.bitboards[peon][negro];
  Termino t;
  for (int c = blanco; c <= negro; ++c) {
    const int signo = Signo(c);
    const int kf = d.PosReyes[c ^ 1] & 7;
    const u64 torres = d.bitboards[torre][c];
    for (u64 x = torres; x;) {
      const int s = SacaBit(x);
      const int f = s & 7;
      const bool cerca = f - kf <= 1 && kf - f <= 1;
      const u64 a = AtaquesTorre(d.Ocupacion, s);
      RegistraAtaque(d, c, a, Par(pn_ATTROOK));
      // Connected to another own rook: a bonus, and extras for the file terms below.
      int x4 = 0, y3 = 0, z1 = 0;
      if (a & torres) {
        t.Mas(signo, 4, 0);
        x4 = 4, y3 = 3, z1 = 1;
      }
      const int m = Movilidad(d, c, a);  // 0..14
      t.Mas(signo, Par(pn_MOBROOK0 + m), Par(pn_MOBROOKEG0 + m));
      if (!(peones & MascaraColumna[f])) {
        t.Mas(signo, Par(pn_TAbierta), Par(pn_TAbiertaEG));
        if (cerca) t.Mas(signo, Par(pn_TCercaR) + x4, Par(pn_TCercaREG));
      } else if (!(d.TrasPeones[c] & BitCasilla[s])) {
        t.Mas(signo, Par(pn_TorreSemiAbierta) + z1, Par(pn_TorreSemiAbiertaEG));
        if (cerca) t.Mas(signo, Par(pn_TSCercaR) + y3, Par(pn_TSCercaREG));
      } else if (TorreEncerrada(d, c, s)) {
        t.Mas(-signo, Par(pn_RookTrapped), Par(pn_RookTrappedEG));
      }
    }
    if ((torres & Septima(c)) && SeptimaViva(d, c))
      t.Mas(signo, Par(pn_TorreSeptima), Par(pn_TorreSeptimaEG));
  }
  d.TorresOp = t.op;
  d.TorresEG = t.eg;
}
