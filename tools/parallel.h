// Work split over threads for the developer tools (the tuner and the trainer).
#pragma once
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

// Runs fn(begin, end, thread) over count items split in contiguous parts, one per thread; on
// the calling thread alone when there is one thread or fewer than minCount items.
inline void Parallel(size_t count, int threads, size_t minCount,
                     const std::function<void(size_t, size_t, int)>& fn) {
  if (threads <= 1 || count < minCount) {
    fn(0, count, 0);
    return;
  }
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back(fn, count * t / threads, count * (t + 1) / threads, t);
  for (std::thread& worker : pool) worker.join();
}
