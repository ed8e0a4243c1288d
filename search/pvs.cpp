// Principal variation search (the searched value at a cut-off, alpha when nothing reaches it),
// internal deepening, futility pruning, late-move reductions and the extensions.
#include <cstring>

#include "board/checks.h"
#include "board/movegen.h"
#include "board/texto.h"
#include "search/partida.h"
#include "search/sort.h"

static_assert(int(MAXPATH) <= int(kNivelesPicker), "one picker per path level");

namespace {
const char* const kPVS = "int CPartida::PVS(int, int, int, char*, int)";

// Futility margins by remaining depth (the pruning applies at depths 1 to 5).
const int kMargen[8] = {0, 60, 80, 200, 300, 300, 300, 300};

// pv = move text + " " + child, cut to the buffer.
void ComponePV(char* pv, CJugada m, const char* hijo) {
  const char* t = TextoJugada(m);
  size_t n = 0;
  while (*t && n < MAXPV - 1) pv[n++] = *t++;
  if (n < MAXPV - 1) pv[n++] = ' ';
  while (*hijo && n < MAXPV - 1) pv[n++] = *hijo++;
  pv[n] = 0;
}

// Scores at least this far from zero are mates (or bounds on mates) within the search path.
const int kUmbralMate = MATE - 100;

// The table keeps a mate score as the distance from the node that stores it, so that it
// holds wherever on a path the same position is met again; L is the node's path length.
u32 Datos(int d, u32 flags, int score, int L) {
  if (score >= kUmbralMate) score += L;
  else if (score <= -kUmbralMate) score -= L;
  return u32(d) << 20 | flags | (u32(score) & 0xFFFFu);
}

// The stored score turned back into a score from the root for a node of path length L.
int ScoreTabla(u32 data, int L) {
  int s = int(data & 0xFFFFu);
  if (s > 30000) s -= 65536;
  if (s >= kUmbralMate) return s - L;
  if (s <= -kUmbralMate) return s + L;
  return s;
}

// Whether the side to move has a legal move (asked only of a position in check whose clock
// has run out: rare enough for the whole legal list).
bool TieneJugadaLegal(const CDiagrama& b) {
  CJugada lista[MAXJUGADAS];
  return GeneraJugadasLegales(b, lista) > 0;
}
}  // namespace

