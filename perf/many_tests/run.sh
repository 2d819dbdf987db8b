#!/usr/bin/env bash
# Wall time per trivial test: runs a program of N (default 10,000) passing tests serially and
# with the default number of threads.
set -euo pipefail
cd "$(dirname "$0")/../.."
count=${1:-10000}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target many_tests >/dev/null
for threads in 1 default; do
  args=()
  [ "$threads" = default ] || args=(--test-threads "$threads")
  start=$(date +%s.%N)
  MANY_TESTS=$count build/many_tests "${args[@]}" >/dev/null
  end=$(date +%s.%N)
  python3 -c "import sys; t=float(sys.argv[2])-float(sys.argv[1]); print(f'threads={sys.argv[3]}: {t:.3f} s for {sys.argv[4]} tests, {t/int(sys.argv[4])*1e6:.1f} us per test')" "$start" "$end" "$threads" "$count"
done
