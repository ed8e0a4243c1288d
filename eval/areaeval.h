// The evaluation's work area, kept at the end of each position record. Every field is
// rewritten by each evaluation and means nothing outside it.
#pragma once
#include "board/tipos.h"

struct CAreaEval {
  int32_t EvalOp, EvalEG;
  int16_t AtaqueRey[2];
  int16_t AtacantesRey[2];
  // Material halves; every set-up of the board clears them.
  int32_t MaterialOp, MaterialEG;
};
