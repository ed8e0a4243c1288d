// The go and ponderhit commands and the time budget.
#include "uci/go.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "search/partida.h"
#include "board/salida.h"
#include "uci/goperft.h"
#include "uci/uci.h"

int LeeEntero(const char* texto) {
  if (!texto) return 0;
  const char* s = texto;
  bool negativo = false;
  if (*s == '+' || *s == '-') negativo = *s++ == '-';
  int64_t v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    v = v * 10 + (*s - '0');
    if (v > int64_t(INT_MAX) + 1) v = int64_t(INT_MAX) + 1;  // saturate: no overflow
  }
  if (negativo) return int(-v);  // -(INT_MAX + 1) is INT_MIN
  return v > INT_MAX ? INT_MAX : int(v);
}

COrdenGo LeeOrdenGo(CUci& uci) {
  COrdenGo o;
  struct Clave {
    const char* palabra;
    int COrdenGo::*valor;
    bool COrdenGo::*dado;
  };
  static const Clave claves[] = {
      {"wtime", &COrdenGo::wtime, &COrdenGo::hayWtime},
      {"btime", &COrdenGo::btime, &COrdenGo::hayBtime},
      {"winc", &COrdenGo::winc, nullptr},
      {"binc", &COrdenGo::binc, nullptr},
      {"movestogo", &COrdenGo::movestogo, nullptr},
      {"movetime", &COrdenGo::movetime, &COrdenGo::hayMovetime},
      {"depth", &COrdenGo::depth, &COrdenGo::hayDepth},
      {"mate", &COrdenGo::mate, &COrdenGo::hayMate},
      {"nodes", nullptr, nullptr},
  };
  const char* t;
  while ((t = uci.NextToken()) != nullptr) {
    if (strcmp(t, "infinite") == 0 || strcmp(t, "ponder") == 0) {
      o.infinite = true;
      continue;
    }
    if (strcmp(t, "searchmoves") == 0) {
      while (uci.NextToken()) {
      }
      break;
    }
    for (const Clave& c : claves) {
      if (strcmp(t, c.palabra) != 0) continue;
      int v = LeeEntero(uci.NextToken());
      if (c.valor) o.*c.valor = v;
      if (c.dado) o.*c.dado = true;
      break;
    }
  }
  return o;
}

CLimites CalculaLimites(const COrdenGo& o, int color) {
  CLimites l;
  l.infinite = o.infinite ? 1 : 0;
  if (o.hayDepth && o.depth >= 0)
    l.depthLimit = o.depth;
  else if (o.hayMate && o.mate >= 0)
    l.depthLimit = int(int64_t(o.mate) * 2 - 1 > INT_MAX ? INT_MAX : int64_t(o.mate) * 2 - 1);
  else
    l.depthLimit = 0;

  const bool blancas = color == blanco;
  const int64_t tiempo = blancas ? o.wtime : o.btime;
  const int64_t inc = std::max(0, blancas ? o.winc : o.binc);
  const bool hayReloj = (blancas ? o.hayWtime : o.hayBtime) || o.hayMovetime;
  const int64_t mtg = o.movestogo >= 1 && o.movestogo <= 30 ? o.movestogo : 30;

  if (o.movetime > 0) {
    l.timeLimit = o.movetime;
    return l;
  }
  // f = max(0, 95% of the clock - 1 ms) and h = (inc * (mtg - 1) + f) / mtg, times 1.4 when
  // pondering; the budget is the smaller, truncated. Worked exactly in hundredths of a
  // millisecond with 64-bit integers, so every machine gets the same figure and nothing
  // overflows (the inputs are ints; the largest product is below 2^47).
  const int64_t f100 = std::max<int64_t>(0, 95 * tiempo - 100);
  const int64_t n100 = inc * (mtg - 1) * 100 + f100;
  const int64_t h = o.infinite ? n100 * 14 / (1000 * mtg) : n100 / (100 * mtg);
  int64_t presupuesto = std::min(f100 / 100, h);
  // With an increment the budget alone tends to 95% of a nearly empty clock, leaving the
  // move a few milliseconds to reach the controller: keep a reserve of the clock instead.
  if (blancas ? o.hayWtime : o.hayBtime) presupuesto = std::min(presupuesto, tiempo - kReservaMs);
  l.timeLimit = int(std::max<int64_t>(presupuesto, 0));
  // A clock that rounds down to nothing still limits the search: otherwise a nearly
  // flagged side would search without end.
  if (l.timeLimit < 1 && hayReloj) l.timeLimit = 1;
  return l;
}

void CUci::Go() {
  if (GoPerft(*this)) return;  // "go perft N" counts move paths instead of searching
  const COrdenGo orden = LeeOrdenGo(*this);
  // Whether this go may start a search is decided before the running one is stopped: a
  // go during a search only ends it.
  const bool puede = gPartida.searchMayStart.load(std::memory_order_relaxed) != 0;
  EsperaHiloLibre();  // from here on the game board is the main thread's alone
  if (rechazo) {
    Print("bestmove 0000\n");
    return;
  }
  if (!puede) return;
  gPartida.searchMayStart.store(0, std::memory_order_relaxed);
  PideBusqueda(CalculaLimites(orden, gPartida.DiagramaPartida.ColorJuegan));
}
