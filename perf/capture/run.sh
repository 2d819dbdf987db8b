#!/usr/bin/env bash
# Throughput and peak memory of captured output, against the same writes without a runner:
#   perf/capture/run.sh [RUNNER_CHECKOUT]
# builds perf/capture against the runner in RUNNER_CHECKOUT (default: this checkout) and runs
# each case three times. CAPTURE_BENCH_MB sets the size (default 100), CAPTURE_BENCH_ONLY a
# part of the case labels to run, CAPTURE_BENCH_BUILD the build directory (default: one per
# checkout under build-perf-capture/).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runner=$(cd "${1:-$here/../..}" && pwd)
build=${CAPTURE_BENCH_BUILD:-$here/../../build-perf-capture/$(basename "$runner")}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESTRUNNER_DIR="$runner" \
  -DBUILD_TESTING=OFF -DTESTRUNNER_INSTALL=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target capture_bench >/dev/null
echo "runner: $runner ($(git -C "$runner" rev-parse --short HEAD 2>/dev/null || echo 'not a git checkout'))"
python3 "$here/measure.py" "$build/capture_bench" "$build/captured_output.txt"
