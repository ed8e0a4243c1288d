// The term groups of the evaluation, in the order the driver runs them. Each reads the
// position and writes its middlegame and endgame terms (White's view) into the scratch area.
#pragma once
#include <cstdlib>

#include "board/position.h"
#include "eval/eval_scratch.h"
#include "eval/param.h"
#include "eval/trace.h"

// Middlegame and endgame sums of one group, from White's side; `count` copies of a parameter
// pair are added (a negative count subtracts), and counted into the trace.
template <class Trace>
struct GroupSum {
  Trace& trace;
  int mg = 0, eg = 0;
  void Add(int count, int mgWeight, int egWeight) {
    mg += count * ParamValue(mgWeight);
    eg += count * ParamValue(egWeight);
    trace.Add(mgWeight, kMg, count);
    trace.Add(egWeight, kEg, count);
  }
};

// The material summary of the driver (king squares, piece counts, phase, sparseMaterial): every
// group below reads it.
void FillMaterialSummary(const Position& pos, EvalScratch& scratch);

// Needs the material summary; builds the pawn bitboards that the later groups read.
template <class Trace>
void EvaluatePawns(const Position& pos, EvalScratch& scratch, Trace& trace);
// Need the pawn bitboards; add their king-zone attacks to kingAttackWeight and kingAttackerCount.
template <class Trace>
void EvaluateKnights(const Position& pos, EvalScratch& scratch, Trace& trace);
template <class Trace>
void EvaluateBishops(const Position& pos, EvalScratch& scratch, Trace& trace);
template <class Trace>
void EvaluateQueens(const Position& pos, EvalScratch& scratch, Trace& trace);
template <class Trace>
void EvaluateRooks(const Position& pos, EvalScratch& scratch, Trace& trace);
// Needs the pawn bitboards and the attacks of all four piece groups.
template <class Trace>
void EvaluateThreats(const Position& pos, EvalScratch& scratch, Trace& trace);
// Last: shelter of both kings and the penalty of the attack record (middlegame only).
template <class Trace>
void EvaluateKingSafety(const Position& pos, EvalScratch& scratch, Trace& trace);

// The attack penalty of a king's record: the summed weights scaled by the attacker count
// (nothing from eight attackers on, which no position reaches).
int AttackPenalty(int weight, int attackers);

// King and one pawn against a bare king, for the side to move.
int EvaluateKpk(const Position& pos);

// King distance: the larger of the file and rank differences.
inline int Distance(int from, int to) {
  const int fileDistance = std::abs((from & 7) - (to & 7));
  const int rankDistance = std::abs((from >> 3) - (to >> 3));
  return fileDistance > rankDistance ? fileDistance : rankDistance;
}
