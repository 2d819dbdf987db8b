// A program of MANY_TESTS (default 10,000) trivial passing tests, for measuring the runner's
// cost per test.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runner/run_test_table.h"

namespace {
runner::TestResult trivial() {
  return runner::TestResult::success();
}
}  // namespace

// The table is built at start-up: what is measured is the runner, not the compiler.
int main() {
  const char* count_text = std::getenv("MANY_TESTS");
  std::size_t count = count_text ? std::strtoul(count_text, nullptr, 10) : 10000;
  std::vector<runner::TestRecord> records;
  records.reserve(count);
  char name[32];
  for (std::size_t i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "tests::t%06zu", i);
    records.push_back(runner::make_test(name, "perf/many_tests.cpp", 1, 1, &trivial));
  }
  std::vector<const runner::TestRecord*> table;
  for (const auto& record : records)
    table.push_back(&record);
  return runner::test_main(table);
}
