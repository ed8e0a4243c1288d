// Iterative deepening driver: one search of the game position, ply by ply.
#include <cstring>

#include "board/texto.h"
#include "search/partida.h"
#include "search/reloj.h"
#include "board/salida.h"

namespace {
// Copies the n-th word (0-based, blank separated) of text into out, cut to size - 1.
void Palabra(const char* text, int n, char* out, size_t size) {
  while (n > 0 && *text) {
    while (*text && *text != ' ') text++;
    while (*text == ' ') text++;
    n--;
  }
  size_t k = 0;
  while (*text && *text != ' ' && k < size - 1) out[k++] = *text++;
  out[k] = 0;
}

void Estadistica(int depth, uint64_t nodes) {
  if (depth < 0 || depth >= MAXESTAD) return;
  EstadNodos[depth] += nodes;
  EstadIteraciones[depth]++;
}

bool EsMate(int cp) { return (cp >= 29951 && cp <= 29999) || (cp >= -29999 && cp <= -29951); }
}  // namespace

void CPartida::Think() {
  nodes = 0;
  stop.store(0, std::memory_order_relaxed);
  pollNodes = 0;
  selDepth = 0;
  // The clock runs from the moment the go arrived: the controller's clock started then.
  startTime = goTime != 0 ? goTime : ClockMs();
  goTime = 0;
  ponderText[0] = 0;
  pvCompleta[0] = 0;
  scoreCompleto = 0;
  depthCompleta = 0;
  selCompleta = 0;
  informeDepth = 0;
  informePv[0] = 0;
  informeAlFinal = 0;

  DiagramaBusqueda.LeeFen(DiagramaPartida.EscribeFen());
  DiagramaBusqueda.regla50 = DiagramaPartida.regla50;  // the text carries no clock
  DiagramaBusqueda.GetHash();  // the key must exist before the first move is made
  colorRaiz = DiagramaBusqueda.ColorJuegan;
  std::memset(pathKeys, 0, sizeof pathKeys);
  pathLen = 0;
  char pv[MAXPV];
  pv[0] = 0;
  // A position the board refuses is not searched (nor are its moves generated): the
  // answer is the protocol's null move, as it is when there is no legal move. The default
  // answer comes from the search board's own list, so the search thread never writes the
  // game board, which belongs to the command loop.
  const bool jugable = DiagramaBusqueda.MotivoNoJugable() == nullptr;
  if (jugable) DiagramaBusqueda.GeneraLegales();
  hashTable.NewSearch();
  if (jugable && DiagramaBusqueda.nJugadas > 0) {
    const CJugada porDefecto =
        nSearchMoves > 0 ? CJugada(searchMoves[0]) : DiagramaBusqueda.jugadas[0];
    std::strncpy(bestMoveText, TextoJugada(porDefecto), sizeof bestMoveText - 1);
    bestMoveText[sizeof bestMoveText - 1] = 0;
  } else {
    std::strcpy(bestMoveText, "0000");
  }

  if (jugable) {
    depth = 1;
    int cp = PVS(1, -999999, 999999, pv, 0);
    if (pv[0]) Palabra(pv, 0, bestMoveText, sizeof bestMoveText);
    if (!stop.load(std::memory_order_relaxed)) {
      std::memcpy(pvCompleta, pv, sizeof pvCompleta);
      scoreCompleto = cp;
      depthCompleta = 1;
      selCompleta = selDepth;
    }
    Estadistica(1, nodes);
    depth = 2;
    int mates = 0;
    // Without a legal move the first iteration has said all there is: mated or stalemate.
    const bool sinJugadas = DiagramaBusqueda.nJugadas == 0;
    while (!sinJugadas && !stop.load(std::memory_order_relaxed)) {
      if (timeLimit != 0 && infinite.load(std::memory_order_relaxed) == 0 &&
          ClockMs() - startTime > timeLimit)
        break;
      if (depthLimit != 0 && depthLimit < depth) break;
      if (depth > 65) break;
      selDepth = 0;
      if (depth > 5 && !mudo) {
        Print("info depth %d\n", depth);
        informeAlFinal = 0;
      }
      std::memset(pathKeys, 0, sizeof pathKeys);
      pathLen = 0;
      cp = PVS(depth, -999999, 999999, pv, 0);
      if (stop.load(std::memory_order_relaxed)) break;
      PrintInfo(cp, pv);
      if (depth > 4) {
        informeAlFinal = 1;
        informeNodes = nodes;
      }
      Palabra(pv, 1, ponderText, sizeof ponderText);
      Estadistica(depth, nodes);
      std::memcpy(pvCompleta, pv, sizeof pvCompleta);
      scoreCompleto = cp;
      depthCompleta = depth;
      selCompleta = selDepth;
      pv[0] = 0;
      if (EsMate(cp)) mates++;
      if (timeLimit != 0 && mates > 4) break;
      depth++;
    }
  }

  // A best move that an interrupted iteration found is not the move the last completed
  // principal variation starts with: its second move is then no reply to it.
  char primera[sizeof bestMoveText];
  Palabra(pvCompleta, 0, primera, sizeof primera);
  if (std::strcmp(primera, bestMoveText) != 0) ponderText[0] = 0;
  if (jugable) InformeFinal();
}

int CPartida::BuscaFija(int profundidad) {
  timeLimit = 0;
  nodeLimit = 0;
  nSearchMoves = 0;
  goTime = 0;
  infinite.store(0, std::memory_order_relaxed);
  depthLimit = profundidad > 0 ? profundidad : 1;
  mudo = 1;
  Think();
  mudo = 0;
  return scoreCompleto;
}
