// Pawn structure: the pawn bitboards shared with the piece groups, passed pawns (rank,
// connection, blockade, king distances and the square rule in sparse endings), backward and
// doubled pawns with the bishop-pair adjustment, unsupported pawns and healthy pawns.
#include "board/bitboard.h"
#include "eval/grupos.h"
#include "eval/param.h"

namespace {

constexpr u64 kColumnaA = 0x0101010101010101ull;
constexpr u64 kColumnaH = 0x8080808080808080ull;
constexpr u64 kFila[8] = {0xFFull,         0xFF00ull,         0xFF0000ull,         0xFF000000ull,
                          0xFF00000000ull, 0xFF0000000000ull, 0xFF000000000000ull, 0xFF00000000000000ull};
constexpr u64 kRetrasadoBlanco = 0x00000000FFFFFF00ull;  // ranks 2 to 4
constexpr u64 kRetrasadoNegro = 0x00FFFFFF00000000ull;   // ranks 5 to 7

// x with every square above (below) a member added.
u64 LlenaArriba(u64 x) {
  x |= x << 8;
  x |= x << 16;
  return x | x << 32;
}
u64 LlenaAbajo(u64 x) {
  x |= x >> 8;
  x |= x >> 16;
  return x | x >> 32;
}

// Opening and endgame sums of one side.
struct Suma {
  int op = 0, eg = 0;
  void Mas(int o, int e, int n = 1) {
    op += o * n;
    eg += e * n;
  }
};

bool TienePiezas(const CDiagrama& d, int c) {
  const u64 piezas = d.bitboards[caballo][c] | d.bitboards[alfil][c] | d.bitboards[torre][c] |
                     d.bitboards[dama][c];
  return piezas != 0;
}

// One passed pawn of colour c on square s, from its owner's side (the caller turns the sign).
void Pasado(const CDiagrama& d, int c, int s, u64 conectados, Suma& t) {
  const int dir = c == blanco ? 8 : -8;
  const int r = c == blanco ? s >> 3 : 7 - (s >> 3);
  const int f = s & 7;
  if (conectados & BitCasilla[s])
    t.Mas(Par(PassedConnected1 + r), Par(PassedConnectedEG1 + r));
  else
    t.Mas(Par(Passed1 + r), Par(PassedEG1 + r));
  // A pawn on its owner's first or last rank (no playable position has one) takes only the
  // base value: the king terms below look at the square in front of it.
  if (r == 0 || r == 7) return;

  const int propio = d.CasillaRey[c], defensor = d.CasillaRey[c ^ 1];
  const int delante = s + dir;
  if (d.PocoMaterial)
    t.eg += Distancia(propio, delante) * Par(pn_DistAttEG) + Distancia(defensor, delante) * Par(pn_DistDefEG);
  const u64 adelante = c == blanco ? MascaraColumna[f] & ~(BitCasilla[s] - 1)
                                   : MascaraColumna[f] & ((BitCasilla[s] - 1) | BitCasilla[s]);
  const bool K = ((d.bitboards[rey][blanco] | d.bitboards[rey][negro]) & adelante) != 0;
  if (!d.PocoMaterial) return;

  const int rp = r - (d.ColorJuegan != c ? 1 : 0);
  const int dr = c == blanco ? defensor >> 3 : 7 - (defensor >> 3), df = defensor & 7;
  const int izq = f - (7 - rp) > 0 ? f - (7 - rp) : 0;
  const int der = f + 7 - rp < 7 ? f + 7 - rp : 7;
  const bool fuera = dr < rp || df < izq || df > der;
  const bool defensorConPiezas = TienePiezas(d, c ^ 1);
  if (fuera) {
    const int n = K && r >= 2 ? r : r + 1;  // 2..7
    t.eg += Par(pn_pFPRFCP2 + n - 2);
    if (defensorConPiezas) return;
  } else {
    if (defensorConPiezas) return;
    if (r == 6) {
      if (Distancia(propio, delante) == 1) t.eg += Par(pn_pFPRFCP2 + 5);
    } else if (r == 5) {
      if (Distancia(propio, s) == 1 && (propio == delante - 1 || propio == delante + 1))
        t.eg += Par(pn_pFPRFCP2 + 4);
    } else if (r == 4) {
      if ((f > 0 && propio == s + 2 * dir - 1) || (f < 7 && propio == s + 2 * dir + 1))
        t.eg += Par(pn_pFPRFCP2 + 3);
    }
  }
  if (K && propio == delante && f != 0 && f != 7 && r == 6) t.eg += Par(pn_pFPRFCP2 + 4);
}

}  // namespace

