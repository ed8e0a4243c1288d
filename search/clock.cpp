#include "search/clock.h"

#include <chrono>

int64_t ClockMs() {
  using namespace std::chrono;
  return int64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
