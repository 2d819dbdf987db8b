// PERF_BURN_TESTS (default 500) tests, each spinning for PERF_BURN_US (default 1,000)
// microseconds of its own thread's CPU time.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "burn_cpu.h"
#include "runner/run_test_table.h"

namespace {

// Written by main before the runner starts, because the test function takes no argument that could
// carry the duration.
std::int64_t burn_ns = 1'000'000;

runner::TestResult burn() {
  perf::burn_cpu(burn_ns);
  return runner::TestResult::success();
}

// Only an unset variable selects the fallback: text that does not start with a number, such as
// "abc", gives 0.
std::size_t env_number(const char* name, std::size_t fallback) {
  const char* text = std::getenv(name);
  return text ? std::strtoul(text, nullptr, 10) : fallback;
}

}  // namespace

int main() {
  const std::size_t count = env_number("PERF_BURN_TESTS", 500);
  // Microseconds become nanoseconds: the default 1000 gives 1,000,000, which is 1 ms.
  burn_ns = static_cast<std::int64_t>(env_number("PERF_BURN_US", 1000)) * 1000;
  std::vector<runner::TestRecord> records;
  records.reserve(count);
  char name[32];
  for (std::size_t i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "burn::t%06zu", i);
    records.push_back(runner::make_test(name, "perf/workloads/burn.cpp", 1, 1, &burn));
  }
  // Points into records, so it is filled once that vector has stopped growing.
  std::vector<const runner::TestRecord*> table;
  for (const auto& record : records)
    table.push_back(&record);
  return runner::test_main(table);
}
