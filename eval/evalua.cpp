// The evaluation driver: material summary, phase, the sparse-material rules, development, the
// fixed order of term groups with their lazy exits, and the final scaling.
#include "board/bitboard.h"
#include "board/diagrama.h"
#include "eval/grupos.h"
#include "eval/param.h"
#include "eval/pst.h"

namespace {

// The squares the development term looks at.
enum {
  a1 = 0, b1 = 1, c1 = 2, f1 = 5, g1 = 6, h1 = 7,
  a2 = 8, b2 = 9, d2 = 11, e2 = 12, g2 = 14, h2 = 15,
  a3 = 16, d3 = 19, e3 = 20, h3 = 23,
  a6 = 40, d6 = 43, e6 = 44, h6 = 47,
  a7 = 48, b7 = 49, d7 = 51, e7 = 52, g7 = 54, h7 = 55,
  a8 = 56, b8 = 57, c8 = 58, f8 = 61, g8 = 62, h8 = 63
};

constexpr u64 kClaras = 0x55AA55AA55AA55AAull;
constexpr u64 kOscuras = 0xAA55AA55AA55AA55ull;
constexpr u64 kColumnasDE = 0x1818181818181818ull;
constexpr u64 kColumnasGH = 0xC0C0C0C0C0C0C0C0ull;
constexpr u64 kColumnasAB = 0x0303030303030303ull;

// Lazy-exit margins: after the cheap terms, and after each positional group.
constexpr int kMargenInicial = 320;
constexpr int kMargenGrupo = 120;

int Piezas(const CDiagrama& d, int c) {
  const int b = c << 3;
  return d.cuenta[caballo | b] + d.cuenta[alfil | b] + d.cuenta[torre | b] + d.cuenta[dama | b];
}

// The material term from the packed material words. Each word is taken apart before it is
// multiplied: with much material on one side (a full army against a bare king) a packed sum
// would leave the -4096..4095 range of its halves and read back as a large negative score.
void Material(CDiagrama& d) {
  const int* n = d.cuenta;
  int op = 0, eg = 0;
  for (int t = peon; t <= dama; ++t) {
    const int dif = n[t] - n[t | 8];
    if (dif == 0) continue;  // the types in balance add nothing
    op += dif * OpeningDe(ValorMaterial[t]);
    eg += dif * EndgameDe(ValorMaterial[t]);
  }
  const int pareja = (n[alfil] == 2) - (n[alfil | 8] == 2);
  if (pareja != 0) {
    op += pareja * OpeningDe(ValorMaterial[kParAlfiles]);
    eg += pareja * EndgameDe(ValorMaterial[kParAlfiles]);
  }
  d.MaterialOp = op;
  d.MaterialEG = eg;
}

// White pawns of x standing directly below a black pawn, seen on the black pawn's square.
u64 Bloqueados(const CDiagrama& d, u64 x) { return (x << 8) & d.bitboards[peon][negro]; }

int CalculaTipoCentro(const CDiagrama& d) {
  if (d.PocoMaterial) return 5;
  const u64 w = d.bitboards[peon][blanco], b = d.bitboards[peon][negro];
  const u64 centro = Bloqueados(d, w & kColumnasDE);
  const int nw = d.NumPeones[blanco], nb = d.NumPeones[negro];
  if (nw <= 6 && nb <= 6 && !centro) return 0;
  if ((CuentaBits(w & kColumnasDE) == 1 || CuentaBits(b & kColumnasDE) == 1) && !centro) return 1;
  if (nw != 8 || nb != 8) return 2;
  if (centro) return CuentaBits(centro) == 1 ? 3 : 4;
  if (CuentaBits(Bloqueados(d, w & kColumnasGH)) > 1) return 4;
  return CuentaBits(Bloqueados(d, w & kColumnasAB)) > 1 ? 4 : 2;
}

// Minor piece against pawns: the endgame value for the owner of the lone minor, by the other
// side's pawn count 1..3.
constexpr int kMenorContraPeones[2][4] = {
    {0, 90, -10, -30},  // knight
    {0, 90, 90, 10},    // bishop
};

// The rules for sparse material. Answers true with the final score when a rule decides the
// position; may replace the endgame sum (and the material endgame term with it).
bool ReglasPocoMaterial(CDiagrama& d, int& final) {
  switch (d.MaterialFase) {
    case 32:
      if (d.TotalPeones == 0) {
        d.Regla = kReglaTablas;
        final = 0;
        return true;
      }
      if (d.TotalPeones == 1) {
        d.Regla = kReglaFinalPeon;
        final = FinalPeon(d);
        return true;
      }
      return false;
    case 31: {
      if (d.TotalPeones == 0) {
        d.Regla = kReglaTablas;
        final = 0;
        return true;
      }
      const int dueno = d.NumMenores[blanco] ? blanco : negro;
      const int otros = d.NumPeones[dueno ^ 1];
      if (d.NumPeones[dueno] == 0 && otros >= 1 && otros <= 3) {
        const int v = kMenorContraPeones[d.NumAlfiles[dueno] ? 1 : 0][otros];
        d.EvalEG = dueno == blanco ? v : -v;
        d.MaterialEG = d.EvalEG;
        d.Regla = kReglaMenorContraPeones;
      }
      return false;
    }
    case 30:
      if (d.NumMenores[blanco] == 1 && d.TotalPeones == 0) {
        d.Regla = kReglaTablas;
        final = 0;
        return true;
      }
      return false;
    case 26:
      if (d.cuenta[torre] == 1 && d.cuenta[torre | 8] == 1 && d.TotalPeones == 0) {
        d.Regla = kReglaTablas;
        final = 0;
        return true;
      }
      return false;
    default:
      return false;
  }
}

int TerminoDesarrollo(const CDiagrama& d) {
  if (d.PocoMaterial) return 0;
  auto es = [&d](int sq, int tipo) { return d.board(sq) == tipo; };
  int w = 2 - Piezas(d, blanco) - (d.ColorJuegan == negro);
  int b = 2 - Piezas(d, negro) - (d.ColorJuegan == blanco);
  w -= es(b1, caballo) + es(g1, caballo) + es(c1, alfil) + es(f1, alfil);
  b -= es(b8, caballo) + es(g8, caballo) + es(c8, alfil) + es(f8, alfil);
  if (es(g1, rey) || es(h1, rey))
    w += es(g2, peon) && (es(h2, peon) || es(h3, peon));
  else if (es(a1, rey) || es(b1, rey))
    w += es(b2, peon) && (es(a2, peon) || es(a3, peon));
  if (es(g8, rey) || es(h8, rey))
    b += es(g7, peon) && (es(h7, peon) || es(h6, peon));
  else if (es(a8, rey) || es(b8, rey))
    b += es(b7, peon) && (es(a7, peon) || es(a6, peon));
  w += !es(e2, peon) + !es(d2, peon);
  w -= (es(e2, peon) && d.casilla[e3]) + (es(d2, peon) && d.casilla[d3]);
  b += !es(e7, peon) + !es(d7, peon);
  b -= (es(e7, peon) && d.casilla[e6]) + (es(d7, peon) && d.casilla[d6]);
  return ((w < 0 ? w : 0) - (b < 0 ? b : 0)) * Par(pn_DevelopFactor);
}

// 16, or Fase + 17 in endings with one bishop each on squares of opposite colours.
int EscalaFinal(const CDiagrama& d) {
  if (d.Fase < 14 || d.NumAlfiles[blanco] != 1 || d.NumAlfiles[negro] != 1) return 16;
  const u64 w = d.bitboards[alfil][blanco], b = d.bitboards[alfil][negro];
  const bool opuestos = ((w & kClaras) && (b & kOscuras)) || ((w & kOscuras) && (b & kClaras));
  return opuestos ? d.Fase + 17 : 16;
}

// The phase blend of the running sums, from White's side.
int Mezcla(const CDiagrama& d) { return ((15 - d.Fase) * d.EvalOp + d.Fase * d.EvalEG) / 15; }

int ParaElTurno(const CDiagrama& d, int v) { return d.ColorJuegan == negro ? -v : v; }

bool FueraDeVentana(int v, int alpha, int beta, int margen) {
  return int64_t(v) < int64_t(alpha) - margen || int64_t(v) > int64_t(beta) + margen;
}

void BorraTerminos(CDiagrama& d) {
  d.EvalOp = d.EvalEG = 0;
  d.AtaqueRey[0] = d.AtaqueRey[1] = 0;
  d.AtacantesRey[0] = d.AtacantesRey[1] = 0;
  d.Regla = kReglaNinguna;
  d.Desarrollo = 0;
  d.PeonesOp = d.PeonesEG = 0;
  d.CaballosOp = d.CaballosEG = d.AlfilesOp = d.AlfilesEG = 0;
  d.DamasOp = d.DamasEG = d.TorresOp = d.TorresEG = 0;
  d.ReyOp = d.ReyEG = 0;
}

}  // namespace

