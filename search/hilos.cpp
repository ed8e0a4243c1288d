#include "search/hilos.h"

#include <pthread.h>

#include <cstring>

#include "search/partida.h"

namespace {

// Guards generacion, pendientes and salir, and every wait and signal of the two conditions.
pthread_mutex_t poolMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t poolGo = PTHREAD_COND_INITIALIZER;    // a search for the helpers, or salir
pthread_cond_t poolDone = PTHREAD_COND_INITIALIZER;  // pendientes reached 0
unsigned generacion = 0;  // searches handed to the helpers so far
int pendientes = 0;       // helpers still searching the current search
bool salir = false;       // the helpers are to end (a new thread count)

// One helper. Plain storage: nothing here is destroyed at exit, when a helper may still be
// searching.
struct CAyudante {
  CPartida* partida;
  pthread_t hilo;
  int indice;          // 1, 2, ...: which depths the helper searches (SaltaProfundidad)
  unsigned vista;      // the generation this helper searched last
  char fen[256];       // the root of the search handed over, as Think wrote it
  int regla50;         // the root's half-move clock, which the text does not carry
};
CAyudante ayudantes[MAXHILOS - 1];
int nAyudantes = 0;  // written only while no search runs and no helper exists

void* CuerpoAyudante(void* arg) {
  CAyudante* a = static_cast<CAyudante*>(arg);
  for (;;) {
    pthread_mutex_lock(&poolMutex);
    while (!salir && generacion == a->vista) pthread_cond_wait(&poolGo, &poolMutex);
    if (salir) {
      pthread_mutex_unlock(&poolMutex);
      return nullptr;
    }
    a->vista = generacion;
    pthread_mutex_unlock(&poolMutex);

    a->partida->BuscaAyudante(a->fen, a->regla50, a->indice);

    pthread_mutex_lock(&poolMutex);
    if (--pendientes == 0) pthread_cond_signal(&poolDone);
    pthread_mutex_unlock(&poolMutex);
  }
}

}  // namespace

pthread_mutex_t resultadosMutex = PTHREAD_MUTEX_INITIALIZER;

void FijaHilos(int hilos) {
  if (hilos < 1) hilos = 1;
  if (hilos > MAXHILOS) hilos = MAXHILOS;
  if (hilos - 1 == nAyudantes) return;
  EsperaAyudantes();
  pthread_mutex_lock(&poolMutex);
  salir = true;
  pthread_cond_broadcast(&poolGo);
  pthread_mutex_unlock(&poolMutex);
  for (int i = 0; i < nAyudantes; i++) {
    pthread_join(ayudantes[i].hilo, nullptr);
    delete ayudantes[i].partida;
  }
  nAyudantes = 0;
  salir = false;
  for (int i = 0; i < hilos - 1; i++) {
    CAyudante& a = ayudantes[i];
    a.partida = new CPartida(gPartida);
    a.indice = i + 1;
    a.vista = generacion;
    a.fen[0] = 0;
    if (pthread_create(&a.hilo, nullptr, CuerpoAyudante, &a) != 0) {
      delete a.partida;  // fewer threads than asked for: search with those there are
      break;
    }
    nAyudantes = i + 1;
  }
}

int NumAyudantes() { return nAyudantes; }

bool SaltaProfundidad(int indice, int depth) {
  // Helpers in groups: 2 that alternate single depths, then 4 that alternate pairs of depths
  // (each at another phase), then 6 with threes, and so on.
  int tam = 1, primero = 1;
  while (indice >= primero + 2 * tam) {
    primero += 2 * tam;
    tam++;
  }
  const int fase = indice - primero;
  return ((depth + fase) / tam) % 2 != 0;
}

uint64_t NodosAyudantes() {
  uint64_t n = 0;
  for (int i = 0; i < nAyudantes; i++) n += ayudantes[i].partida->nodes;
  return n;
}

const CPartida& Ayudante(int i) { return *ayudantes[i].partida; }

void LanzaAyudantes(const CPartida& principal, const char* fen) {
  if (nAyudantes == 0) return;
  for (int i = 0; i < nAyudantes; i++) {
    CAyudante& a = ayudantes[i];
    CPartida& p = *a.partida;
    p.nodes = 0;
    p.depthLimit = principal.depthLimit;
    p.nodeLimit = principal.nodeLimit;
    p.nSearchMoves = principal.nSearchMoves;
    for (int k = 0; k < principal.nSearchMoves; k++) p.searchMoves[k] = principal.searchMoves[k];
    std::strncpy(a.fen, fen, sizeof a.fen - 1);
    a.fen[sizeof a.fen - 1] = 0;
    a.regla50 = principal.DiagramaBusqueda.regla50;
    // No result of an earlier search may be taken for one of this search.
    pthread_mutex_lock(&resultadosMutex);
    p.pvCompleta[0] = 0;
    p.scoreCompleto = 0;
    p.depthCompleta = 0;
    p.selCompleta = 0;
    pthread_mutex_unlock(&resultadosMutex);
  }
  pthread_mutex_lock(&poolMutex);
  pendientes = nAyudantes;
  generacion++;
  pthread_cond_broadcast(&poolGo);
  pthread_mutex_unlock(&poolMutex);
}

void EsperaAyudantes() {
  if (nAyudantes == 0) return;
  pthread_mutex_lock(&poolMutex);
  while (pendientes > 0) pthread_cond_wait(&poolDone, &poolMutex);
  pthread_mutex_unlock(&poolMutex);
}
