// Quiescence search: captures and promotions with a stand-pat score, fail-soft, no table.
#include "board/checks.h"
#include "search/partida.h"
#include "search/sort.h"

int CPartida::Quiesce(int alpha, int beta) {
  CDiagrama& b = DiagramaBusqueda;
  if (pathLen >= 64 || stop.load(std::memory_order_relaxed)) return b.Evalua(alpha, beta);
  nodes++;
  CheckTime();  // a time-out ends the node at its next draw
  const u64 key = b.GetHash();
  const int e = b.Evalua(alpha, beta);
  if (e >= beta) return e;
  int best = e > alpha ? e : alpha;

  pathKeys[pathLen] = key;
  pathLen++;
  if (pathLen > selDepth) selDepth = pathLen;
  pathState[pathLen] = b.enroque * 64 + b.en_pasant;
  pathRegla50[pathLen] = b.regla50;

  QCHECK(pathLen < kNivelesPicker, "Quiesce");
  CSort& sort = PickersBusqueda[pathLen];
  sort.Inicia(b, CSort::kModoQuiescencia);
  for (;;) {
    const CJugada m = sort.Selecciona();
    if (m.ms == 0 || stop.load(std::memory_order_relaxed)) break;
    if (m.desglose.captura == rey) {  // only an illegal root position lets a king be taken
      const int r = MATE - pathLen;
      Pop();
      return r;
    }
    if (m.desglose.peso <= 255) continue;  // losing captures are not searched
    const int mover = b.ColorJuegan;
    b.Mueve(m);
    pathMoves[pathLen] = m;
    const bool ilegal = b.Atacada(b.PosReyes[mover], mover);
    int s = 0;
    if (!ilegal) s = -Quiesce(-beta, -best);
    b.DesMueve(pathMoves[pathLen]);
    b.enroque = pathState[pathLen] / 64;
    b.en_pasant = pathState[pathLen] % 64;
    b.regla50 = pathRegla50[pathLen];
    if (ilegal) continue;
    if (s > best) {
      if (s >= beta) {
        Pop();
        return s;
      }
      best = s;
    }
  }
  Pop();
  return best;
}