void LlenaResumen(CDiagrama& d) {
  for (int c = 0; c < 2; ++c) {
    u64 k = d.bitboards[rey][c];
    d.CasillaRey[c] = SacaBit(k);
    const int b = c << 3;
    d.NumCaballos[c] = d.cuenta[caballo | b];
    d.NumAlfiles[c] = d.cuenta[alfil | b];
    d.NumMenores[c] = d.NumCaballos[c] + d.NumAlfiles[c];
    d.NumDamas[c] = d.cuenta[dama | b];
    d.NumPeones[c] = d.cuenta[peon | b];
  }
  d.NumTorres = d.cuenta[torre] + d.cuenta[torre | 8];
  d.TotalMenores = d.NumMenores[blanco] + d.NumMenores[negro];
  d.TotalDamas = d.NumDamas[blanco] + d.NumDamas[negro];
  d.TotalPeones = d.NumPeones[blanco] + d.NumPeones[negro];
  int fase = 32 - 6 * d.TotalDamas - 3 * d.NumTorres - d.TotalMenores;
  if (fase < 0) fase = 0;
  d.MaterialFase = fase;
  d.Fase = fase >> 1 == 16 ? 15 : fase >> 1;
  d.PocoMaterial = Piezas(d, blanco) <= 2 || Piezas(d, negro) <= 2;
}

