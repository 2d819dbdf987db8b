#!/usr/bin/env bash
# Wall time per trivial test: generates a program of N (default 10,000) passing tests, builds it
# against the runner and runs it serially and with the default number of threads.
set -euo pipefail
cd "$(dirname "$0")/../.."
count=${1:-10000}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target testrunner >/dev/null
out=build/perf
mkdir -p "$out"
cat > "$out/many_tests.cpp" <<'CPP'
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runner/run_test_table.h"

namespace {
runner::TestResult trivial() { return runner::TestResult::success(); }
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
  for (const auto& record : records) table.push_back(&record);
  return runner::test_main(table);
}
CPP
g++ -std=c++20 -O2 -I. "$out/many_tests.cpp" build/libtestrunner.a -pthread -o "$out/many_tests"
for threads in 1 default; do
  args=()
  [ "$threads" = default ] || args=(--test-threads "$threads")
  start=$(date +%s.%N)
  MANY_TESTS=$count "$out/many_tests" "${args[@]}" >/dev/null
  end=$(date +%s.%N)
  python3 -c "import sys; t=float(sys.argv[2])-float(sys.argv[1]); print(f'threads={sys.argv[3]}: {t:.3f} s for {sys.argv[4]} tests, {t/int(sys.argv[4])*1e6:.1f} us per test')" "$start" "$end" "$threads" "$count"
done
