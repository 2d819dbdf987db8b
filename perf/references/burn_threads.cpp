// COUNT work items of US microseconds of CPU time each, on one thread per processor available
// to the process.
//
//   ref_burn [COUNT [US [--thread-per-item]]]
//
// By default the threads take items from a shared counter. With --thread-per-item each item
// gets a thread of its own with a 2 MiB stack, at most one per processor at a time, and each
// thread is joined when it reports that it is done: the cost of a thread per test, without a
// framework.
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "../workloads/burn_cpu.h"

namespace {

std::int64_t burn_ns = 1'000'000;

// Threads that finished, in the order they did.
std::mutex done_mutex;
std::condition_variable done_signal;
std::deque<std::size_t> done;

void* burn_item(void* arg) {
  perf::burn_cpu(burn_ns);
  {
    std::lock_guard<std::mutex> lock(done_mutex);
    done.push_back(reinterpret_cast<std::size_t>(arg));
  }
  done_signal.notify_one();
  return nullptr;
}

int thread_per_item(std::size_t count, std::size_t workers) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 2 * 1024 * 1024);
  std::vector<pthread_t> threads(count);
  std::size_t started = 0, joined = 0;
  while (joined < count) {
    while (started < count && started - joined < workers) {
      if (pthread_create(&threads[started], &attr, burn_item, reinterpret_cast<void*>(started)) !=
          0)
        return 1;
      ++started;
    }
    std::size_t finished;
    {
      std::unique_lock<std::mutex> lock(done_mutex);
      done_signal.wait(lock, [] { return !done.empty(); });
      finished = done.front();
      done.pop_front();
    }
    pthread_join(threads[finished], nullptr);
    ++joined;
  }
  pthread_attr_destroy(&attr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 500;
  burn_ns = static_cast<std::int64_t>(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1000) * 1000;
  cpu_set_t set;
  std::size_t workers = 1;
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    workers = static_cast<std::size_t>(CPU_COUNT(&set));
  if (argc > 3 && std::strcmp(argv[3], "--thread-per-item") == 0)
    return thread_per_item(count, workers);

  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  for (std::size_t w = 0; w < workers; ++w)
    threads.emplace_back([&] {
      while (next.fetch_add(1, std::memory_order_relaxed) < count)
        perf::burn_cpu(burn_ns);
    });
  for (auto& thread : threads)
    thread.join();
  return 0;
}
