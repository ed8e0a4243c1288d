// The position record: bitboards, mailbox, running totals and the move list of a position.
#pragma once
#include <cstdio>

#include "board/tipos.h"
#include "eval/areaeval.h"

extern const char* const TextoInicial;  // the start position

// Largest half-move clock a FEN text sets; any value from 100 on means the same.
enum { kRegla50Max = 9999 };

class CDiagrama : public CAreaEval {
 public:
  u64 hash;  // pieces and side to move; 0 = not computed yet (see GetHash)
  int32_t ColorJuegan;
  u64 ocupadas[2];
  u64 bitboards[8][2];  // [piece type][colour]; rows 0 and 7 stay zero
  int32_t PosReyes[2];
  int32_t casilla[64];  // cell code: type | colour << 3
  int32_t enroque;      // castling bits: a set bit means the right is gone
  int32_t en_pasant;    // square passed over by the last double step, 0 for none
  int32_t regla50;      // half-moves since the last capture or pawn move
  int32_t valorPST;     // PackedScore sum of TablaPST over the occupied squares
  int32_t cuenta[16];   // pieces per cell code
  CJugada jugadaHash;
  CJugada killer[2];
  CJugada jugadas[MAXJUGADAS];
  int32_t nJugadas;
  char letraPieza[8];

  CDiagrama();

  // Position set-up and FEN text (the returned text lives in a static buffer). LeeFen reads
  // the half-move clock (0 when the field is missing); EscribeFen ends after the en-passant
  // field, so a copy through FEN text takes the clock separately.
  void LeeFen(const char* texto);
  char* EscribeFen();
  // Null when the search can play this position; otherwise a short reason such as
  // "no black king".
  const char* MotivoNoJugable() const;

  int board(int sq) const { return casilla[sq] & 7; }
  int ColorEn(int sq) const { return casilla[sq] ? casilla[sq] >> 3 : ninguno; }
  int NumPiezas(int color) const;

  // Make and unmake. The caller saves enroque, en_pasant and regla50 around a move.
  int Mueve(const CJugada& j);
  int Mueve(int m) { return Mueve(CJugada(u32(m))); }
  void DesMueve(const CJugada& j);
  void DesMueve(int m);
  void CambiaTurno();
  u64 GetHash();
  bool Atacada(int sq, int color) const;
  bool EnJaque() const;
  bool EsLegal(const CJugada& j);
  // Puts or removes one piece (cell code) on a square with every running total and the key.
  void PonPieza(int codigo, int sq);
  void QuitaPieza(int codigo, int sq);

  // Move list and move text.
  void GeneraLegales();
  int JuegaCoordenadas(const char* texto);
  int JuegaAlgebraica(const char* texto);

  // Display.
  void Muestra(FILE* f);
  void MuestraLog();

  // Evaluation for the side to move.
  int Evalua(int alpha, int beta);
  int EvaluaMaterial();
};
