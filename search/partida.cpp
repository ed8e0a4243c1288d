#include "search/partida.h"

#include <cinttypes>
#include <cstring>
#include <type_traits>

#include "search/hilos.h"
#include "search/reloj.h"
#include "board/salida.h"

uint64_t EstadNodos[MAXESTAD];
int32_t EstadIteraciones[MAXESTAD];

void BorraEstadisticas() {
  std::memset(EstadNodos, 0, sizeof EstadNodos);
  std::memset(EstadIteraciones, 0, sizeof EstadIteraciones);
}

// gPartida has no destructor to run: a search thread still running at exit finds the
// boards and the table intact.
static_assert(std::is_trivially_destructible<CPartida>::value,
              "the search object must survive exit");
// The table is built before gPartida (same file: in order), and like it never destroyed.
static_assert(std::is_trivially_destructible<CHashTable>::value, "the table must survive exit");
CHashTable TablaCompartida;
CPartida gPartida;

CPartida::CPartida() : CPartida(nullptr) {
  hashTable.Clear();
  BorraEstadisticas();
}

CPartida::CPartida(CPartida& principal) : CPartida(&principal) {}

CPartida::CPartida(CPartida* principal)
    : nodes(0),
      pollNodes(0),
      depth(0),
      selDepth(0),
      startTime(0),
      goTime(0),
      stopPropio(0),
      stop(principal ? principal->stop : stopPropio),
      depthLimit(0),
      timeLimit(principal ? 0 : 500000),
      nodeLimit(0),
      nSearchMoves(0),
      searchMoves(),
      pathLen(0),
      pathKeys(),
      pathMoves(),
      pathState(),
      pathRegla50(),
      colorRaiz(blanco),
      hashTable(principal ? principal->hashTable : TablaCompartida),
      killers(),
      bestMoveText(),
      ponderText(),
      infinite(0),
      mudo(principal ? 1 : 0),
      scoreCompleto(0),
      pvCompleta(),
      depthCompleta(0),
      selCompleta(0),
      informeDepth(0),
      informeSel(0),
      informeScore(0),
      informePv(),
      informeAlFinal(0),
      informeNodes(0),
      multiPV(1),
      nExcluidas(0),
      excluidas() {}

uint64_t CPartida::NodosTotales() const {
  return NumAyudantes() == 0 ? uint64_t(nodes) : uint64_t(gPartida.nodes) + NodosAyudantes();
}

void CPartida::CheckTime() {
  if (nodeLimit != 0 && NodosTotales() >= nodeLimit) {
    stop.store(1, std::memory_order_relaxed);
    return;
  }
  if (timeLimit == 0 || infinite.load(std::memory_order_relaxed) != 0) return;
  if (nodes - pollNodes <= 300) return;
  if (ClockMs() - startTime > timeLimit)
    stop.store(1, std::memory_order_relaxed);
  else
    pollNodes = nodes;
}

namespace {
// The lists hold words of the legal move list, which carry no gives-check flag, while the
// picker's words do: the same move is the same squares and promotion.
bool MismaJugada(u32 a, u32 b) { return ((a ^ b) & 0x7FFFu) == 0; }
}  // namespace

bool CPartida::RaizPermitida(CJugada m) const {
  for (int i = 0; i < nExcluidas; i++)
    if (MismaJugada(excluidas[i], m.ms)) return false;
  if (nSearchMoves == 0) return true;
  for (int i = 0; i < nSearchMoves; i++)
    if (MismaJugada(searchMoves[i], m.ms)) return true;
  return false;
}

void CPartida::PrintInfo(int score, const char* pv) {
  informeDepth = depth;
  informeSel = selDepth;
  informeScore = score;
  std::strncpy(informePv, pv, sizeof informePv - 1);
  informePv[sizeof informePv - 1] = 0;
  if (depth <= 4) return;
  Informe(depth, selDepth, score, pv);
  informeAlFinal = 0;
}

void CPartida::Informe(int profundidad, int sel, int score, const char* pv, int linea) {
  if (mudo) return;
  int64_t elapsed = ClockMs() - startTime;
  if (elapsed < 1) elapsed = 1;
  const uint64_t total = NodosTotales();
  const uint64_t nps = total * 1000 / uint64_t(elapsed);
  // Mate form beyond +-29949: moves to mate, halved toward zero from the plies.
  int m = 0;
  if (score > MATE - 51) m = MATE - score;
  if (score < -(MATE - 51)) m = -score - MATE;
  char valor[32];
  if (m != 0)
    snprintf(valor, sizeof valor, "mate %d", m / 2);
  else
    snprintf(valor, sizeof valor, "cp %d", score);
  // The pv text ends with a space: the field carries the moves only, and comes last, since
  // controllers read every word after "pv" as a move.
  size_t n = std::strlen(pv);
  while (n > 0 && pv[n - 1] == ' ') n--;
  char multi[24] = "";
  if (linea > 0) snprintf(multi, sizeof multi, " multipv %d", linea);
  Print("info depth %d seldepth %d%s score %s nodes %" PRIu64 " nps %" PRIu64
        " hashfull %d time %lld%s%.*s\n",
        profundidad, sel, multi, valor, total, nps, hashTable.HashFull(),
        static_cast<long long>(elapsed), n > 0 ? " pv " : "", int(n), pv);
}

void CPartida::InformeFinal() {
  char primera[sizeof bestMoveText];
  size_t k = 0;
  while (pvCompleta[k] && pvCompleta[k] != ' ' && k < sizeof primera - 1) {
    primera[k] = pvCompleta[k];
    k++;
  }
  primera[k] = 0;
  if (depthCompleta > 0 && std::strcmp(primera, bestMoveText) == 0) {
    if (informeAlFinal && informeNodes == NodosTotales()) return;
    Informe(depthCompleta, selCompleta, scoreCompleto, pvCompleta);
  } else if (informeDepth > 0) {
    // The move played comes from an iteration cut short: report what the root found for it.
    Informe(informeDepth, informeSel, informeScore, informePv);
  } else if (depthCompleta > 0) {
    Informe(depthCompleta, selCompleta, scoreCompleto, pvCompleta);
  }
}
