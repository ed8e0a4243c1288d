// eval [FEN]: the static evaluation of a position term by term, with the full window so that
// every group runs. The last line is "Final evaluation: S", S for the side to move.
#include <cstdio>

#include "board/diagrama.h"
#include "eval/packed.h"
#include "tools/cli/argfen.h"
#include "tools/cli/comandos.h"

namespace {

void Fila(const char* nombre, int op, int eg) { printf("  %-14s %8d %8d\n", nombre, op, eg); }

const char* const kCentro[6] = {"open", "one centre pawn", "mixed", "one blocked centre pawn",
                                "locked", "sparse material"};

}  // namespace

int CmdEval(int argc, char** argv) {
  CDiagrama d;
  if (!LeeFenArgumentos("eval", argc, argv, d, true)) return 2;

  const int final = d.Evalua(-30000, 30000);
  const bool negras = d.ColorJuegan == negro;
  printf("Position: %s\n", d.EscribeFen());
  printf("Side to move: %s\n", negras ? "black" : "white");
  printf("Phase: %d of 15 (material phase %d of 32; 0 = opening, 15 = endgame)\n", d.Fase, d.MaterialFase);
  if (d.Regla == kReglaTablas) {
    printf("Sparse material: a known draw, no further terms\n");
  } else if (d.Regla == kReglaFinalPeon) {
    printf("Sparse material: king and pawn against king, scored by rule for the side to move\n");
  } else {
    printf("Terms from White's side:\n");
    printf("  %-14s %8s %8s\n", "", "opening", "endgame");
    Fila(d.Regla == kReglaMenorContraPeones ? "material (*)" : "material", d.MaterialOp, d.MaterialEG);
    Fila("piece-square", OpeningDe(d.valorPST), EndgameDe(d.valorPST));
    Fila("development", d.Desarrollo, 0);
    Fila("pawns", d.PeonesOp, d.PeonesEG);
    Fila("knights", d.CaballosOp, d.CaballosEG);
    Fila("bishops", d.AlfilesOp, d.AlfilesEG);
    Fila("queens", d.DamasOp, d.DamasEG);
    Fila("rooks", d.TorresOp, d.TorresEG);
    Fila("king safety", d.ReyOp, d.ReyEG);
    Fila("total", d.EvalOp, d.EvalEG);
    if (d.Regla == kReglaMenorContraPeones)
      printf("  (*) minor piece against pawns: the endgame material is replaced by a fixed value\n");
    printf("King attackers: on white king %d (weight %d), on black king %d (weight %d)\n",
           d.AtacantesRey[blanco], d.AtaqueRey[blanco], d.AtacantesRey[negro], d.AtaqueRey[negro]);
    printf("Pawn centre: %s\n", kCentro[d.TipoCentro]);
    const int mezcla = ((15 - d.Fase) * d.EvalOp + d.Fase * d.EvalEG) / 15;
    printf("Blended (White's side): (%d * %d + %d * %d) / 15 = %d\n", 15 - d.Fase, d.EvalOp, d.Fase,
           d.EvalEG, mezcla);
    const int escalado = negras ? -final : final;
    if (escalado != mezcla) printf("Scaled for opposite-coloured bishops: %d\n", escalado);
  }
  printf("Final evaluation: %d\n", final);
  return 0;
}
