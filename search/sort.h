// The move picker: hands out the pseudo-legal moves of one node, best first, in stages
// (mode 0), or the captures and promotions of a quiescence node all at once (mode 1).
#pragma once
#include "board/movegen.h"

static_assert(MAXJUGADAS >= 417, "the picker's list bound (see CSort::jugadas)");

// Piece values of the exchange tests and the ordering, by piece type.
extern const int ValorPieza[8];

// The picker reads the position it was set up for and the attack map of the generators: the
// position must stay as it was at Inicia whenever the picker is asked (a search node makes
// and unmakes its moves in between, and restores the castling and en-passant fields).
class CSort : public CMapaAtaques {
 public:
  enum { kModoPrincipal = 0, kModoQuiescencia = 1 };

  const CDiagrama* pos;     // the position of this node
  u64 amenazadas;           // own pieces of the side to move under threat
  int modo;
  int fase;
  u32 jugadaHash;
  u32 killer[2];
  int tope;
  int actual;
  // The list bound: a side has at most 16 pieces, one of them the king (see the slot
  // groups). No piece has more than the 27 moves of a centralised queen (a pawn has at most
  // 12: three destinations on the last rank, four promotions each), and the king has 8
  // steps and 2 castlings; so the generators produce at most 15 x 27 + 10 = 415 moves. A
  // hash move handed out ahead of its generated copy adds one entry and the terminating 0
  // another: 417 entries.
  CJugada jugadas[MAXJUGADAS];

  // Takes the position and prepares the picker (mode 0 generates nothing yet; mode 1
  // generates and weights every capture and promotion).
  void Inicia(const CDiagrama& d, int modo);
  // Mode 0: the next move (weight included), or 0 once the node has no more moves.
  CJugada Siguiente();
  // The next move of the list as it stands, or 0 at its end; generates nothing.
  CJugada Selecciona();

  // Generation steps: the attack map with the threatened pieces, then the generators of
  // board/movegen on the list (captures from `actual`, answering the new end; quiet moves
  // appended at `tope`, answering their count).
  void CalculaAtaques();
  int GeneraCapturas();
  int GeneraQuietas();
  // Removes the generated copy of the hash move; answers its index, or -1 when none.
  int QuitaHash();
  bool ValidaHash(CJugada h);

  // Attack queries and exchange tests (need CalculaAtaques, except TipoEn).
  int TipoEn(int s) const;
  bool CasillaAtacada(int s, int color) const;
  int MenorAtacante(int s) const;
  int Atacantes(int s, int color) const;
  bool EsBuena(CJugada m) const;
  bool EsSegura(CJugada m) const;

  // Ordering weights.
  void PesoJugada(CJugada& m) const;
  void CalculaPeso(CJugada* j, int tope);
  void CalculaPesoQ(CJugada* j, int tope);
};

// The search's pickers, one per path level and thread. A node takes the picker of the level
// its own position was pushed to, so the pickers of the nodes on the path never overlap, and
// Inicia sets up everything a node reads: reusing them spares building a fresh move list for
// every node. The search path stays below this many levels (see MAXPATH).
enum { kNivelesPicker = 72 };
extern thread_local CSort PickersBusqueda[kNivelesPicker];
