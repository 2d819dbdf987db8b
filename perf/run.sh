#!/usr/bin/env bash
# Builds the speed workloads and their references, measures them and prints a markdown table.
#
#   perf/run.sh [--baseline DIR] [--quick] [--skip-compile] [--rounds N] [--rows 1,2,...]
#               [--startup-rounds N] [--compile-rounds N] [--compile-timeout S] [--build-dir DIR]
#
# --baseline DIR builds the same workloads a second time against the runner of another checkout
# of this repository and adds its figures as a "before" column, measured in the same rounds.
# Progress goes to standard error, the table to standard output. See perf/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-perf
baseline=""
measure_args=()

usage() { sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; }

while [ $# -gt 0 ]; do
  case $1 in
    --baseline)
      [ $# -ge 2 ] || { echo "error: --baseline needs a directory" >&2; exit 2; }
      baseline=$2
      shift 2
      ;;
    --build-dir)
      [ $# -ge 2 ] || { echo "error: --build-dir needs a directory" >&2; exit 2; }
      build=$2
      shift 2
      ;;
    --quick | --skip-compile)
      measure_args+=("$1")
      shift
      ;;
    --rounds | --rows | --startup-rounds | --compile-rounds | --compile-timeout)
      [ $# -ge 2 ] || { echo "error: $1 needs a value" >&2; exit 2; }
      measure_args+=("$1" "$2")
      shift 2
      ;;
    -h | --help)
      usage
      exit 0
      ;;
    *)
      echo "error: unknown argument: $1" >&2
      usage >&2
      exit 2
      ;;
  esac
done

if [ -n "$baseline" ]; then
  [ -f "$baseline/CMakeLists.txt" ] || { echo "error: $baseline is no checkout" >&2; exit 2; }
  baseline=$(cd "$baseline" && pwd)
fi
mkdir -p "$build"
build=$(cd "$build" && pwd)

# build DIR RUNNER_DIR REFERENCES: configures and builds quietly; shows the log when it fails.
build() {
  local dir=$1 runner=$2 references=$3
  local log=$dir.log
  echo "building $dir (runner from $runner)" >&2
  if ! { cmake -S "$root/perf" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE= \
           -DPERF_RUNNER_DIR="$runner" -DPERF_REFERENCES="$references" &&
         cmake --build "$dir" -j "$(nproc)"; } >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "error: the build in $dir failed; its log is $log" >&2
    exit 1
  fi
}

build "$build/now" "$root" ON
if [ -n "$baseline" ]; then
  build "$build/before" "$baseline" OFF
  measure_args+=(--baseline "$build/before")
fi

exec python3 "$root/perf/measure.py" "$build/now" "${measure_args[@]}"
