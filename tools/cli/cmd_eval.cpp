// eval [FEN]: the static evaluation of a position term by term, with the full window so that
// every group runs. The last line is "Final evaluation: S", S for the side to move.
#include <cstdio>

#include "board/position.h"
#include "eval/packed_score.h"
#include "tools/cli/fen_argument.h"
#include "tools/cli/commands.h"

namespace {

void Row(const char* name, int op, int eg) { printf("  %-14s %8d %8d\n", name, op, eg); }

const char* const kCentreNames[6] = {"open", "one centre pawn", "mixed", "one blocked centre pawn",
                                "locked", "sparse material"};

}  // namespace

int CmdEval(int argc, char** argv) {
  Position d;
  if (!SetFenFromArguments("eval", argc, argv, d, true)) return 2;

  const int final = d.Evaluate(-30000, 30000);
  const bool forBlack = d.sideToMove == kBlack;
  printf("Position: %s\n", d.GetFen());
  printf("Side to move: %s\n", forBlack ? "black" : "white");
  printf("Phase: %d of 15 (material phase %d of 32; 0 = opening, 15 = endgame)\n", d.phase, d.materialPhase);
  if (d.rule == kRuleDraw) {
    printf("Sparse material: a known draw, no further terms\n");
  } else if (d.rule == kRuleKpk) {
    printf("Sparse material: king and pawn against king, scored by rule for the side to move\n");
  } else {
    printf("Terms from White's side:\n");
    printf("  %-14s %8s %8s\n", "", "opening", "endgame");
    Row(d.rule == kRuleMinorVsPawns ? "material (*)" : "material", d.materialMg, d.materialEg);
    Row("piece-square", MgHalf(d.pstScore), EgHalf(d.pstScore));
    Row("development", d.development, 0);
    Row("pawns", d.pawnsMg, d.pawnsEg);
    Row("knights", d.knightsMg, d.knightsEg);
    Row("bishops", d.bishopsMg, d.bishopsEg);
    Row("queens", d.queensMg, d.queensEg);
    Row("rooks", d.rooksMg, d.rooksEg);
    Row("king safety", d.kingSafetyMg, d.kingSafetyEg);
    Row("total", d.evalMg, d.evalEg);
    if (d.rule == kRuleMinorVsPawns)
      printf("  (*) minor piece against pawns: the endgame material is replaced by a fixed value\n");
    printf("King attackers: on white king %d (weight %d), on black king %d (weight %d)\n",
           d.kingAttackerCount[kWhite], d.kingAttackWeight[kWhite], d.kingAttackerCount[kBlack], d.kingAttackWeight[kBlack]);
    printf("Pawn centre: %s\n", kCentreNames[d.centerType]);
    const int blended = ((15 - d.phase) * d.evalMg + d.phase * d.evalEg) / 15;
    printf("Blended (White's side): (%d * %d + %d * %d) / 15 = %d\n", 15 - d.phase, d.evalMg, d.phase,
           d.evalEg, blended);
    const int scaled = forBlack ? -final : final;
    if (scaled != blended) printf("Scaled for opposite-coloured bishops: %d\n", scaled);
  }
  printf("Final evaluation: %d\n", final);
  return 0;
}
