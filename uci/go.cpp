// The go and ponderhit commands and the time budget.
#include "uci/go.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "board/texto.h"
#include "search/partida.h"
#include "search/reloj.h"
#include "uci/salida.h"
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

namespace {

bool EsClaveGo(const char* t) {
  static const char* const claves[] = {"wtime", "btime", "winc", "binc", "movestogo",
                                       "movetime", "depth", "mate", "nodes", "infinite",
                                       "ponder", "searchmoves"};
  for (const char* c : claves)
    if (strcmp(t, c) == 0) return true;
  return false;
}

}  // namespace

void LeeOrdenGo(CUci& uci, COrdenGo& o) {
  o = COrdenGo();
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
      {"nodes", &COrdenGo::nodes, nullptr},
  };
  const char* t = uci.NextToken();
  while (t != nullptr) {
    if (strcmp(t, "infinite") == 0 || strcmp(t, "ponder") == 0) {
      o.infinite = true;
    } else if (strcmp(t, "searchmoves") == 0) {
      // The list runs to the next keyword, which is then read as usual.
      while ((t = uci.NextToken()) != nullptr && !EsClaveGo(t)) {
        const size_t n = strlen(t);
        if (n == 0 || n >= TAM_TEXTO_JUGADA || o.nSearchmoves >= MAXRAIZ) continue;
        memcpy(o.searchmoves[o.nSearchmoves++], t, n + 1);
      }
      continue;
    } else {
      for (const Clave& c : claves) {
        if (strcmp(t, c.palabra) != 0) continue;
        int v = LeeEntero(uci.NextToken());
        if (c.valor) o.*c.valor = v;
        if (c.dado) o.*c.dado = true;
        break;
      }
    }
    t = uci.NextToken();
  }
}

CLimites CalculaLimites(const COrdenGo& o, int color, int overhead) {
  CLimites l;
  l.infinite = o.infinite ? 1 : 0;
  l.nodeLimit = o.nodes > 0 ? uint64_t(o.nodes) : 0;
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
    l.timeLimit = int(std::max<int64_t>(1, int64_t(o.movetime) - overhead));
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
  // With an increment the budget alone tends to 95% of a nearly empty clock: the overhead
  // of the clock stays for the move's way to the controller.
  if (blancas ? o.hayWtime : o.hayBtime) presupuesto = std::min(presupuesto, tiempo - overhead);
  l.timeLimit = int(std::max<int64_t>(presupuesto, 0));
  // A clock that rounds down to nothing still limits the search: otherwise a nearly
  // flagged side would search without end.
  if (l.timeLimit < 1 && hayReloj) l.timeLimit = 1;
  return l;
}

void CUci::Go() {
  // The controller's clock runs from now, whatever the search thread is doing.
  const int64_t llegada = ClockMs();
  static COrdenGo orden;  // only the main thread reads go lines
  LeeOrdenGo(*this, orden);
  // A running search ends first and prints its bestmove; every go gets its own.
  EsperaHiloLibre();  // from here on the game board is the main thread's alone
  if (rechazo) {
    Print("bestmove 0000\n");
    return;
  }
  CDiagrama& d = gPartida.DiagramaPartida;
  CLimites l = CalculaLimites(orden, d.ColorJuegan, moveOverhead);
  l.goTime = llegada;
  // The legal moves of the list; none legal leaves the whole root to the search.
  l.nSearchMoves = 0;
  if (orden.nSearchmoves > 0) {
    d.GeneraLegales();
    for (int i = 0; i < d.nJugadas; i++) {
      const char* texto = TextoJugada(d.jugadas[i]);
      for (int k = 0; k < orden.nSearchmoves; k++) {
        if (strcmp(texto, orden.searchmoves[k]) != 0) continue;
        if (l.nSearchMoves < MAXRAIZ) l.searchMoves[l.nSearchMoves++] = d.jugadas[i].ms;
        break;
      }
    }
  }
  PideBusqueda(l);
}
