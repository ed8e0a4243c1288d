// Moves as coordinate text, and the keys of the game's positions.
#pragma once
#include "board/tipos.h"

// Coordinate text of a move ("e2e4", "e7e8q"), in a static buffer that the next call
// overwrites.
const char* TextoJugada(CJugada m);

// Keys of the game's positions: entry 0 is the position of the last set-up, entry
// nHistoria the current one. When the list is full the oldest half is dropped, so the most
// recent positions are always kept and nothing overflows.
enum { kMaxHistoria = 2048 };
extern u64 HistoriaHash[kMaxHistoria];
extern int32_t nHistoria;

// Starts the key list afresh with the key of the position just set up.
void IniciaHistoria(u64 clave);
// Appends the key of the position reached by the game's next move.
void AnadeHistoria(u64 clave);
