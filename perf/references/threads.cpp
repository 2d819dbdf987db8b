// The floor under a runner that starts one thread per test: COUNT threads that do nothing,
// created and joined with raw pthreads, at most IN_FLIGHT at a time (0: one per processor
// available to the process), each with a 2 MiB stack.
//
//   ref_threads COUNT [IN_FLIGHT]
#include <pthread.h>
#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void* nothing(void*) {
  return nullptr;
}

std::size_t processors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0)
    return 1;
  return static_cast<std::size_t>(CPU_COUNT(&set));
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10000;
  std::size_t in_flight = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 0;
  if (in_flight == 0)
    in_flight = processors();

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 2 * 1024 * 1024);

  // A ring of the threads in flight: when it is full, the oldest is joined to make room.
  std::vector<pthread_t> ring(in_flight);
  for (std::size_t i = 0; i < count; ++i) {
    pthread_t& slot = ring[i % in_flight];
    if (i >= in_flight)
      pthread_join(slot, nullptr);
    if (pthread_create(&slot, &attr, nothing, nullptr) != 0) {
      std::perror("pthread_create");
      return 1;
    }
  }
  for (std::size_t i = count > in_flight ? count - in_flight : 0; i < count; ++i)
    pthread_join(ring[i % in_flight], nullptr);
  pthread_attr_destroy(&attr);
  return 0;
}
