// Move generation: the attack map of a position, the pseudo-legal generators of the picker's
// stages (captures and promotions, then the quiet moves), the castling and en-passant rules,
// the pseudo-legality test of a stored move, and the legal moves of a position in one call.
#pragma once
#include "board/diagrama.h"

// Slot groups of CMapaAtaques::ataques and ::casillas. Slot 0 is the union of a colour's
// non-pawn attacks; then one group per piece type and the king's slot. A position the board
// accepts has at most 16 pieces per side, one of them the king, and play never adds a piece
// (a promotion only changes a pawn's type), so 15 slots per group hold every piece of any
// position the generators can meet.
enum {
  kSlotsGrupo = 15,
  kSlotCaballo = 1,
  kSlotAlfil = kSlotCaballo + kSlotsGrupo,
  kSlotTorre = kSlotAlfil + kSlotsGrupo,
  kSlotDama = kSlotTorre + kSlotsGrupo,
  kSlotRey = kSlotDama + kSlotsGrupo,
  kSlots = kSlotRey + 1
};

// What every piece of a position attacks, with the occupancy of the position: the input of
// the pseudo-legal generators and of the picker's exchange tests.
struct CMapaAtaques {
  u64 ataques[2][kSlots];   // [colour][slot]: slot 0 union, then per-piece attack sets
  int casillas[2][kSlots];  // square of the piece whose attacks stand in the same slot
  u64 ataquesPeon[2];       // squares attacked by each colour's pawns
  u64 ataquesGrupo[2][8];   // [colour][piece type]: union of the group's slots (knight..queen)
  int cuentas[8][2];        // [piece type][colour] for knights, bishops, rooks and queens
  int reyes[2];             // king square per colour
  u64 jaqueTorre;           // squares from which a rook or queen would attack their king
  u64 jaqueAlfil;           // the same along diagonals
  int reyContrario;         // king square of the side not to move
  u64 bitReyContrario;

  void Calcula(const CDiagrama& d);
};

// The picker's generators, in their fixed order. Each writes from lista[n] and answers the
// new end; neither writes the terminating 0. The list needs room for MAXJUGADAS entries.
// Captures first: knights, king (not onto squares their pieces attack), pawn captures,
// en passant, promotions without capture (queen, rook, bishop, knight), queens, rooks,
// bishops.
int GeneraCapturas(const CDiagrama& d, const CMapaAtaques& m, CJugada* lista, int n);
// Quiet moves: castling (h-side first), knights, bishops, rooks, queens, pawn pushes, king.
int GeneraQuietas(const CDiagrama& d, const CMapaAtaques& m, CJugada* lista, int n);

// Castling sides.
enum { kLadoRey = 0, kLadoDama = 1 };
// Castling of the side to move on `lado`, all but the attacked squares: its king on its
// start square with the rights of that side, its rook on the corner, the squares between
// them empty. Castling is possible when, besides, no square of the king's walk
// (CaminoRey: start, passed over, landing) is attacked by the opponent.
bool EnroqueLibre(const CDiagrama& d, int lado);
u64 CaminoRey(int color, int lado);
// Whether the opponent attacks a square of the king's walk (asked square by square).
bool CaminoAtacado(const CDiagrama& d, int lado);

// Whether a stored move (a table move or a killer) is one the generators could produce for
// this position: the right piece on its origin, a reachable and free destination, the
// captured type, the promotion field, and the castling rules of GeneraQuietas.
bool EsPseudoLegal(const CDiagrama& d, CJugada j);

// Checks and pins of the side to move.
struct CClavadas {
  u64 jaques;     // their pieces that attack our king
  u64 clavadas;   // our pieces that alone stand between our king and their slider
  u64 linea[4];   // the pinned pieces by the line they are held on: rank, file, diagonal, anti
};
void CalculaClavadas(const CDiagrama& d, CClavadas& c);

// The origins of the side to move from which a pseudo-legal move can never leave its king
// attacked, unless it is a king move or an en-passant capture: none in check; otherwise
// every square off the lines through the king on which one of their sliders of the
// matching kind stands (only a piece on such a line can be pinned). The search skips the
// attack test after making such a move.
u64 OrigenesSeguros(const CDiagrama& d, bool enJaque);
inline bool SeguraSinPrueba(CJugada m, u64 seguros) {
  return ((seguros >> (m.ms & 63)) & 1) && ((m.ms >> 20) & 7) != rey && !(m.ms & (1u << 15));
}

// Every legal move of the position, without ordering, the gives-check flag or a weight:
// castling, knights, bishops, rooks, queens, pawns (promotions queen first), en passant and
// king steps. Writes into lista, which has room for MAXJUGADAS entries (every legal move is
// one that the picker's generators produce, and their bound is argued at CSort::jugadas);
// answers the count and writes a terminating 0 after the last move. A side to move without
// a king has no moves, and no move takes their king.
int GeneraJugadasLegales(const CDiagrama& d, CJugada* lista);
