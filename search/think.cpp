// Iterative deepening driver: one search of the game position, ply by ply.
#include <cstring>

#include "board/texto.h"
#include "search/hilos.h"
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

// The lines of a MultiPV search: those of the iteration in progress, in the order searched,
// and those of the last completed iteration, best first. Only the thread running gPartida's
// Think uses them.
struct CLinea {
  int score;
  int sel;
  char pv[MAXPV];
};
CLinea lineasEnCurso[MAXMULTIPV];
CLinea lineasCompletas[MAXMULTIPV];
int nLineasCompletas = 0;
int depthLineas = 0;  // iteration depth of lineasCompletas
}  // namespace

bool CPartida::IteraMultiPV(int lineas) {
  // The root's reports and best move of a single line are not those of the lines: the
  // lines are reported once the iteration is complete, and the first one is the answer.
  const int mudoAntes = mudo;
  char respuesta[sizeof bestMoveText];
  std::memcpy(respuesta, bestMoveText, sizeof respuesta);
  mudo = 1;
  const bool completa = BuscaLineas(lineas);
  mudo = mudoAntes;
  std::memcpy(bestMoveText, respuesta, sizeof respuesta);
  informeDepth = 0;  // a line's report in progress is not the answer's
  nExcluidas = 0;
  return completa;
}

bool CPartida::BuscaLineas(int lineas) {
  CDiagrama& b = DiagramaBusqueda;
  for (int i = 0; i < lineas; i++) {
    nExcluidas = i;
    selDepth = 0;
    std::memset(pathKeys, 0, sizeof pathKeys);
    pathLen = 0;
    CLinea& l = lineasEnCurso[i];
    l.pv[0] = 0;
    const int cp = PVS(depth, -999999, 999999, l.pv, 0);
    if (stop.load(std::memory_order_relaxed)) return false;
    l.score = cp;
    l.sel = selDepth;
    char primera[sizeof bestMoveText];
    Palabra(l.pv, 0, primera, sizeof primera);
    u32 m = 0;
    for (int k = 0; k < b.nJugadas && m == 0; k++)
      if (std::strcmp(TextoJugada(b.jugadas[k]), primera) == 0) m = b.jugadas[k].ms;
    if (m == 0) {  // no line (cannot happen while allowed moves remain): report what there is
      lineas = i;
      break;
    }
    excluidas[i] = m;
  }
  if (lineas == 0) return false;
  // Best first; a later line can come out above an earlier one when the table's contents
  // change between the two searches, so the order is made here, stable for equal scores.
  for (int i = 0; i < lineas; i++) {
    int mejor = i;
    for (int k = i + 1; k < lineas; k++)
      if (lineasEnCurso[k].score > lineasEnCurso[mejor].score) mejor = k;
    if (mejor != i) {
      CLinea t = lineasEnCurso[mejor];
      for (int k = mejor; k > i; k--) lineasEnCurso[k] = lineasEnCurso[k - 1];
      lineasEnCurso[i] = t;
    }
  }
  for (int i = 0; i < lineas; i++) lineasCompletas[i] = lineasEnCurso[i];
  nLineasCompletas = lineas;
  depthLineas = depth;
  return true;
}

void CPartida::InformeMultiPV() {
  for (int i = 0; i < nLineasCompletas; i++)
    Informe(depthLineas, lineasCompletas[i].sel, lineasCompletas[i].score, lineasCompletas[i].pv,
            i + 1);
}