int CPartida::PVS(int d, int alpha, int beta, char* pv, int nullOK) {
  CDiagrama& b = DiagramaBusqueda;

  // 1-2. Clock and stop. A stopped search counts no more nodes: a node limit is exact.
  if (stop.load(std::memory_order_relaxed)) return alpha;
  nodes++;
  CheckTime();
  if (stop.load(std::memory_order_relaxed)) return alpha;

  // 3. Mate-distance pruning. This node can be mated at once (scoring L + 1 - MATE after its
  // push) and cannot mate sooner than on its next move.
  const int L = pathLen;
  int a = alpha, bb = beta;
  const int lo = L + 1 - MATE;
  if (alpha < lo) {
    if (beta <= lo) return lo;
    a = lo;
  }
  const int hi = (MATE - 1) - L;
  if (beta > hi) {
    if (a >= hi) return hi;
    bb = hi;
  }

  // 4-5. Key and repetition against the path and the game. Only the positions since the
  // last capture or pawn move can recur: those up to regla50 half-moves back (one more on
  // the path, where a null move takes no entry).
  const u64 key = b.GetHash();
  if (L > 0) {
    const int reversibles = b.regla50;
    for (int i = L - 1; i >= 0 && i >= L - 1 - reversibles; i--)
      if (pathKeys[i] == key) return 0;
    // The game's positions before the root, every second one: those with this side to move.
    // Entry nHistoria is the root itself, already on the path.
    const int atras = reversibles + 1 - L;
    for (int j = b.ColorJuegan == colorRaiz ? 2 : 1; j <= atras && j <= nHistoria; j += 2)
      if (HistoriaHash[nHistoria - j] == key) return 0;
  }

  // 6. Check extension.
  const bool inCheck = b.Atacada(b.PosReyes[b.ColorJuegan], b.ColorJuegan);
  if (inCheck) d++;

  // Fifty-move rule: a hundred half-moves without a capture or pawn move draw, unless the
  // last of them mated.
  if (L > 0 && b.regla50 >= 100 && (!inCheck || TieneJugadaLegal(b))) return 0;

  // 7. Leaf.
  if (d <= 0 || L > 65) {
    nodes--;
    const int value = Quiesce(a, bb);
    QCHECK(value > -30000 && value < 30000, kPVS);
    return value;
  }

  // 8-10. Table.
  const bool nullWindow = alpha + 1 == beta;
  u32 ttData = 0, ttMove = 0;
  hashTable.Probe(key, ttData, ttMove);
  if (nullWindow && ttData != 0 && !inCheck && int(ttData >> 20) >= d) {
    const int s = ScoreTabla(ttData, L);
    const u32 flags = ttData & HASH_EXACT;
    if (flags == HASH_EXACT) {
      if (bb <= s) return bb;
      return s > a ? s : a;
    } else if (flags == HASH_UPPER) {
      if (a >= s) return a;
      if (s < bb) bb = s;
    } else {
      if (bb <= s) return bb;
      if (s > a) a = s;
    }
  }

  char hijo[MAXPV];

  // 11. Null move.
  if (d > 1 && nullOK && !inCheck && nullWindow && b.NumPiezas(b.ColorJuegan) > 0) {
    b.CambiaTurno();
    hijo[0] = 0;
    const int v = -PVS(d - 4 > 0 ? d - 4 : 0, -bb, 1 - bb, hijo, 0);
    b.CambiaTurno();
    if (v >= bb) {
      hashTable.Store(key, Datos(d, HASH_LOWER, bb, L), ttMove);
      return bb;
    }
  }

  // 12. Internal iterative deepening.
  if (d > 6 && ttMove == 0) {
    hijo[0] = 0;
    PVS(d >> 1, -bb, 1 - bb, hijo, 0);
    ttData = 0;
    ttMove = 0;
    hashTable.Probe(key, ttData, ttMove);
  }

  // 13. Push and hints.
  b.jugadaHash = CJugada(ttMove);
  pathKeys[pathLen] = key;
  pathLen++;
  if (pathLen > selDepth) selDepth = pathLen;
  pathState[pathLen] = b.enroque * 64 + b.en_pasant;
  pathRegla50[pathLen] = b.regla50;
  const int side = b.ColorJuegan;
  b.killer[0] = CJugada(u32(killers.killers[pathLen][side][0]));
  b.killer[1] = CJugada(u32(killers.killers[pathLen][side][1]));

  // 14.
  if (stop.load(std::memory_order_relaxed)) {
    Pop();
    return a;
  }

  // 15-18.
  QCHECK(pathLen < kNivelesPicker, kPVS);
  CSort& sort = PickersBusqueda[pathLen];
  sort.Inicia(b, CSort::kModoPrincipal);
  const bool lmrAllowed = b.NumPiezas(side) > 1 && !inCheck && d > 1;
  bool futile = false;
  if (d <= 5 && !inCheck && nullWindow) futile = a > b.EvaluaMaterial() + kMargen[d];
  hijo[0] = 0;
  int alfa = a;
  CJugada bestMove;
  int searched = 0;
  bool raised = false;
  int v = a;
  // Origins whose moves need no attack test after the make, found before the first make.
  u64 seguros = 0;
  bool segurosListos = inCheck;

  // 19-21. Move loop.
  for (;;) {
    const CJugada m = sort.Siguiente();
    if (m.ms == 0) break;
    if (stop.load(std::memory_order_relaxed)) {
      bestMove = CJugada();
      break;
    }
    if (m.desglose.captura == rey) {  // only an illegal root position lets a king be taken
      const int r = MATE - pathLen;
      if (bb <= r) hashTable.Store(key, Datos(d, HASH_LOWER, bb, L), m.ms);
      Pop();
      return r;
    }
    if (L == 0 && !RaizPermitida(m)) continue;  // not on the searchmoves list

    int e = 0;
    bool red = false;
    const bool tranquila = (m.ms & 0xF7000u) == 0;  // no promotion, capture or direct check
    if (!inCheck) {
      const int rank = m.desglose.hasta >> 3;
      const int pieza = b.casilla[m.desglose.desde];
      if ((rank == 6 && pieza == (peon | blanco << 3)) ||
          (rank == 1 && pieza == (peon | negro << 3))) {
        e = 1;
      } else if (lmrAllowed && searched > 5 && tranquila && m.desglose.Pieza != rey &&
                 m.desglose.Pieza != peon) {
        e = -1;
        red = true;
      } else if (futile && searched > 1 && tranquila && m.desglose.peso <= 239) {
        continue;
      }
    }

    if (!segurosListos) {
      seguros = OrigenesSeguros(b, inCheck);
      segurosListos = true;
    }
    b.Mueve(m);
    pathMoves[pathLen] = m;
    const bool ilegal = !SeguraSinPrueba(m, seguros) && b.Atacada(b.PosReyes[side], side);
    if (!ilegal) {
      searched++;
      hijo[0] = 0;
      if (!raised) {
        v = -PVS(d - 1 + e, -bb, -alfa, hijo, 1);
        if (v > alfa && red && !stop.load(std::memory_order_relaxed)) {
          hijo[0] = 0;
          v = -PVS(d - 1, -bb, -alfa, hijo, 1);
        }
      } else {
        v = -PVS(d - 1 + e, -alfa - 1, -alfa, hijo, 1);
        if (v > alfa && !stop.load(std::memory_order_relaxed)) {
          if (e == -1) e = 0;
          hijo[0] = 0;
          v = -PVS(d - 1 + e, -bb, -alfa, hijo, 1);
        }
      }
      {
        const int value = v;
        QCHECK(value > -30000 && value < 30000, kPVS);
        (void)value;
      }
      if (searched == 1) bestMove = m;
    }
    b.DesMueve(pathMoves[pathLen]);
    b.enroque = pathState[pathLen] / 64;
    b.en_pasant = pathState[pathLen] % 64;
    b.regla50 = pathRegla50[pathLen];
    if (ilegal) continue;
    if (stop.load(std::memory_order_relaxed)) break;

    if (v >= bb) {
      {
        const int beta = bb;  // the bound in use, as the check reports it
        QCHECK(beta > -30000 && beta < 30000, kPVS);
        (void)beta;
      }
      if (m.desglose.captura == 0) killers.StoreKiller(pathLen, side, m.ms);
      hashTable.Store(key, Datos(d, HASH_LOWER, bb, L), m.ms);
      Pop();
      return v;
    }
    if (v > alfa) {
      ComponePV(pv, m, hijo);
      if (pathLen == 1 && !stop.load(std::memory_order_relaxed) && d >= depth) {
        PrintInfo(v, pv);
        std::strncpy(bestMoveText, TextoJugada(m), sizeof bestMoveText - 1);
        bestMoveText[sizeof bestMoveText - 1] = 0;
      }
      bestMove = m;
      alfa = v;
      raised = true;
    }
  }

  // 22. Node end.
  int r = alfa;
  const bool parado = stop.load(std::memory_order_relaxed) != 0;
  if (searched == 0 && !parado) r = inCheck ? pathLen - MATE : 0;
  Pop();
  // A root restricted by searchmoves or by the lines MultiPV took before has no value of
  // the position to store.
  if (parado || (L == 0 && (nSearchMoves != 0 || nExcluidas != 0))) return r;
  // A result no better than the alpha the moves were searched with is only an upper bound;
  // one inside the window, or the score of a node without moves, is exact.
  const u32 flags = searched == 0 || r > a ? HASH_EXACT : HASH_UPPER;
  hashTable.Store(key, Datos(d, flags, r, L), bestMove.ms);
  return r;
}
