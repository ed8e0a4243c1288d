// The search thread and its handshake with the command loop.
#include "uci/hilo.h"

#include <atomic>
#include <ctime>

#include "search/hilos.h"
#include "search/partida.h"
#include "board/salida.h"

// Default attributes, set up before any code runs, so the commands can wait on them even
// in a program that never starts the search thread (the unit tests).
pthread_mutex_t searchMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t goCond = PTHREAD_COND_INITIALIZER;
pthread_cond_t doneCond = PTHREAD_COND_INITIALIZER;
pthread_cond_t heldCond = PTHREAD_COND_INITIALIZER;
bool goPending = false;
bool searching = false;

namespace {

constexpr auto relajado = std::memory_order_relaxed;

// With searchMutex held.
void Parada() {
  gPartida.infinite.store(0, relajado);
  gPartida.stop.store(1, relajado);
  pthread_cond_broadcast(&heldCond);
}

// With searchMutex held: stops the search that is requested or running and waits for its end.
// Think clears `stop` when it begins, so a request that lands before that moment would be
// lost: the flags are set again after every short wait until the thread reports.
void EsperaFinBloqueado() {
  while (goPending || searching) {
    Parada();
    timespec limite;
    clock_gettime(CLOCK_REALTIME, &limite);
    limite.tv_nsec += 2000000;  // 2 ms
    if (limite.tv_nsec >= 1000000000) {
      limite.tv_nsec -= 1000000000;
      limite.tv_sec += 1;
    }
    pthread_cond_timedwait(&doneCond, &searchMutex, &limite);
  }
}

}  // namespace

void* SearchThread(void* arg) {
  CPartida* p = static_cast<CPartida*>(arg);
  for (;;) {
    pthread_mutex_lock(&searchMutex);
    while (!goPending) pthread_cond_wait(&goCond, &searchMutex);
    goPending = false;
    searching = true;
    pthread_mutex_unlock(&searchMutex);

    p->Think();
    // An infinite or ponder search holds its result until stop or ponderhit, asleep.
    pthread_mutex_lock(&searchMutex);
    while (p->infinite.load(relajado) == 1) pthread_cond_wait(&heldCond, &searchMutex);
    pthread_mutex_unlock(&searchMutex);
    if (p->ponderText[0])
      Print("bestmove %s ponder %s\n", p->bestMoveText, p->ponderText);
    else
      Print("bestmove %s\n", p->bestMoveText);
    // Helpers still winding down finish before the next command may change what they use.
    EsperaAyudantes();

    pthread_mutex_lock(&searchMutex);
    searching = false;
    pthread_cond_signal(&doneCond);
    pthread_mutex_unlock(&searchMutex);
  }
  return nullptr;
}

void ArrancaHiloBusqueda() {
  pthread_t hilo;
  pthread_create(&hilo, nullptr, SearchThread, &gPartida);
}

void EsperaHiloLibre() {
  pthread_mutex_lock(&searchMutex);
  EsperaFinBloqueado();
  pthread_mutex_unlock(&searchMutex);
}

void FinPonder() {
  pthread_mutex_lock(&searchMutex);
  gPartida.infinite.store(0, relajado);
  pthread_cond_broadcast(&heldCond);
  pthread_mutex_unlock(&searchMutex);
}

void PideBusqueda(const CLimites& limites) {
  pthread_mutex_lock(&searchMutex);
  EsperaFinBloqueado();
  gPartida.depthLimit = limites.depthLimit;
  gPartida.timeLimit = limites.timeLimit;
  gPartida.nodeLimit = limites.nodeLimit;
  gPartida.goTime = limites.goTime;
  gPartida.nSearchMoves = limites.nSearchMoves;
  for (int i = 0; i < limites.nSearchMoves; i++) gPartida.searchMoves[i] = limites.searchMoves[i];
  gPartida.infinite.store(limites.infinite, relajado);
  goPending = true;
  pthread_cond_signal(&goCond);
  pthread_mutex_unlock(&searchMutex);
}
