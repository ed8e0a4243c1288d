// The evaluation over thousands of positions: mirror symmetry group by group, every group run
// with the full window, and the side to move changing only the sign and the development term.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/diagrama.h"
#include "eval/packed.h"
#include "eval_apoyo.h"
#include "fixtures.h"

namespace {

using evalapoyo::Espejo;
using evalapoyo::Lee;

// A fixed generator, the same on every platform.
struct Lcg {
  uint64_t x;
  uint32_t Siguiente() {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t(x >> 33);
  }
};

// FEN placement of 64 cells (0 = empty), rank 8 first.
std::string Colocacion(const char (&celdas)[64]) {
  std::string fen;
  for (int r = 7; r >= 0; --r) {
    int vacias = 0;
    for (int f = 0; f < 8; ++f) {
      const char c = celdas[r * 8 + f];
      if (!c) {
        ++vacias;
        continue;
      }
      if (vacias) fen += char('0' + vacias);
      vacias = 0;
      fen += c;
    }
    if (vacias) fen += char('0' + vacias);
    if (r) fen += '/';
  }
  return fen;
}

// The perft positions, the positions of random games from each, random sparse endings, and
// kings on every square with pawns in front of them and heavy pieces that make open files count.
std::vector<std::string> Posiciones() {
  std::vector<std::string> v;
  const char* base[] = {fix::kStart, fix::kKiwipete, fix::kPos3, fix::kPos4, fix::kPos5, fix::kPos6};
  Lcg g{12345};
  CDiagrama d;
  for (const char* f : base) {
    v.push_back(f);
    for (int partida = 0; partida < 30; ++partida) {
      Lee(d, f);
      d.GetHash();
      for (int ply = 0; ply < 80; ++ply) {
        d.GeneraLegales();
        if (d.nJugadas == 0) break;
        d.Mueve(d.jugadas[g.Siguiente() % unsigned(d.nJugadas)]);
        if (ply % 3 == 0) v.push_back(d.EscribeFen());
      }
    }
  }
  // Kings and up to four other men, placed at random; only playable positions are kept.
  const char* hombres = "PPPPNBRQpppppnbrq";
  char celdas[64];
  auto libre = [&](int lo, int hi) {
    for (;;) {
      int s = lo + int(g.Siguiente() % unsigned(hi - lo));
      if (!celdas[s]) return s;
    }
  };
  for (int intento = 0, n = 0; n < 600 && intento < 20000; ++intento) {
    for (char& c : celdas) c = 0;
    celdas[libre(0, 64)] = 'K';
    celdas[libre(0, 64)] = 'k';
    const int hombresAqui = int(g.Siguiente() % 5);
    for (int i = 0; i < hombresAqui; ++i) {
      const char h = hombres[g.Siguiente() % 17];
      celdas[(h == 'P' || h == 'p') ? libre(8, 56) : libre(0, 64)] = h;
    }
    const std::string fen = Colocacion(celdas) + (g.Siguiente() % 2 ? " b - -" : " w - -");
    Lee(d, fen);
    if (!d.MotivoNoJugable()) {
      v.push_back(fen);
      ++n;
    }
  }
  // One king on each square in turn, the other anywhere; each side's pawns on some of the
  // squares up to two ranks in front of its own king, and a rook or queen now and then.
  for (int sq = 0; sq < 64; ++sq) {
    for (int caso = 0, hechos = 0; hechos < 8 && caso < 400; ++caso) {
      for (char& c : celdas) c = 0;
      const bool blancoFijo = caso % 2 == 0;
      const int kw = blancoFijo ? sq : libre(0, 64);
      celdas[kw] = 'K';
      const int kb = blancoFijo ? libre(0, 64) : sq;
      if (celdas[kb]) continue;
      celdas[kb] = 'k';
      for (int c = 0; c < 2; ++c) {
        const int k = c == 0 ? kw : kb, adelante = c == 0 ? 1 : -1;
        for (int df = -1; df <= 1; ++df)
          for (int dr = 1; dr <= 2; ++dr) {
            const int f = (k & 7) + df, r = (k >> 3) + adelante * dr;
            if (f < 0 || f > 7 || r < 1 || r > 6 || celdas[r * 8 + f] || g.Siguiente() % 3 == 0) continue;
            celdas[r * 8 + f] = c == 0 ? 'P' : 'p';
          }
        const char* pesadas = c == 0 ? "RQ" : "rq";
        for (int i = 0; i < 2; ++i)
          if (g.Siguiente() % 2) celdas[libre(0, 64)] = pesadas[i];
      }
      const std::string fen = Colocacion(celdas) + (g.Siguiente() % 2 ? " b - -" : " w - -");
      Lee(d, fen);
      if (d.MotivoNoJugable()) continue;
      v.push_back(fen);
      ++hechos;
    }
  }
  return v;
}

const std::vector<std::string>& Todas() {
  static const std::vector<std::string> v = Posiciones();
  return v;
}

struct Campo {
  const char* nombre;
  int32_t CAreaEval::*campo;
};
const Campo kCampos[] = {
    {"material op", &CAreaEval::MaterialOp}, {"material eg", &CAreaEval::MaterialEG},
    {"development", &CAreaEval::Desarrollo}, {"pawns op", &CAreaEval::PeonesOp},
    {"pawns eg", &CAreaEval::PeonesEG},      {"knights op", &CAreaEval::CaballosOp},
    {"knights eg", &CAreaEval::CaballosEG},  {"bishops op", &CAreaEval::AlfilesOp},
    {"bishops eg", &CAreaEval::AlfilesEG},   {"queens op", &CAreaEval::DamasOp},
    {"queens eg", &CAreaEval::DamasEG},      {"rooks op", &CAreaEval::TorresOp},
    {"rooks eg", &CAreaEval::TorresEG},      {"king safety", &CAreaEval::ReyOp},
};

// The set has kings of both colours on every file, in both halves of the board.
TEST(EvalSimetria, PositionsHaveKingsOnEveryFileInBothHalves) {
  bool visto[2][8][2] = {};
  CDiagrama d;
  for (const std::string& fen : Todas()) {
    Lee(d, fen);
    for (int c = 0; c < 2; ++c) visto[c][d.PosReyes[c] & 7][d.PosReyes[c] >> 5] = true;
  }
  for (int c = 0; c < 2; ++c)
    for (int f = 0; f < 8; ++f)
      for (int mitad = 0; mitad < 2; ++mitad) EXPECT_TRUE(visto[c][f][mitad]) << c << " " << f << " " << mitad;
}

TEST(EvalSimetria, MirroredPositionScoresTheSame) {
  ASSERT_GE(Todas().size(), 3000u);
  CDiagrama a, b;
  int conReglas = 0;
  for (const std::string& fen : Todas()) {
    Lee(a, fen);
    Lee(b, Espejo(fen));
    ASSERT_EQ(a.valorPST, -b.valorPST) << fen;
    const int va = a.Evalua(-30000, 30000), vb = b.Evalua(-30000, 30000);
    conReglas += a.Regla != kReglaNinguna;
    for (const Campo& c : kCampos) EXPECT_EQ(a.*c.campo, -(b.*c.campo)) << c.nombre << " differs in " << fen;
    EXPECT_EQ(a.AtacantesRey[blanco], b.AtacantesRey[negro]) << "attackers on the king, " << fen;
    EXPECT_EQ(a.AtaqueRey[blanco], b.AtaqueRey[negro]) << "attack weight on the king, " << fen;
    EXPECT_EQ(a.TipoCentro, b.TipoCentro) << "pawn centre, " << fen;
    EXPECT_EQ(a.Regla, b.Regla) << "sparse-material rule, " << fen;
    EXPECT_EQ(va, vb) << "final score differs in " << fen;
  }
  EXPECT_GT(conReglas, 20) << "the set should reach the sparse-material rules";
}

TEST(EvalSimetria, FullWindowRunsEveryGroup) {
  CDiagrama d;
  for (const std::string& fen : Todas()) {
    Lee(d, fen);
    d.Evalua(-30000, 30000);
    if (d.Regla == kReglaTablas || d.Regla == kReglaFinalPeon) continue;
    const int op = d.MaterialOp + OpeningDe(d.valorPST) + d.Desarrollo + d.PeonesOp + d.CaballosOp +
                   d.AlfilesOp + d.DamasOp + d.TorresOp + d.ReyOp;
    const int eg = d.MaterialEG + EndgameDe(d.valorPST) + d.PeonesEG + d.CaballosEG + d.AlfilesEG +
                   d.DamasEG + d.TorresEG;
    EXPECT_EQ(d.EvalOp, op) << fen;
    EXPECT_EQ(d.EvalEG, eg) << fen;
  }
}

TEST(EvalSimetria, SideToMoveTurnsTheSignApartFromDevelopment) {
  CDiagrama w, b;
  int vistas = 0;
  for (const std::string& fen : Todas()) {
    Lee(w, fen);
    w.ColorJuegan = blanco;
    w.Evalua(-30000, 30000);
    if (w.PocoMaterial) continue;  // the square rule of passed pawns reads the side to move
    Lee(b, fen);
    b.ColorJuegan = negro;
    b.Evalua(-30000, 30000);
    ++vistas;
    EXPECT_EQ(w.EvalOp - w.Desarrollo, b.EvalOp - b.Desarrollo) << fen;
    EXPECT_EQ(w.EvalEG, b.EvalEG) << fen;
    if (w.Desarrollo == b.Desarrollo && w.Fase == 0) {
      EXPECT_EQ(w.Evalua(-30000, 30000), -b.Evalua(-30000, 30000)) << fen;
    }
  }
  EXPECT_GT(vistas, 50);
}

}  // namespace
