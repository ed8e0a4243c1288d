/*
 * Truncates the process's CPU time to whole milliseconds; a failed reading gives 0.
 */
#include "search/reloj.h"

#include <ctime>

int64_t ClockMs() {
  timespec t;
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
  return int64_t(t.tv_sec) * 1000 + int64_t(t.tv_nsec) / 1000000;
}
