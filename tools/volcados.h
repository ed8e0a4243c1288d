// Tuning dumps: the piece-square tables and the parameter list written back as source text.
#pragma once
#include <cstdio>

#include "board/tipos.h"

// Writes the twelve piece-square base tables to "train/pst.h" (rook endgame values doubled).
// Answers false, having written nothing, when the file cannot be opened.
bool DumpPst();
// Writes one "Param(name,value)," line per evaluation parameter to the file at ruta.
// Answers false, having written nothing, when the file cannot be opened.
bool DumpParam(const char* ruta);
// Writes one opening/endgame table pair to f, each value v as offset + scale * v / 256.
void DumpPstEscalada(FILE* f, const char* nombreOpp, const char* nombreEG, const int8_t* opp,
                     const int8_t* eg, int escalaOpp, int escalaEG, int offsetOpp, int offsetEG);
// Installs piece type tipo (1..6) into TablaPST from a scaled and shifted table pair.
void InstalaPstEscalada(int tipo, const int8_t* opp, const int8_t* eg, int escalaOpp,
                        int escalaEG, int offsetOpp, int offsetEG);
// Mean of a 64-entry table, truncated toward zero.
int MediaTabla(const int8_t* tabla);
