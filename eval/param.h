// The evaluation's weights: named signed 16-bit parameters, fixed when the program is built,
// each listed once in eval/param_list.h. Most come in pairs, a middlegame value and an endgame
// value, blended by game phase.
#pragma once
#include "board/types.h"

// Index of each parameter, in list order; kParamCount last.
enum ParamIndex {
#define EVAL_PARAM(name, value) name,
#include "eval/param_list.h"
#undef EVAL_PARAM
  kParamCount
};

struct Param {
  const char* name;
  int16_t value;
};

extern const Param kParams[kParamCount];

inline int ParamValue(int index) { return kParams[index].value; }