void EvaluaPeones(CDiagrama& d) {
  d.Ocupacion = d.ocupadas[blanco] | d.ocupadas[negro];
  d.PeonesOp = d.PeonesEG = 0;
  const u64 W = d.bitboards[peon][blanco], B = d.bitboards[peon][negro];
  if (!(W | B)) {
    for (int c = 0; c < 2; ++c)
      d.SinAtaquePeon[c] = d.AtaquesPeon[c] = d.PeonesPasados[c] = d.TrasPeones[c] = 0;
    return;
  }

  u64* ataques = d.AtaquesPeon;
  ataques[blanco] = ((W & ~kColumnaA) << 7) | ((W & ~kColumnaH) << 9);
  ataques[negro] = ((B & ~kColumnaA) >> 9) | ((B & ~kColumnaH) >> 7);
  d.SinAtaquePeon[blanco] = ~LlenaArriba(ataques[blanco]);
  d.SinAtaquePeon[negro] = ~LlenaAbajo(ataques[negro]);
  d.PeonesPasados[blanco] = W & ~LlenaAbajo(B) & ~LlenaAbajo(ataques[negro]);
  d.PeonesPasados[negro] = B & ~LlenaArriba(W) & ~LlenaArriba(ataques[blanco]);
  d.TrasPeones[blanco] = (W >> 8) | (W >> 16) | (W >> 24) | (W >> 32) | (W >> 40) | (W >> 48);
  d.TrasPeones[negro] = (B << 8) | (B << 16) | (B << 24) | (B << 32) | (B << 40) | (B << 48);
  const u64 conW = W & (((W & ~kColumnaA) >> 1) | ((W & ~kColumnaH) << 1) | ataques[blanco]);
  const u64 conB = B & (((B & ~kColumnaA) >> 1) | ((B & ~kColumnaH) << 1) | ataques[negro]);

  Suma blancas, negras;
  // Passed pawns: blockade, then each pawn on its own.
  blancas.Mas(Par(pn_PassedPInMob), Par(pn_PassedPInMobEG),
              CuentaBits((d.PeonesPasados[blanco] << 8) & d.Ocupacion));
  negras.Mas(Par(pn_PassedPInMob), Par(pn_PassedPInMobEG),
             CuentaBits((d.PeonesPasados[negro] >> 8) & d.Ocupacion));
  for (u64 x = d.PeonesPasados[blanco]; x;) Pasado(d, blanco, SacaBit(x), conW, blancas);
  for (u64 x = d.PeonesPasados[negro]; x;) Pasado(d, negro, SacaBit(x), conB, negras);

  // Backward pawns: neither passed, attacked nor defended, whose stop square an enemy pawn
  // attacks and no own pawn can ever defend.
  if (d.NumPeones[blanco] >= 2 && d.NumPeones[negro] >= 2) {
    const u64 peones = W | B;
    u64 cw = W & ~d.PeonesPasados[blanco] & ~ataques[negro] & ~ataques[blanco];
    u64 paradaW = (cw << 8) & ataques[negro] & d.SinAtaquePeon[blanco] & ~ataques[blanco] & ~peones;
    blancas.Mas(-Par(pn_pVALOR_RETRASADO), -Par(pn_pVALOR_RETRASADOEG),
                CuentaBits((paradaW >> 8) & kRetrasadoBlanco));
    u64 cb = B & ~d.PeonesPasados[negro] & ~ataques[blanco] & ~ataques[negro];
    u64 paradaB = (cb >> 8) & ataques[blanco] & d.SinAtaquePeon[negro] & ~ataques[negro] & ~peones;
    negras.Mas(-Par(pn_pVALOR_RETRASADO), -Par(pn_pVALOR_RETRASADOEG),
               CuentaBits((paradaB << 8) & kRetrasadoNegro));
  }

  // Doubled pawns, with the bishop pair when a side has none.
  const int i = CuentaBits(W & d.TrasPeones[blanco]);
  const int j = CuentaBits(B & d.TrasPeones[negro]);
  blancas.Mas(Par(pn_pVALOR_DOBLADO), Par(pn_pVALOR_DOBLADOEG), i);
  negras.Mas(Par(pn_pVALOR_DOBLADO), Par(pn_pVALOR_DOBLADOEG), j);
  if (i == 0) {
    if (d.NumAlfiles[blanco] == 2)
      blancas.Mas(Par(pn_BishopPair1), Par(pn_BishopPair1EG));
    else
      blancas.Mas(-Par(pn_DoubledBP), -Par(pn_DoubledBPEG));
  }
  if (j == 0) {
    if (d.NumAlfiles[negro] == 2)
      negras.Mas(Par(pn_BishopPair1), Par(pn_BishopPair1EG));
    else
      negras.Mas(-Par(pn_DoubledBP), -Par(pn_DoubledBPEG));
  }

  // Pawns without pawn support on the lower ranks.
  const u64 sueltosW = W & ~conW, sueltosB = B & ~conB;
  blancas.Mas(Par(pn_PAislado2), Par(pn_PAisladoEG2), CuentaBits(sueltosW & kFila[1]));
  blancas.Mas(Par(pn_PAislado3), Par(pn_PAisladoEG3), CuentaBits(sueltosW & kFila[2]));
  blancas.Mas(Par(pn_PAislado4), Par(pn_PAisladoEG4),
              CuentaBits(sueltosW & kFila[3] & ~(ataques[blanco] << 8)));
  negras.Mas(Par(pn_PAislado2), Par(pn_PAisladoEG2), CuentaBits(sueltosB & kFila[6]));
  negras.Mas(Par(pn_PAislado3), Par(pn_PAisladoEG3), CuentaBits(sueltosB & kFila[5]));
  negras.Mas(Par(pn_PAislado4), Par(pn_PAisladoEG4),
             CuentaBits(sueltosB & kFila[4] & ~(ataques[negro] >> 8)));

  // Healthy pawns: the front pawn of each file, passed pawns left out.
  blancas.Mas(Par(pn_Mayoria), Par(pn_MayoriaEG), CuentaBits(W & ~d.TrasPeones[blanco] & ~d.PeonesPasados[blanco]));
  negras.Mas(Par(pn_Mayoria), Par(pn_MayoriaEG), CuentaBits(B & ~d.TrasPeones[negro] & ~d.PeonesPasados[negro]));

  d.PeonesOp = blancas.op - negras.op;
  d.PeonesEG = blancas.eg - negras.eg;
}
