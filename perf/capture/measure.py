"""Times the benchmark's cases and reads their peak memory: python3 measure.py PROGRAM OUT_FILE.

Each case runs three times; the fastest run counts. Peak memory is the child's maximum resident
set size as the kernel reports it to wait4."""
import os
import subprocess
import sys
import time

program, out_file = sys.argv[1], sys.argv[2]
mb = int(os.environ.get("CAPTURE_BENCH_MB", "100"))
runs = int(os.environ.get("CAPTURE_BENCH_RUNS", "3"))


def run_once(args, to_file):
    target = open(out_file if to_file else os.devnull, "wb")
    start = time.monotonic()
    child = subprocess.Popen([program] + args, stdout=target, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.monotonic() - start
    target.close()
    return elapsed, usage.ru_maxrss / 1024, os.waitstatus_to_exitcode(status)


cases = [
    ("cout   uncaptured, synced   -> /dev/null", ["raw", "cout"], False, 0),
    ("cout   uncaptured, unsynced -> /dev/null", ["raw", "cout-unsynced"], False, 0),
    ("cout   captured, passing                ", ["--exact", "cout::passes"], False, 0),
    ("cout   uncaptured, synced   -> file     ", ["raw", "cout"], True, 0),
    ("cout   uncaptured, unsynced -> file     ", ["raw", "cout-unsynced"], True, 0),
    ("cout   captured, failing    -> file     ", ["--exact", "cout::fails"], True, 101),
    ("printf uncaptured           -> /dev/null", ["raw", "stdio"], False, 0),
    ("printf captured, passing                ", ["--exact", "stdio::passes"], False, 0),
    ("printf uncaptured           -> file     ", ["raw", "stdio"], True, 0),
    ("printf captured, failing    -> file     ", ["--exact", "stdio::fails"], True, 101),
]
only = os.environ.get("CAPTURE_BENCH_ONLY")
print(f"{mb} MB in lines of about 100 bytes, best of {runs} runs")
for label, args, to_file, expected in cases:
    if only and only not in label:
        continue
    best = None
    for _ in range(runs):
        elapsed, rss, code = run_once(args, to_file)
        if code != expected:
            sys.exit(f"{label}: exit status {code}, expected {expected}")
        if best is None or elapsed < best[0]:
            best = (elapsed, rss)
    elapsed, rss = best
    print(f"{label}  {mb / elapsed:8.0f} MB/s  {elapsed:6.3f} s  peak {rss:6.0f} MiB")
if os.path.exists(out_file):
    os.remove(out_file)
