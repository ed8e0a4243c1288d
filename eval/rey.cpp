// King safety: each king's pawn shelter and open file, and the penalty of the attack record
// that the piece groups filled, growing with the number of attackers.
#include "board/bitboard.h"
#include "eval/grupos.h"
#include "eval/param.h"

namespace {

// Scale of the attack record by the number of attackers 0..7, in 128ths.
constexpr int PesoAtaque[8] = {0, 0, 64, 85, 96, 102, 106, 128};

// Pawn-shelter squares of a king by its file (a, b..g, h), as file and rank steps away from
// the king with weights: ranks count forward from the king's side (up for White, down for
// Black), so Black's squares are White's mirrored by rank. At most six squares; weights add
// up to 12.
struct Cobertura {
  int n;
  int columna[6], fila[6], peso[6];
};
constexpr Cobertura kCobertura[3] = {
    {4, {0, 1, 0, 1}, {1, 1, 2, 2}, {4, 4, 2, 2}},
    {6, {0, -1, 1, 0, -1, 1}, {1, 1, 1, 2, 2, 2}, {4, 2, 2, 2, 1, 1}},
    {4, {-1, 0, -1, 0}, {1, 1, 2, 2}, {4, 4, 2, 2}},
};

// The shelter penalty of the king of colour c, from that king's side (0 or negative).
int Refugio(const CDiagrama& d, int c) {
  const int k = d.CasillaRey[c];
  const int kf = k & 7;
  const int rival = c ^ 1;
  int v = 0;
  const u64 peones = d.bitboards[peon][blanco] | d.bitboards[peon][negro];
  if ((d.bitboards[torre][rival] | d.bitboards[dama][rival]) && !(peones & MascaraColumna[kf]))
    v -= Par(pn_KOOpp);
  const int kr = c == blanco ? k >> 3 : 7 - (k >> 3);
  int cubre = 0;
  if (kr <= 2) {
    const Cobertura& t = kCobertura[kf == 0 ? 0 : kf == 7 ? 2 : 1];
    const int adelante = c == blanco ? 8 : -8;
    for (int i = 0; i < t.n; ++i)
      if (d.bitboards[peon][c] & BitCasilla[k + t.fila[i] * adelante + t.columna[i]]) cubre += t.peso[i];
  }
  return (cubre - 10 < 0 ? cubre - 10 : 0) * Par(pn_pPCovOpp) + v;
}

void SumaAtacante(CDiagrama& d, int c) {
  ++d.AtacantesRey[c];
  d.AtaqueRey[c] = int16_t(d.AtaqueRey[c] + Par(pn_ATTPAWN));
}

// The attack penalty on the king of colour c (0 or positive), from that king's side.
int PenaAtaque(const CDiagrama& d, int c) {
  const int n = d.AtacantesRey[c];
  return n <= 7 ? d.AtaqueRey[c] * PesoAtaque[n] / 128 : 0;
}

}  // namespace

void EvaluaRey(CDiagrama& d) {
  d.ReyEG = 0;
  int v = 0;
  if (!d.PocoMaterial) v = Refugio(d, blanco) - Refugio(d, negro);
  const u64 zonaW = Ataques[rey][d.CasillaRey[blanco]], zonaB = Ataques[rey][d.CasillaRey[negro]];
  if (d.AtaquesPeon[blanco] & zonaB) SumaAtacante(d, negro);
  if (d.AtaquesPeon[negro] & zonaW) SumaAtacante(d, blanco);
  if (zonaW & zonaB) {
    SumaAtacante(d, blanco);
    SumaAtacante(d, negro);
  }
  d.ReyOp = v - PenaAtaque(d, blanco) + PenaAtaque(d, negro);
}
