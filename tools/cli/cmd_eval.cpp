// eval [FEN]: the static evaluation of a position term by term, with the full window so that
// every group runs. The last line is "Final evaluation: S", S for the side to move.
#include <cstdio>

#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/packed_score.h"
#include "eval/pst.h"
#include "tools/cli/commands.h"
#include "tools/cli/fen_argument.h"

namespace {

// The column widths match those of the header line in CmdEval; change them together.
void Row(const char* name, int mg, int eg) { printf("  %-14s %8d %8d\n", name, mg, eg); }

// Indexed by terms.centerType, so the order must follow the values the evaluation stores there,
// and a further type needs a name here.
const char* const kCentreNames[6] = {
    "open", "one centre pawn", "mixed", "one blocked centre pawn", "locked", "sparse material"};

}  // namespace

int CmdEval(int argc, char** argv) {
  Position pos;
  if (!SetFenFromArguments("eval", argc, argv, pos, true)) return 2;

  EvalScratch terms{};
  const int score = EvaluateInto(pos, -30000, 30000, terms);
  const bool forBlack = pos.sideToMove == kBlack;
  printf("Position: %s\n", pos.GetFen());
  printf("Side to move: %s\n", forBlack ? "black" : "white");
  printf("Phase: %d of 15 (material phase %d of 32; 0 = opening, 15 = endgame)\n", terms.phase,
         terms.materialPhase);
  if (terms.rule == kRuleDraw) {
    printf("Sparse material: a known draw, no further terms\n");
  } else if (terms.rule == kRuleKpk) {
    printf("Sparse material: king and pawn against king, scored by rule for the side to move\n");
  } else {
    printf("Terms from White's side:\n");
    printf("  %-14s %8s %8s\n", "", "opening", "endgame");
    Row(terms.rule == kRuleMinorVsPawns ? "material (*)" : "material", terms.materialMg,
        terms.materialEg);
    const PackedScore pstSum = PieceSquareSum(pos);
    Row("piece-square", MgHalf(pstSum), EgHalf(pstSum));
    Row("development", terms.development, 0);
    Row("tempo", terms.tempoMg, terms.tempoEg);
    Row("pawns", terms.pawnsMg, terms.pawnsEg);
    Row("knights", terms.knightsMg, terms.knightsEg);
    Row("bishops", terms.bishopsMg, terms.bishopsEg);
    Row("queens", terms.queensMg, terms.queensEg);
    Row("rooks", terms.rooksMg, terms.rooksEg);
    Row("threats", terms.threatsMg, terms.threatsEg);
    Row("king safety", terms.kingSafetyMg, terms.kingSafetyEg);
    Row("total", terms.evalMg, terms.evalEg);
    if (terms.rule == kRuleMinorVsPawns)
      printf(
          "  (*) minor piece against pawns: the endgame material is replaced by a fixed "
          "value\n");
    printf("King attackers: on white king %d (weight %d), on black king %d (weight %d)\n",
           terms.kingAttackerCount[kWhite], terms.kingAttackWeight[kWhite],
           terms.kingAttackerCount[kBlack], terms.kingAttackWeight[kBlack]);
    printf("Pawn centre: %s\n", kCentreNames[terms.centerType]);
    const int blended = ((15 - terms.phase) * terms.evalMg + terms.phase * terms.evalEg) / 15;
    printf("Blended (White's side): (%d * %d + %d * %d) / 15 = %d\n", 15 - terms.phase,
           terms.evalMg, terms.phase, terms.evalEg, blended);
    const int scaled = forBlack ? -score : score;
    if (scaled != blended) printf("Scaled for opposite-coloured bishops: %d\n", scaled);
  }
  printf("Final evaluation: %d\n", score);
  return 0;
}
