// Branching factors of the iterative deepening, from the per-depth search statistics.
#pragma once

// Zeroes the node totals and iteration counts of every depth.
void BorraEstadisticas();
// Prints "BF[i] = ratio" for each depth i whose totals at i and i + 1 are both non-zero.
void MuestraEstadisticas();
