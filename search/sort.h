// The move picker: hands out the pseudo-legal moves of one node, best first, in stages
// (mode 0), or the captures and promotions of a quiescence node all at once (mode 1).
#pragma once
#include "board/diagrama.h"

static_assert(MAXJUGADAS >= 417, "the picker's list bound (see CSort::jugadas)");

// Piece values of the exchange tests and the ordering, by piece type.
extern const int ValorPieza[8];

// Slot groups of CSort::ataques and CSort::casillas. Slot 0 is the union of a colour's
// non-pawn attacks; then one group per piece type and the king's slot. A position the board
// accepts has at most 16 pieces per side, one of them the king, and play never adds a piece
// (a promotion only changes a pawn's type), so 15 slots per group hold every piece of any
// position the picker can meet.
enum {
  kSlotsGrupo = 15,
  kSlotCaballo = 1,
  kSlotAlfil = kSlotCaballo + kSlotsGrupo,
  kSlotTorre = kSlotAlfil + kSlotsGrupo,
  kSlotDama = kSlotTorre + kSlotsGrupo,
  kSlotRey = kSlotDama + kSlotsGrupo,
  kSlots = kSlotRey + 1
};

class CSort {
 public:
  enum { kModoPrincipal = 0, kModoQuiescencia = 1 };

  u64 ataques[2][kSlots];   // [colour][slot]: slot 0 union, then per-piece attack sets
  u64 ocupadas[2];
  u64 bitboards[8][2];      // [piece type][colour], copied from the position
  u64 ataquesPeon[2];       // squares attacked by each colour's pawns
  int casillas[2][kSlots];  // square of the piece whose attacks stand in the same slot
  u64 ataquesGrupo[2][8];   // [colour][piece type]: union of the group's slots (knight..queen)
  u64 amenazadas;           // own pieces of the side to move under threat
  u64 jaqueTorre;           // squares from which a rook or queen would attack their king
  u64 jaqueAlfil;           // the same along diagonals
  int reyContrario;
  u64 bitReyContrario;
  int modo;
  int fase;
  u32 jugadaHash;
  u32 killer[2];
  int tope;
  int actual;
  int ColorJuegan;
  int enroque;
  int en_pasant;
  int reyes[2];
  int cuentas[8][2];  // [piece type][colour] for knights, bishops, rooks and queens
  // The list bound: a side has at most 16 pieces, one of them the king (see the slot
  // groups). No piece has more than the 27 moves of a centralised queen (a pawn has at most
  // 12: three destinations on the last rank, four promotions each), and the king has 8
  // steps and 2 castlings; so the generators produce at most 15 x 27 + 10 = 415 moves. A
  // hash move handed out ahead of its generated copy adds one entry and the terminating 0
  // another: 417 entries.
  CJugada jugadas[MAXJUGADAS];

  // Copies the position and prepares the picker (mode 0 generates nothing yet; mode 1
  // generates and weights every capture and promotion).
  void Inicia(const CDiagrama& d, int modo);
  // Mode 0: the next move (weight included), or 0 once the node has no more moves.
  CJugada Siguiente();
  // The next move of the list as it stands, or 0 at its end; generates nothing.
  CJugada Selecciona();

  // Generation steps.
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
