/*
 * Writes the failed condition to stderr and aborts, so execution never passes a broken invariant.
 */
#include "board/invariants.h"

#if QUORVIN_CHECKS
#include <cstdio>
#include <cstdlib>

void InvariantFailed(const char* condition, const char* operation, const char* fileName) {
  fprintf(stderr, "invariant broken: %s in %s (%s)\n", condition, operation, fileName);
  fflush(stderr);
  abort();
}
#endif
