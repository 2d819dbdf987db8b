// CPU work of a fixed length, shared by the workload and its framework-free reference.
#pragma once

#include <time.h>

#include <cstdint>

namespace perf {

inline std::int64_t thread_cpu_ns() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Spins until the calling thread has used `ns` nanoseconds of CPU time: the thread's clock,
// not the wall clock, so that time spent preempted does not count as work done.
inline void burn_cpu(std::int64_t ns) {
  const std::int64_t end = thread_cpu_ns() + ns;
  volatile std::uint64_t sink = 0;
  while (thread_cpu_ns() < end) {
    for (int i = 0; i < 64; ++i)
      sink = sink + static_cast<std::uint64_t>(i);
  }
}

}  // namespace perf
