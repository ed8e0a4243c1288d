// King and one pawn against a bare king, judged by rule: the defending king taking or
// blocking the pawn, the rule of the square, and key squares of the attacking king.
#include "board/bitboard.h"
#include "eval/grupos.h"

int FinalPeon(const CDiagrama& d) {
  const int dueno = d.bitboards[peon][blanco] ? blanco : negro;
  const int defensor = dueno ^ 1;
  u64 p = d.bitboards[peon][dueno];
  const int s = SacaBit(p);
  const int dir = dueno == blanco ? 8 : -8;
  const int r = dueno == blanco ? s >> 3 : 7 - (s >> 3);
  const int f = s & 7;
  const int a = d.PosReyes[dueno], k = d.PosReyes[defensor];
  const int dr = dueno == blanco ? k >> 3 : 7 - (k >> 3), df = k & 7;
  const bool mueveDefensor = d.ColorJuegan == defensor;

  // The defender takes the pawn.
  if (mueveDefensor && (Ataques[rey][k] & BitCasilla[s]) && !(Ataques[rey][a] & BitCasilla[s])) return 0;

  int v = 100;
  const int rp = mueveDefensor ? r - 1 : r;
  const int izq = f - (7 - rp) > 0 ? f - (7 - rp) : 0;
  const int der = f + (7 - rp) < 7 ? f + (7 - rp) : 7;
  if (dr < rp || df < izq || df > der) v += 600;

  // The defender blocks the pawn before its seventh rank.
  if (k == s + dir && r <= 5) return 0;

  // Key squares of the attacking king.
  if (f == 0 || f == 7) {
    const int clave = dueno == blanco ? (f == 0 ? 49 : 54) : (f == 0 ? 9 : 14);  // b7 g7 / b2 g2
    if (a == clave) v += 600;
  } else {
    if (a == s + 2 * dir - 1 || a == s + 2 * dir || a == s + 2 * dir + 1) v += 600;
    if (r >= 4 && (a == s + dir - 1 || a == s + dir || a == s + dir + 1)) v += 600;
    if (r == 6 && (a == s - 1 || a == s + 1)) v += 600;
  }
  if (v >= 600) v += 20 * r;
  return d.ColorJuegan == dueno ? v : -v;
}