void CPartida::BuscaAyudante(const char* fen, int regla50, int indice) {
  pollNodes = 0;
  selDepth = 0;
  informeDepth = 0;
  informePv[0] = 0;
  DiagramaBusqueda.LeeFen(fen);
  DiagramaBusqueda.regla50 = regla50;
  DiagramaBusqueda.GetHash();
  colorRaiz = DiagramaBusqueda.ColorJuegan;
  DiagramaBusqueda.GeneraLegales();
  killers.FollowClears(hashTable);
  char pv[MAXPV];
  for (depth = 1; depth <= 65 && !stop.load(std::memory_order_relaxed); depth++) {
    if (depthLimit != 0 && depth > depthLimit) break;
    if (depth > 1 && depth < 65 && SaltaProfundidad(indice, depth)) continue;
    selDepth = 0;
    std::memset(pathKeys, 0, sizeof pathKeys);
    pathLen = 0;
    pv[0] = 0;
    const int cp = PVS(depth, -999999, 999999, pv, 0);
    if (stop.load(std::memory_order_relaxed)) break;
    pthread_mutex_lock(&resultadosMutex);
    std::memcpy(pvCompleta, pv, sizeof pvCompleta);
    scoreCompleto = cp;
    depthCompleta = depth;
    selCompleta = selDepth;
    pthread_mutex_unlock(&resultadosMutex);
  }
}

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

  char fen[256];
  std::strncpy(fen, DiagramaPartida.EscribeFen(), sizeof fen - 1);
  fen[sizeof fen - 1] = 0;
  DiagramaBusqueda.LeeFen(fen);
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
  killers.FollowClears(hashTable);
  nExcluidas = 0;
  nLineasCompletas = 0;
  if (jugable && DiagramaBusqueda.nJugadas > 0) {
    const CJugada porDefecto =
        nSearchMoves > 0 ? CJugada(searchMoves[0]) : DiagramaBusqueda.jugadas[0];
    std::strncpy(bestMoveText, TextoJugada(porDefecto), sizeof bestMoveText - 1);
    bestMoveText[sizeof bestMoveText - 1] = 0;
  } else {
    std::strcpy(bestMoveText, "0000");
  }

  // The helpers search the same root, through the same table, until this thread is done.
  const bool ayudado = jugable && DiagramaBusqueda.nJugadas > 0 && NumAyudantes() > 0;
  if (ayudado) LanzaAyudantes(*this, fen);

  if (jugable && multiPV > 1 && DiagramaBusqueda.nJugadas > 0) {
    // As many lines as there are root moves to search, at most multiPV.
    int lineas = 0;
    for (int k = 0; k < DiagramaBusqueda.nJugadas; k++)
      if (RaizPermitida(DiagramaBusqueda.jugadas[k])) lineas++;
    if (lineas > multiPV) lineas = multiPV;
    int mates = 0;
    for (depth = 1; !stop.load(std::memory_order_relaxed); depth++) {
      if (depth > 1 && timeLimit != 0 && infinite.load(std::memory_order_relaxed) == 0 &&
          ClockMs() - startTime > timeLimit)
        break;
      if (depthLimit != 0 && depthLimit < depth && depth > 1) break;
      if (depth > 65) break;
      if (depth > 5 && !mudo) {
        Print("info depth %d\n", depth);
        informeAlFinal = 0;
      }
      if (!IteraMultiPV(lineas)) break;
      const CLinea& mejor = lineasCompletas[0];
      Palabra(mejor.pv, 0, bestMoveText, sizeof bestMoveText);
      Palabra(mejor.pv, 1, ponderText, sizeof ponderText);
      std::memcpy(pvCompleta, mejor.pv, sizeof pvCompleta);
      scoreCompleto = mejor.score;
      depthCompleta = depth;
      selCompleta = mejor.sel;
      Estadistica(depth, nodes);
      InformeMultiPV();
      informeAlFinal = 1;
      informeNodes = NodosTotales();
      if (EsMate(mejor.score)) mates++;
      if (timeLimit != 0 && mates > 4) break;
    }
  } else if (jugable) {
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
        informeNodes = NodosTotales();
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

  if (ayudado) {
    // The helpers wind down while the answer goes out; the caller waits for them after it.
    stop.store(1, std::memory_order_relaxed);
    // A helper that completed a deeper iteration than this thread knows more: its line is
    // the answer (one line only: the MultiPV lines are this thread's).
    pthread_mutex_lock(&resultadosMutex);
    int elegido = -1;
    int mejorDepth = depthCompleta;
    for (int i = 0; i < NumAyudantes() && multiPV == 1; i++) {
      const CPartida& h = Ayudante(i);
      if (h.depthCompleta > mejorDepth && h.pvCompleta[0]) {
        elegido = i;
        mejorDepth = h.depthCompleta;
      }
    }
    if (elegido >= 0) {
      const CPartida& h = Ayudante(elegido);
      std::memcpy(pvCompleta, h.pvCompleta, sizeof pvCompleta);
      scoreCompleto = h.scoreCompleto;
      depthCompleta = h.depthCompleta;
      selCompleta = h.selCompleta;
      Palabra(pvCompleta, 0, bestMoveText, sizeof bestMoveText);
      Palabra(pvCompleta, 1, ponderText, sizeof ponderText);
      informeAlFinal = 0;
    }
    pthread_mutex_unlock(&resultadosMutex);
  }

  // A best move that an interrupted iteration found is not the move the last completed
  // principal variation starts with: its second move is then no reply to it.
  char primera[sizeof bestMoveText];
  Palabra(pvCompleta, 0, primera, sizeof primera);
  if (std::strcmp(primera, bestMoveText) != 0) ponderText[0] = 0;
  if (jugable) {
    if (nLineasCompletas > 0 && multiPV > 1) {
      if (!(informeAlFinal && informeNodes == NodosTotales())) InformeMultiPV();
    } else {
      InformeFinal();
    }
  }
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
  EsperaAyudantes();
  mudo = 0;
  return scoreCompleto;
}
