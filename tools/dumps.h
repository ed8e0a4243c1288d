// Tuning dumps: the piece-square tables and the parameter list written back as source text.
#pragma once
#include <cstdio>

#include "board/types.h"

// Writes the twelve piece-square base tables to "train/pst.h" (rook endgame values doubled).
// Answers false, having written nothing, when the file cannot be opened.
bool DumpPst();
// Writes the parameter list as eval/param_list.h holds it, each parameter i with values[i].
void WriteParamList(FILE* out, const int32_t* values);
// Writes the parameter list with the values in use to the file at path. Answers false, having
// written nothing, when the file cannot be opened.
bool DumpParam(const char* path);
// Writes one middlegame/endgame table pair to out, each value as offset + scale * value / 256.
void DumpScaledPst(FILE* out, const char* nameMg, const char* nameEg, const int8_t* mg,
                   const int8_t* eg, int scaleMg, int scaleEg, int offsetMg, int offsetEg);
// Installs piece type pieceType (1..6) into pstTable from a scaled and shifted table pair.
void InstallScaledPst(int pieceType, const int8_t* mg, const int8_t* eg, int scaleMg, int scaleEg,
                      int offsetMg, int offsetEg);
// Mean of a 64-entry table, truncated toward zero.
int TableMean(const int8_t* table);
