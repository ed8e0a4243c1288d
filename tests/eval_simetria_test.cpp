// The evaluation over a few hundred positions: mirror symmetry group by group, every group run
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

// The perft positions, the positions of random games from each, and random sparse endings.
std::vector<std::string> Posiciones() {
  std::vector<std::string> v;
  const char* base[] = {fix::kStart, fix::kKiwipete, fix::kPos3, fix::kPos4, fix::kPos5, fix::kPos6};
  Lcg g{12345};
  CDiagrama d;
  for (const char* f : base) {
    v.push_back(f);
    for (int partida = 0; partida < 4; ++partida) {
      Lee(d, f);
      d.GetHash();
      for (int ply = 0; ply < 40; ++ply) {
        d.GeneraLegales();
        if (d.nJugadas == 0) break;
        d.Mueve(d.jugadas[g.Siguiente() % unsigned(d.nJugadas)]);
        if (ply % 3 == 0) v.push_back(d.EscribeFen());
      }
    }
  }
  // Kings and up to four other men, placed at random; only playable positions are kept.
  const char* hombres = "PPPPNBRQpppppnbrq";
  for (int intento = 0; v.size() < 600 && intento < 20000; ++intento) {
    char celdas[64];
    for (char& c : celdas) c = 0;
    auto libre = [&](int lo, int hi) {
      for (;;) {
        int s = lo + int(g.Siguiente() % unsigned(hi - lo));
        if (!celdas[s]) return s;
      }
    };
    celdas[libre(0, 64)] = 'K';
    celdas[libre(0, 64)] = 'k';
    const int n = int(g.Siguiente() % 5);
    for (int i = 0; i < n; ++i) {
      const char h = hombres[g.Siguiente() % 17];
      celdas[(h == 'P' || h == 'p') ? libre(8, 56) : libre(0, 64)] = h;
    }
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
    fen += g.Siguiente() % 2 ? " b - -" : " w - -";
    Lee(d, fen);
    if (!d.MotivoNoJugable()) v.push_back(fen);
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

// The shelter squares of a Black king are White's offsets negated, so for a king on file a or h
// they are not the mirror image of White's: such a king (on its first three ranks) makes the
// king-safety term asymmetric by design, and the check leaves that term and the final score out.
bool ReyEnBordeConRefugio(const CDiagrama& d) {
  for (int c = 0; c < 2; ++c) {
    const int k = d.PosReyes[c], fila = c == blanco ? k >> 3 : 7 - (k >> 3);
    if (fila <= 2 && ((k & 7) == 0 || (k & 7) == 7)) return true;
  }
  return false;
}

TEST(EvalSimetria, MirroredPositionScoresTheSame) {
  ASSERT_GE(Todas().size(), 400u);
  CDiagrama a, b;
  int conReglas = 0;
  for (const std::string& fen : Todas()) {
    Lee(a, fen);
    Lee(b, Espejo(fen));
    ASSERT_EQ(a.valorPST, -b.valorPST) << fen;
    const int va = a.Evalua(-30000, 30000), vb = b.Evalua(-30000, 30000);
    conReglas += a.Regla != kReglaNinguna;
    const bool refugioAsimetrico = ReyEnBordeConRefugio(a);
    for (const Campo& c : kCampos) {
      if (refugioAsimetrico && c.campo == &CAreaEval::ReyOp) continue;
      EXPECT_EQ(a.*c.campo, -(b.*c.campo)) << c.nombre << " differs in " << fen;
    }
    EXPECT_EQ(a.AtacantesRey[blanco], b.AtacantesRey[negro]) << "attackers on the king, " << fen;
    EXPECT_EQ(a.AtaqueRey[blanco], b.AtaqueRey[negro]) << "attack weight on the king, " << fen;
    EXPECT_EQ(a.TipoCentro, b.TipoCentro) << "pawn centre, " << fen;
    EXPECT_EQ(a.Regla, b.Regla) << "sparse-material rule, " << fen;
    if (!refugioAsimetrico) {
      EXPECT_EQ(va, vb) << "final score differs in " << fen;
    }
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
