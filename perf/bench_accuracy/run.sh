#!/bin/sh
# Builds and runs the BenchTimer accuracy check against Google Benchmark.
# Usage: perf/bench_accuracy/run.sh [build-dir]
# build-dir defaults to ./build and is configured with the project's defaults when it is not yet;
# the figures mean something only in an optimised build without sanitizers.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target bench_accuracy >/dev/null
exec "$build/tests/bench_accuracy"