int CDiagrama::Evalua(int alpha, int beta) {
  BorraTerminos(*this);
  LlenaResumen(*this);
  TipoCentro = CalculaTipoCentro(*this);
  Material(*this);
  EvalOp += MaterialOp;
  EvalEG += MaterialEG;
  if (PocoMaterial) {
    int final;
    if (ReglasPocoMaterial(*this, final)) return final;
  }
  EvalOp += OpeningDe(valorPST);
  EvalEG += EndgameDe(valorPST);
  Desarrollo = TerminoDesarrollo(*this);
  EvalOp += Desarrollo;
  int v = ParaElTurno(*this, Mezcla(*this));
  if (FueraDeVentana(v, alpha, beta, kMargenInicial)) return v;

  // The positional groups, cheap to dear; each may end the evaluation early.
  struct Grupo {
    void (*fn)(CDiagrama&);
    int32_t CAreaEval::*op;
    int32_t CAreaEval::*eg;
  };
  static constexpr Grupo kGrupos[] = {
      {EvaluaPeones, &CAreaEval::PeonesOp, &CAreaEval::PeonesEG},
      {EvaluaCaballos, &CAreaEval::CaballosOp, &CAreaEval::CaballosEG},
      {EvaluaAlfiles, &CAreaEval::AlfilesOp, &CAreaEval::AlfilesEG},
      {EvaluaDamas, &CAreaEval::DamasOp, &CAreaEval::DamasEG},
      {EvaluaTorres, &CAreaEval::TorresOp, &CAreaEval::TorresEG},
  };
  for (const Grupo& g : kGrupos) {
    g.fn(*this);
    EvalOp += this->*g.op;
    EvalEG += this->*g.eg;
    v = ParaElTurno(*this, Mezcla(*this));
    if (FueraDeVentana(v, alpha, beta, kMargenGrupo)) return v;
  }
  EvaluaRey(*this);
  EvalOp += ReyOp;
  return ParaElTurno(*this, Mezcla(*this) * 16 / EscalaFinal(*this));
}

int CDiagrama::EvaluaMaterial() {
  EvalOp = EvalEG = 0;
  LlenaResumen(*this);
  Material(*this);
  EvalOp += MaterialOp + OpeningDe(valorPST);
  EvalEG += MaterialEG + EndgameDe(valorPST);
  return ParaElTurno(*this, Mezcla(*this));
}
