// Branching factors of the iterative deepening, from the per-depth search statistics.
#pragma once

// (ClearStats, which zeroes them, is declared with the statistics in search/worker.h.)
// Prints "BF[i] = ratio" for each depth i whose totals at i and i + 1 are both non-zero.
void PrintBranchingFactors();
