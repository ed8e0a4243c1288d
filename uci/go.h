// The go command's values and the time budget computed from them.
#pragma once
#include "uci/hilo.h"

class CUci;

// Values of one go line. A number too large for an int is clamped to the int range.
struct COrdenGo {
  int wtime = 0, btime = 0, winc = 0, binc = 0;
  int movestogo = 0, movetime = 0;
  int depth = 0, mate = 0;
  bool hayWtime = false, hayBtime = false, hayMovetime = false;
  bool hayDepth = false, hayMate = false;
  bool infinite = false;  // an "infinite" or "ponder" token
};

// Base-10 integer with optional sign, leading digits only, clamped to the int range; 0 for
// a null or non-numeric text.
int LeeEntero(const char* texto);
// Reads the rest of the current line of `uci` as the arguments of go.
COrdenGo LeeOrdenGo(CUci& uci);
// Part of the side to move's clock that a budget never touches: the time the move needs to
// reach the controller, and the difference between the clock's CPU time and its wall time.
enum { kReservaMs = 50 };

// Depth limit and time budget for the side to move `color`. When that side's clock or a
// movetime was given the budget is at least 1 ms and leaves the clock kReservaMs; without
// either there is no time limit.
CLimites CalculaLimites(const COrdenGo& orden, int color);
