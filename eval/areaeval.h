// The evaluation's work area, kept at the end of each position record. Every field is
// rewritten by each evaluation and means nothing outside it. Terms are from White's side.
#pragma once
#include "board/tipos.h"

// Which sparse-material rule decided the score, if any.
enum { kReglaNinguna = 0, kReglaTablas, kReglaFinalPeon, kReglaMenorContraPeones };

struct CAreaEval {
  int32_t EvalOp, EvalEG;  // running sums of the opening and endgame terms
  int16_t AtaqueRey[2];    // by colour of the king attacked: summed attack weights on its zone
  int16_t AtacantesRey[2];  // and the number of attackers counted into it

  // Material summary.
  int32_t CasillaRey[2];  // lowest set bit of each king bitboard
  int32_t NumTorres;      // both sides
  int32_t NumCaballos[2], NumAlfiles[2], NumMenores[2], TotalMenores;
  int32_t NumDamas[2], TotalDamas;
  int32_t MaterialFase;  // 32 - 6 queens - 3 rooks - minors, at least 0
  int32_t Fase;          // 0 (opening) .. 15 (endgame)
  int32_t NumPeones[2], TotalPeones;
  uint8_t PocoMaterial;  // a side has at most two pieces besides pawns and king
  int32_t TipoCentro;    // pawn-centre code 0..5; 4 is a locked chain
  int32_t Regla;         // kRegla...

  // Terms of each group, opening and endgame. Material halves: every set-up of the board
  // clears them; the minor-against-pawns rule replaces the endgame half.
  int32_t MaterialOp, MaterialEG;
  int32_t Desarrollo;  // opening only
  int32_t PeonesOp, PeonesEG;

  // Pawn bitboards, written by the pawn group and read by the piece groups.
  u64 Ocupacion;
  u64 SinAtaquePeon[2];  // squares no pawn of the colour attacks now or after advancing
  u64 AtaquesPeon[2];    // squares the colour's pawns attack
  u64 PeonesPasados[2];
  u64 TrasPeones[2];  // squares behind a pawn of the colour on its file

  int32_t CaballosOp, CaballosEG;
  int32_t AlfilesOp, AlfilesEG;
  int32_t DamasOp, DamasEG;
  int32_t TorresOp, TorresEG;
  int32_t ReyOp, ReyEG;  // king safety: shelter plus attack; the endgame half stays 0
};
