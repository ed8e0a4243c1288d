// Writes the constant attack tables out as source text.
#pragma once
#include <cstdio>

// Writes diagonalMask, antidiagMask, firstRankAttacks, fillUpAttacks and aFileAttacks to `out`.
void GenerateAttackTables(FILE* out);
