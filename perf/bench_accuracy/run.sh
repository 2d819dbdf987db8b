#!/bin/sh
# Builds and runs the BenchTimer accuracy check against Google Benchmark.
# Usage: perf/bench_accuracy/run.sh [build-dir]
# The rest of the runner library comes from the project's CMake build in build-dir (default
# ./build; configured with its defaults when it is not yet), or from TESTRUNNER_LIB when set.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
lib=${TESTRUNNER_LIB:-}
if [ -z "$lib" ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" >/dev/null
  cmake --build "$build" --target testrunner >/dev/null
  lib=$(find "$build" -name 'libtestrunner.a' | head -n 1)
fi
mkdir -p "$build"
# The benchmark code is built here at -O2; the library's own copy of it is then not linked.
g++ -std=c++20 -O2 -I"$root" "$root/perf/bench_accuracy/compare.cpp" \
  "$root/bench/bench_timer.cpp" "$root/bench/stats.cpp" "$lib" \
  -lbenchmark -lpthread -o "$build/bench_accuracy"
exec "$build/bench_accuracy"
