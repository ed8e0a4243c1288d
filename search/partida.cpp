#include "search/partida.h"

#include <cinttypes>
#include <cstring>
#include <type_traits>

#include "search/reloj.h"
#include "uci/salida.h"

uint64_t EstadNodos[MAXESTAD];
int32_t EstadIteraciones[MAXESTAD];

// gPartida has no destructor to run: a search thread still running at exit finds the
// boards and the table intact.
static_assert(std::is_trivially_destructible<CPartida>::value,
              "the search object must survive exit");
CPartida gPartida;

CPartida::CPartida()
    : nodes(0),
      pollNodes(0),
      depth(0),
      selDepth(0),
      startTime(0),
      stop(0),
      depthLimit(0),
      timeLimit(500000),
      pathLen(0),
      pathKeys(),
      pathMoves(),
      pathState(),
      pathRegla50(),
      colorRaiz(blanco),
      bestMoveText(),
      searchMayStart(0),
      ponderText(),
      infinite(0),
      mudo(0),
      scoreCompleto(0),
      pvCompleta() {
  hashTable.Clear();
  std::memset(EstadNodos, 0, sizeof EstadNodos);
  std::memset(EstadIteraciones, 0, sizeof EstadIteraciones);
}

void CPartida::CheckTime() {
  if (timeLimit == 0 || infinite.load(std::memory_order_relaxed) != 0) return;
  if (nodes - pollNodes <= 300) return;
  if (ClockMs() - startTime > timeLimit)
    stop.store(1, std::memory_order_relaxed);
  else
    pollNodes = nodes;
}

void CPartida::PrintInfo(int score, const char* pv) {
  if (depth <= 4 || mudo) return;
  int64_t elapsed = ClockMs() - startTime;
  int64_t seconds;
  if (elapsed <= 0) {
    elapsed = 1;
    seconds = 1;
  } else {
    seconds = elapsed / 1000;
    if (seconds == 0) seconds = 1;
  }
  uint64_t nps = nodes > 1999999 ? nodes / uint64_t(seconds) : nodes * 1000 / uint64_t(elapsed);
  int m = 0;
  if (score > MATE - 51) m = MATE - score;
  if (score < -(MATE - 51)) m = -score - MATE;
  if (m != 0)
    Print("info depth %d seldepth %d pv %s score mate %d nodes %" PRIu64 " nps %" PRIu64
          " hashfull %d time %lld\n",
          depth, selDepth, pv, m / 2, nodes, nps, 0, static_cast<long long>(elapsed));
  else
    Print("info depth %d seldepth %d pv %s score cp %d nodes %" PRIu64 " nps %" PRIu64
          " hashfull %d time %lld\n",
          depth, selDepth, pv, score, nodes, nps, 0, static_cast<long long>(elapsed));
}
