// Branching factors of the iterative deepening, from the per-depth search statistics.
#pragma once

#include <cstdio>

#include "search/search_stats.h"

// Prints "BF[i] = ratio" to out for each depth i whose totals in stats at i and i + 1 are both
// non-zero.
void PrintBranchingFactors(const SearchStats& stats, FILE* out);
