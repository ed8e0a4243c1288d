// Installed piece-square table: PackedScore by cell code and square, White positive,
// Black negated on the mirrored square.
#pragma once
#include "board/tipos.h"

extern int32_t TablaPST[16][64];

// Fills TablaPST from the piece-square base tables.
void InstalaPst();
