/*
 * Reports a broken invariant on stderr, flushing first because abort need not flush streams.
 */
#include "board/checks.h"

#if QUORVIN_CHECKS
#include <cstdio>
#include <cstdlib>

void FalloInvariante(const char* condicion, const char* operacion, const char* fichero) {
  fprintf(stderr, "invariant broken: %s in %s (%s)\n", condicion, operacion, fichero);
  fflush(stderr);
  abort();
}
#endif
