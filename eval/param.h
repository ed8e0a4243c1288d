// The evaluation's weights: 233 named signed 16-bit parameters, fixed when the program is built.
// Most come in pairs, an opening value and an endgame value, blended by game phase.
#pragma once
#include "board/tipos.h"

struct Param {
  const char* nombre;
  int16_t valor;
};

enum { NUMPARAMS = 233 };
extern const Param Parametros[NUMPARAMS];

inline int Par(int i) { return Parametros[i].valor; }

// Index of each parameter. A family is read as its first member plus an offset (for a rank
// family, member n belongs to rank n counted from the owner's side). The families named
// "_Passed..." and "_BadBishop" drop their leading underscore here, where it is reserved.
enum IndiceParam {
  PawnOP = 0, PawnEG = 1,
  KnightOP = 2, KnightEG = 3,
  BishopOP = 4, BishopEG = 5,
  RookOP = 6, RookEG = 7,
  QueenOP = 8, QueenEG = 9,
  BPairOP = 10, BPairEG = 11,
  pn_DevelopFactor = 12,
  pn_pVALOR_RETRASADO = 13, pn_pVALOR_RETRASADOEG = 14,
  pn_pVALOR_DOBLADO = 15, pn_pVALOR_DOBLADOEG = 16,
  pn_BishopPair1 = 17, pn_BishopPair1EG = 18,
  pn_DoubledBP = 19, pn_DoubledBPEG = 20,
  pn_PAislado2 = 21, pn_PAisladoEG2 = 22,
  pn_PAislado3 = 23, pn_PAisladoEG3 = 24,
  pn_PAislado4 = 25, pn_PAisladoEG4 = 26,
  pn_Mayoria = 27, pn_MayoriaEG = 28,
  pn_KnightPawn = 29, pn_KnightPawnEG = 30,
  pn_OutPost = 31, pn_OutPostEG = 32,
  pn_pDamaSeptima = 33, pn_pDamaSeptimaEG = 34,
  pn_TAbierta = 35, pn_TAbiertaEG = 36,
  pn_TCercaR = 37, pn_TCercaREG = 38,
  pn_TorreSemiAbierta = 39, pn_TorreSemiAbiertaEG = 40,
  pn_TSCercaR = 41, pn_TSCercaREG = 42,
  pn_RookTrapped = 43, pn_RookTrappedEG = 44,
  pn_TorreSeptima = 45, pn_TorreSeptimaEG = 46,
  pn_pPCovOpp = 47, pn_pPCovEG = 48,
  pn_KOOpp = 49, pn_KOEG = 50,
  pn_PassedPInMob = 51, pn_PassedPInMobEG = 52,
  pn_DistDefEG = 53,
  pn_DistAttEG = 54,
  pn_pFPRFCP2 = 55,          // ..pn_pFPRFCP7, ranks 2..7
  PassedConnected1 = 61,     // ..PassedConnected8
  PassedConnectedEG1 = 69,   // ..PassedConnectedEG8
  Passed1 = 77,              // ..Passed8
  PassedEG1 = 85,            // ..PassedEG8
  BadBishop = 93, BadBishopEG = 94,
  pn_ATTKNIGHT = 95,
  pn_ATTBISHOP = 96,
  pn_ATTROOK = 97,
  pn_ATTQUEEN = 98,
  pn_ATTPAWN = 99,
  pn_ATTKING = 100,
  pn_MOBKNIGHT0 = 101,       // ..pn_MOBKNIGHT8
  pn_MOBKNIGHTEG0 = 110,     // ..pn_MOBKNIGHTEG8
  pn_MOBBISHOP0 = 119,       // ..pn_MOBBISHOP13
  pn_MOBBISHOPEG0 = 133,     // ..pn_MOBBISHOPEG13
  pn_MOBROOK0 = 147,         // ..pn_MOBROOK14
  pn_MOBROOKEG0 = 162,       // ..pn_MOBROOKEG14
  pn_MOBQUEEN0 = 177,        // ..pn_MOBQUEEN27
  pn_MOBQUEENEG0 = 205,      // ..pn_MOBQUEENEG27
};
