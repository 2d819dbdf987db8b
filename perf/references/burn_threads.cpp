// COUNT work items of US microseconds of CPU time each, taken from a shared counter by one
// plain thread per processor available to the process.
//
//   ref_burn [COUNT [US]]
#include <sched.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "../workloads/burn_cpu.h"

int main(int argc, char** argv) {
  const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 500;
  const std::int64_t ns =
      static_cast<std::int64_t>(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1000) * 1000;
  cpu_set_t set;
  std::size_t workers = 1;
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    workers = static_cast<std::size_t>(CPU_COUNT(&set));

  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  for (std::size_t w = 0; w < workers; ++w)
    threads.emplace_back([&] {
      while (next.fetch_add(1, std::memory_order_relaxed) < count)
        perf::burn_cpu(ns);
    });
  for (auto& thread : threads)
    thread.join();
  return 0;
}
