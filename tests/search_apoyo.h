// Helpers of the search tests: setting up the game position of gPartida.
#pragma once
#include "board/texto.h"
#include "search/partida.h"

namespace busqueda {

// The set-up of the game board that the position command does, plus an empty table, so
// that a search from here is reproducible.
inline void PonPartida(const char* fen) {
  CDiagrama& d = gPartida.DiagramaPartida;
  d.ColorJuegan = blanco;
  d.LeeFen(fen);
  if (!d.MotivoNoJugable()) d.GeneraLegales();
  IniciaHistoria(d.GetHash());
  gPartida.hashTable.Clear();
  gPartida.stop.store(0);
  gPartida.infinite.store(0);
}

// Puts the game position on the search board with an empty path, as Think does.
inline void PonBusquedaDesdePartida() {
  CDiagrama& b = gPartida.DiagramaBusqueda;
  b.LeeFen(gPartida.DiagramaPartida.EscribeFen());
  b.regla50 = gPartida.DiagramaPartida.regla50;
  b.GetHash();
  gPartida.colorRaiz = b.ColorJuegan;
  gPartida.pathLen = 0;
  gPartida.nodes = 0;
  gPartida.pollNodes = 0;
  gPartida.selDepth = 0;
  gPartida.timeLimit = 0;
  gPartida.depth = 1;
  gPartida.hashTable.NewSearch();
  gPartida.killers.FollowClears(gPartida.hashTable);
}

inline void PonBusqueda(const char* fen) {
  PonPartida(fen);
  PonBusquedaDesdePartida();
}

}  // namespace busqueda
