// The term groups of the evaluation, in the order the driver runs them. Each writes its
// opening and endgame terms (White's view) into the work area of the position.
#pragma once
#include <cstdlib>

#include "board/diagrama.h"

// The material summary of the driver (king squares, piece counts, phase, PocoMaterial): every
// group below reads it.
void LlenaResumen(CDiagrama& d);

// Needs the material summary; builds the pawn bitboards that the later groups read.
void EvaluaPeones(CDiagrama& d);
// Need the pawn bitboards; add their king-zone attacks to AtaqueRey and AtacantesRey.
void EvaluaCaballos(CDiagrama& d);
void EvaluaAlfiles(CDiagrama& d);
void EvaluaDamas(CDiagrama& d);
void EvaluaTorres(CDiagrama& d);
// Last: shelter of both kings and the penalty of the attack record (opening only).
void EvaluaRey(CDiagrama& d);

// King and one pawn against a bare king, for the side to move.
int FinalPeon(const CDiagrama& d);

// King distance: the larger of the file and rank differences.
inline int Distancia(int a, int b) {
  int df = std::abs((a & 7) - (b & 7));
  int dr = std::abs((a >> 3) - (b >> 3));
  return df > dr ? df : dr;
}
