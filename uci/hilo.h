// The search thread and its handshake with the command loop.
#pragma once
#include <pthread.h>

// One mutex guards both flags below and every wait and signal of the two conditions.
extern pthread_mutex_t searchMutex;
extern pthread_cond_t goCond;    // a search has been requested
extern pthread_cond_t doneCond;  // a search has ended and its bestmove line is out
extern bool goPending;           // a request the search thread has not taken yet
extern bool searching;           // from taking a request until after its bestmove line

// Limits of one search, written into gPartida only once the search thread is idle.
struct CLimites {
  int depthLimit;  // last iteration; 0 = none
  int timeLimit;   // budget in ms of process CPU time; 0 = none
  int infinite;    // 1 = infinite or ponder search
};

// Body of the search thread: takes requests, runs Think, prints the bestmove line.
void* SearchThread(void* partida);
// Starts the search thread (never joined).
void ArrancaHiloBusqueda();

// The stop request of quit: ends any search at once and never waits.
void PideParada();
// Stops a search that is requested or running (a held infinite or ponder search too) and
// waits until its bestmove line is out. Answers at once when the thread is idle.
void EsperaHiloLibre();
// Ends pondering: the running search goes on under its clock.
void FinPonder();
// Waits for an idle search thread, installs the limits and hands the search over.
void PideBusqueda(const CLimites& limites);
