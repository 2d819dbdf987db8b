// Runs a program and reports its wall time, CPU time and peak RSS on descriptor 3.
//
//   run_child [--shards N] PROGRAM ARGS...
//
// A process's peak RSS counts what its parent had mapped before the exec, so a program started
// straight from the measuring script would never show less than the script's own size; started
// from this small process it shows its own. With --shards N it starts N copies at once, with
// GTEST_TOTAL_SHARDS=N and GTEST_SHARD_INDEX=0..N-1, and times them together.
//
// Descriptor 3 receives one line per copy, "child STATUS CPU_US MAXRSS_KIB", where STATUS is the
// exit status or 128 + the signal, then "wall WALL_NS" from the first start to the last end.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

long long now_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

long long micros(const timeval& t) {
  return static_cast<long long>(t.tv_sec) * 1000000LL + t.tv_usec;
}

constexpr int max_shards = 1024;

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  int shards = 0;
  if (argc > 2 && std::strcmp(argv[1], "--shards") == 0) {
    shards = std::atoi(argv[2]);
    first = 3;
  }
  if (first >= argc || shards < 0 || shards > max_shards) {
    std::fprintf(stderr, "usage: run_child [--shards N] PROGRAM ARGS...\n");
    return 2;
  }
  FILE* report = fdopen(3, "w");
  if (report == nullptr) {
    std::perror("run_child: descriptor 3");
    return 2;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, 3);

  const int copies = shards == 0 ? 1 : shards;
  pid_t pids[max_shards];
  char total[32];
  std::snprintf(total, sizeof total, "%d", copies);
  const long long start = now_ns();
  for (int i = 0; i < copies; ++i) {
    if (shards != 0) {
      char index[32];
      std::snprintf(index, sizeof index, "%d", i);
      setenv("GTEST_TOTAL_SHARDS", total, 1);
      setenv("GTEST_SHARD_INDEX", index, 1);
    }
    int rc = posix_spawn(&pids[i], argv[first], &actions, nullptr, argv + first, environ);
    if (rc != 0) {
      std::fprintf(stderr, "run_child: %s: %s\n", argv[first], std::strerror(rc));
      return 2;
    }
  }
  for (int i = 0; i < copies; ++i) {
    int status = 0;
    rusage usage;
    if (wait4(pids[i], &status, 0, &usage) < 0) {
      std::perror("run_child: wait4");
      return 2;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::fprintf(report, "child %d %lld %ld\n", code,
                 micros(usage.ru_utime) + micros(usage.ru_stime), usage.ru_maxrss);
  }
  std::fprintf(report, "wall %lld\n", now_ns() - start);
  std::fclose(report);
  return 0;
}
