// The go command's values and the time budget computed from them.
#pragma once
#include "uci/hilo.h"

class CUci;

enum { TAM_TEXTO_JUGADA = 8 };  // a move text of searchmoves: at most 7 characters kept

// Values of one go line. A number too large for an int is clamped to the int range.
struct COrdenGo {
  int wtime = 0, btime = 0, winc = 0, binc = 0;
  int movestogo = 0, movetime = 0;
  int depth = 0, mate = 0, nodes = 0;
  bool hayWtime = false, hayBtime = false, hayMovetime = false;
  bool hayDepth = false, hayMate = false;
  bool infinite = false;  // an "infinite" or "ponder" token
  // The words of the searchmoves list, up to the next keyword; longer words are no moves
  // and are dropped, as are words beyond MAXRAIZ.
  int nSearchmoves = 0;
  char searchmoves[MAXRAIZ][TAM_TEXTO_JUGADA] = {};
};

// Base-10 integer with optional sign, leading digits only, clamped to the int range; 0 for
// a null or non-numeric text.
int LeeEntero(const char* texto);
// Reads the rest of the current line of `uci` as the arguments of go.
void LeeOrdenGo(CUci& uci, COrdenGo& orden);

// The Move Overhead option: milliseconds of the side's clock that a budget leaves for the
// move to reach the controller.
enum { kOverheadDefecto = 50, kOverheadMin = 0, kOverheadMax = 5000 };

// Depth limit, node limit and time budget for the side to move `color`. A movetime plans at
// most movetime - overhead; a clock never has its last `overhead` ms touched. When that
// side's clock or a movetime was given the budget is at least 1 ms; without either there is
// no time limit. Leaves goTime and the root moves alone.
CLimites CalculaLimites(const COrdenGo& orden, int color, int overhead);
