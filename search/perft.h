// Move-path counting, two ways. The bulk count walks the legal generator and counts the
// last ply by the length of its list; the full walk goes through the search's picker and
// makes, tests and unmakes every leaf, so it proves the picker, make/unmake and the
// legality test. Both give the same counts.
#pragma once
#include "board/position.h"

// Legal move paths of `searchDepth` plies from the position (1 for depth 0), counted with the
// legal generator. The position is left as it was.
u64 Perft(Position& pos, int searchDepth);
// The same count through the picker, with make, legality test and unmake at every leaf.
u64 PerftFull(Position& pos, int searchDepth);

// The count per legal root move: calls `onRootMove` with each root move, the paths below it
// and `context` (in the legal generator's order, or in the picker's with `full`), answers the
// total.
u64 Divide(Position& pos, int searchDepth, bool full,
           void (*onRootMove)(Move move, u64 paths, void* context), void* context = nullptr);
