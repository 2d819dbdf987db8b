#!/usr/bin/env python3
"""Times the runner's workloads against framework-free references and prints a markdown table.

Every row compares programs measured in the same run: each round runs every variant of the row
once, in a shuffled order, and a row's figures are medians over its rounds. Wall times are taken
around spawn and wait4, peak RSS and CPU time come from wait4's rusage of the child.

Usage: measure.py BUILD_DIR [--baseline BUILD_DIR] [--rounds N] [--quick] [--skip-compile]
                  [--rows 1,2,...]
BUILD_DIR holds perf_config.json, written by perf/CMakeLists.txt; run.sh passes it.
"""

import argparse
import datetime
import json
import os
import platform
import random
import select
import signal
import statistics
import subprocess
import sys
import time
from dataclasses import dataclass
from pathlib import Path

# Variables that change what a run of a test program does; the measured runs go without them.
CLEARED_ENV_PREFIXES = ("TEST_", "GTEST_", "MIN_STACK", "UNSTABLE_BOOTSTRAP", "MANY_TESTS",
                        "PERF_")

CAPTURE_LINES = 1_000_000
CAPTURE_BYTES = CAPTURE_LINES * 100


def log(text):
    print(text, file=sys.stderr, flush=True)


@dataclass
class Sample:
    wall: float  # seconds
    cpu: float  # seconds of user and system time of the process and the children it waited for
    rss_kib: int  # peak resident set size of the largest process
    cut: bool = False  # stopped at its time limit: wall and cpu are the limit, a lower bound


def base_env():
    return {k: v for k, v in os.environ.items() if not k.startswith(CLEARED_ENV_PREFIXES)}


RUN_CHILD = None  # the build's run_child, which starts every measured program


def check_status(argv, code, expect):
    if code not in expect:
        sys.exit(f"error: {' '.join(argv)} ended with status {code}, expected {expect}")


def read_until(fd, timeout):
    """Reads `fd` to its end; gives None when that takes longer than `timeout` seconds."""
    deadline = None if timeout is None else time.monotonic() + timeout
    chunks = []
    while True:
        if deadline is not None:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                return None
        chunk = os.read(fd, 65536)
        if not chunk:
            return b"".join(chunks).decode()
        chunks.append(chunk)


class Command:
    """One program run: argv, extra environment, where standard output goes, the exit status
    it must end with. With `shards`, that many copies run at once as GoogleTest shards."""

    def __init__(self, argv, env=None, stdout=os.devnull, expect=(0,), shards=0, timeout=None):
        self.argv = [str(a) for a in argv]
        self.env = base_env()
        self.env.update(env or {})
        self.stdout = str(stdout)
        self.expect = expect
        self.shards = shards
        self.timeout = timeout

    def __call__(self):
        argv = [RUN_CHILD] + (["--shards", str(self.shards)] if self.shards else []) + self.argv
        out = os.open(self.stdout, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        inp = os.open(os.devnull, os.O_RDONLY)
        report_r, report_w = os.pipe()
        try:
            actions = [(os.POSIX_SPAWN_DUP2, inp, 0), (os.POSIX_SPAWN_DUP2, out, 1),
                       (os.POSIX_SPAWN_DUP2, report_w, 3)]
            # A group of its own, so that a run stopped at its time limit ends with everything
            # it started (the compiler driver's cc1plus, say).
            pid = os.posix_spawn(argv[0], argv, self.env, file_actions=actions, setpgroup=0)
        finally:
            os.close(out)
            os.close(inp)
            os.close(report_w)
        text = read_until(report_r, self.timeout)
        os.close(report_r)
        if text is None:
            os.killpg(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            return Sample(self.timeout, self.timeout, 0, cut=True)
        lines = text.split("\n")
        _, status = os.waitpid(pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit(f"error: could not run {' '.join(self.argv)}")
        wall, cpu, rss = 0.0, 0.0, 0
        for line in lines:
            fields = line.split()
            if fields and fields[0] == "child":
                check_status(self.argv, int(fields[1]), self.expect)
                cpu += int(fields[2]) / 1e6
                rss = max(rss, int(fields[3]))
            elif fields and fields[0] == "wall":
                wall = int(fields[1]) / 1e9
        return Sample(wall, cpu, rss)


def interleave(title, variants, rounds, rng, warm_up=True):
    """Runs each variant once to warm up, then `rounds` rounds of all of them in a shuffled
    order. Gives the samples of each variant; a variant stopped at its time limit keeps that
    one sample and is not run again."""
    if warm_up:
        log(f"[{title}] warm-up")
        for run in variants.values():
            run()
    samples = {name: [] for name in variants}
    started = time.perf_counter()
    for r in range(rounds):
        order = list(variants)
        rng.shuffle(order)
        for name in order:
            if samples[name] and samples[name][-1].cut:
                continue
            samples[name].append(variants[name]())
            if samples[name][-1].cut:
                log(f"[{title}] {name}: stopped after {samples[name][-1].wall:.0f} s")
        if r == 0 or (r + 1) % max(1, rounds // 4) == 0 or r + 1 == rounds:
            log(f"[{title}] round {r + 1}/{rounds} ({time.perf_counter() - started:.1f} s)")
    return samples


def median(samples, field="wall"):
    return statistics.median(getattr(s, field) for s in samples)


def spread(samples, ref, field="wall", invert=False):
    """The interquartile range of the ratios of `samples` to `ref` round by round: how much the
    ratio moved while the host's load changed."""
    ratios = [getattr(a, field) / getattr(b, field) for a, b in zip(samples, ref)]
    if invert:
        ratios = [1 / r for r in ratios]
    if len(ratios) < 4:
        return None
    q1, _, q3 = statistics.quantiles(ratios, n=4)
    return f"{q1:.2f}–{q3:.2f}"


# Formatting -----------------------------------------------------------------------------------


def us(seconds):
    return f"{seconds * 1e6:.1f} µs"


def ms(seconds):
    return f"{seconds * 1e3:.1f} ms" if seconds < 10 else f"{seconds:.2f} s"


def secs(seconds):
    return f"{seconds:.2f} s"


def mib(kib):
    return f"{kib / 1024:.1f} MiB"


def times(ratio):
    return f"{ratio:.2f}×"


class Table:
    def __init__(self, with_before):
        self.with_before = with_before
        self.rows = []

    def add(self, workload, reference, runner, ratio, goal, met, before=None, before_ratio=None,
            notes=""):
        before_text = "—"
        if before is not None:
            before_text = before if before_ratio is None else f"{before} ({before_ratio})"
        self.rows.append((workload, reference, before_text, runner, ratio, goal,
                          "yes" if met else "**no**", notes))

    def render(self):
        header = ["workload", "reference (same run)", "before", "this runner", "ratio", "goal",
                  "met?", "notes"]
        keep = [i for i in range(len(header)) if self.with_before or header[i] != "before"]
        lines = ["| " + " | ".join(header[i] for i in keep) + " |",
                 "|" + "|".join("---" for _ in keep) + "|"]
        for row in self.rows:
            lines.append("| " + " | ".join(str(row[i]) for i in keep) + " |")
        return "\n".join(lines)


# Rows -----------------------------------------------------------------------------------------


class Harness:
    def __init__(self, builds, args):
        self.builds = builds  # [(label, config)], "now" first
        self.refs = builds[0][1]
        self.args = args
        self.rng = random.Random(20240601)
        self.table = Table(len(builds) > 1)
        self.nproc = len(os.sched_getaffinity(0))
        self.scratch = Path(args.build_dir)

    def runners(self, key, **kw):
        """The workload `key` of every build, as variants named after the build."""
        return {label: Command([config[key]] + kw.get("args", []), kw.get("env"),
                               kw.get("stdout", os.devnull), kw.get("expect", (0,)))
                for label, config in self.builds}

    def compare(self, samples, ref, value):
        """The runner of each build against the reference: {label: (value, value / ref)}."""
        r = value(samples[ref])
        return {label: (value(samples[label]), value(samples[label]) / r)
                for label, _ in self.builds}

    def add_ratio_row(self, workload, ref_text, results, fmt, goal_text, goal_ok, notes="",
                      spread=None):
        now_value, now_ratio = results["now"]
        before = results.get("before")
        ratio_text = times(now_ratio) + (f" [{spread}]" if spread else "")
        self.table.add(workload, ref_text, fmt(now_value), ratio_text, goal_text,
                       goal_ok(now_ratio),
                       before=fmt(before[0]) if before else None,
                       before_ratio=times(before[1]) if before else None, notes=notes)

    def row_trivial(self):
        n = 10_000
        variants = {"ref": Command([self.refs["ref_threads"], n, 0]),
                    "gtest": Command([self.refs["gtest_trivial"]], {"GTEST_COUNT": str(n)})}
        variants.update(self.runners("perf_trivial", env={"MANY_TESTS": str(n)}))
        s = interleave("1: 10,000 trivial tests", variants, self.args.rounds, self.rng)
        per_test = lambda xs: median(xs) / n
        cpu_per_test = lambda xs: median(xs, "cpu") / n
        res = self.compare(s, "ref", per_test)
        gtest = per_test(s["gtest"])
        notes = (f"GoogleTest, serial, no thread per test: {us(gtest)}/test (the runner takes "
                 f"{times(res['now'][0] / gtest)} that); CPU/test: raw "
                 f"{us(cpu_per_test(s['ref']))}, runner {us(cpu_per_test(s['now']))}")
        self.add_ratio_row(f"1. {n:,} trivial tests, default threads ({self.nproc}): time/test",
                           f"raw pthread create+join, ≤{self.nproc} in flight: "
                           f"{us(per_test(s['ref']))}", res, us, "≤ 1.1×",
                           lambda r: r <= 1.1, notes, spread(s["now"], s["ref"]))

    def row_serial(self):
        n = 10_000
        variants = {"ref": Command([self.refs["ref_threads"], n, 1])}
        variants.update(self.runners("perf_trivial", args=["--test-threads", "1"],
                                     env={"MANY_TESTS": str(n)}))
        s = interleave("2: 10,000 trivial tests, one thread", variants, self.args.rounds, self.rng)
        per_test = lambda xs: median(xs) / n
        cpu_per_test = lambda xs: median(xs, "cpu") / n
        res = self.compare(s, "ref", per_test)
        notes = (f"CPU/test: raw {us(cpu_per_test(s['ref']))}, runner "
                 f"{us(cpu_per_test(s['now']))}")
        self.add_ratio_row(f"2. {n:,} trivial tests, `--test-threads 1`: time/test",
                           f"raw pthread create+join, one at a time: {us(per_test(s['ref']))}",
                           res, us, "≤ 1.0×", lambda r: r <= 1.0, notes,
                           spread(s["now"], s["ref"]))

    def row_burn(self):
        n, burn_us = 500, 1000
        variants = {"ref": Command([self.refs["ref_burn"], n, burn_us]),
                    "thread per item": Command([self.refs["ref_burn"], n, burn_us,
                                                "--thread-per-item"])}
        variants["gtest shards"] = Command([self.refs["gtest_burn"]], {"GTEST_COUNT": str(n)},
                                           shards=self.nproc)
        variants.update(self.runners("perf_burn", env={"PERF_BURN_TESTS": str(n),
                                                       "PERF_BURN_US": str(burn_us)}))
        s = interleave("3: 500 tests of 1 ms CPU", variants, self.args.rounds, self.rng)
        res = self.compare(s, "ref", median)
        ideal = n * burn_us / 1e6 / self.nproc
        notes = (f"ideal {ms(ideal)} ({n} ms of CPU / {self.nproc}); plain, a thread per item "
                 f"(≤{self.nproc} in flight, joined as they finish): "
                 f"{ms(median(s['thread per item']))}; GoogleTest as {self.nproc} "
                 f"shard processes: {ms(median(s['gtest shards']))}; CPU: plain "
                 f"{ms(median(s['ref'], 'cpu'))}, runner {ms(median(s['now'], 'cpu'))}")
        self.add_ratio_row(f"3. {n} tests of 1 ms CPU each, default threads: wall time",
                           f"{self.nproc} plain threads, shared counter: {ms(median(s['ref']))}",
                           res, ms, "≤ 1.1×", lambda r: r <= 1.1, notes,
                           spread(s["now"], s["ref"]))

    def row_suites(self):
        """8: each real suite kept in the repository, on the runner's front end for its
        framework, against the same files built on the original framework (which runs its tests
        one after the other on one thread), in parallel and with `--test-threads 1`."""
        suites = self.refs.get("suites", {})
        if not suites:
            log("[8] no real suites in this build (a front end or the original framework is "
                "missing)")
            return
        for name, programs in suites.items():
            variants = {"original": Command([programs["original"]]),
                        "parallel": Command([programs["front_end"]]),
                        "serial": Command([programs["front_end"], "--test-threads", "1"])}
            s = interleave(f"8: {name}", variants, self.args.rounds, self.rng)
            original = median(s["original"])
            for kind, letter, threads in (("parallel", "a", f"default threads ({self.nproc})"),
                                          ("serial", "b", "`--test-threads 1`")):
                value = median(s[kind])
                ratio = value / original
                span = spread(s[kind], s["original"])
                notes = (f"CPU: original {ms(median(s['original'], 'cpu'))}, front end "
                         f"{ms(median(s[kind], 'cpu'))}")
                self.table.add(f"8{letter}. {name} suite on its front end, {threads}: wall time",
                               f"the original framework: {ms(original)}", ms(value),
                               times(ratio) + (f" [{span}]" if span else ""), "≤ 1.0×",
                               ratio <= 1.0, notes=notes)

    def row_memory(self):
        n = 100_000
        variants = {"gtest": Command([self.refs["gtest_trivial"]], {"GTEST_COUNT": str(n)})}
        variants.update(self.runners("perf_trivial", env={"MANY_TESTS": str(n)}))
        # Where the runner's memory goes: the same program listing its tests (the table the
        # program builds and the run's copy of it, no test run), and with an empty table.
        variants["list"] = Command([self.refs["perf_trivial"], "--list"], {"MANY_TESTS": str(n)})
        variants["empty"] = Command([self.refs["perf_trivial"]], {"MANY_TESTS": "0"})
        rounds = min(self.args.rounds, 5)
        s = interleave("4: 100,000 trivial tests, peak RSS", variants, rounds, self.rng)
        rss = lambda xs: median(xs, "rss_kib")
        res = self.compare(s, "gtest", rss)
        fmt = lambda kib: f"{mib(kib)} ({kib / n:.2f} KiB/test)"
        notes = (f"the same program with `--list`: {mib(rss(s['list']))}, with no tests: "
                 f"{mib(rss(s['empty']))}; wall: GoogleTest {secs(median(s['gtest']))}, runner "
                 f"{secs(median(s['now']))}")
        self.add_ratio_row(f"4. {n:,} trivial tests: peak RSS",
                           f"GoogleTest, RegisterTest ×{n:,}: {fmt(rss(s['gtest']))}", res, fmt,
                           "≤ 0.4×", lambda r: r <= 0.4, notes)

    def row_capture(self):
        out_file = self.scratch / "capture-output.txt"
        variants = {"ref null": Command([self.refs["ref_write_lines"], CAPTURE_LINES]),
                    "ref file": Command([self.refs["ref_write_lines"], CAPTURE_LINES],
                                        stdout=out_file)}
        lines_env = {"PERF_CAPTURE_LINES": str(CAPTURE_LINES)}
        for label, config in self.builds:
            variants[label + " null"] = Command([config["perf_capture"]], lines_env)
            variants[label + " file"] = Command([config["perf_capture"]],
                                                dict(lines_env, PERF_CAPTURE_FAIL="1"),
                                                stdout=out_file, expect=(101,))
        s = interleave("5: capture of 100 MB", variants, self.args.rounds, self.rng)
        # The failing run printed the captured output: check that all of it reached the file.
        variants["now file"]()
        printed = out_file.stat().st_size
        if printed < CAPTURE_BYTES:
            sys.exit(f"error: the failing capture run printed {printed} bytes, "
                     f"less than the {CAPTURE_BYTES} it wrote")
        out_file.unlink()
        speed = lambda xs: CAPTURE_BYTES / median(xs) / 1e6
        mbs = lambda v: f"{v:.0f} MB/s"
        for kind, title, dest in (("null", "passing, stdout to /dev/null", "/dev/null"),
                                  ("file", "failing (output printed), stdout to a file", "a file")):
            res = {label: (speed(s[f"{label} {kind}"]),
                           speed(s[f"{label} {kind}"]) / speed(s[f"ref {kind}"]))
                   for label, _ in self.builds}
            self.add_ratio_row(f"5{'ab'[kind == 'file']}. one test writing 100 MB via std::cout, "
                               f"{title}", f"plain program to {dest}: "
                               f"{mbs(speed(s[f'ref {kind}']))}", res, mbs, "≥ 0.5×",
                               lambda r: r >= 0.5,
                               f"wall: plain {ms(median(s[f'ref {kind}']))}, runner "
                               f"{ms(median(s[f'now {kind}']))}",
                               spread(s[f"now {kind}"], s[f"ref {kind}"], invert=True))
        # Peak RSS against the bytes captured: one copy of the output and a little more.
        rss_goal = 1.1
        for kind, title in (("null", "passing"), ("file", "failing")):
            res = {label: (median(s[f"{label} {kind}"], "rss_kib"),
                           median(s[f"{label} {kind}"], "rss_kib") * 1024 / CAPTURE_BYTES)
                   for label, _ in self.builds}
            self.add_ratio_row(f"5{'cd'[kind == 'file']}. peak RSS of the capture run, {title}",
                               f"captured bytes: {mib(CAPTURE_BYTES / 1024)} (plain program's "
                               f"RSS {mib(median(s[f'ref {kind}'], 'rss_kib'))})", res, mib,
                               f"≤ {rss_goal}× captured", lambda r: r <= rss_goal)

    def row_startup(self):
        variants = {"ref": Command([self.refs["ref_empty_cxx"]]),
                    "bare": Command([self.refs["ref_bare_main"]])}
        variants.update(self.runners("perf_maybes2"))
        s = interleave("6: start-up", variants, self.args.startup_rounds, self.rng)
        res = self.compare(s, "ref", median)
        fmt = lambda v: f"{v * 1e3:.2f} ms"
        self.add_ratio_row("6. start-up: `maybes2` whole run, stdout to /dev/null",
                           f"empty main with libstdc++ loaded: {fmt(median(s['ref']))}", res, fmt,
                           "≤ 1.5×", lambda r: r <= 1.5,
                           f"bare `int main(){{}}` (libc only): {fmt(median(s['bare']))}",
                           spread(s["now"], s["ref"]))

    def row_compile(self):
        gen = self.scratch / "generated"
        gen.mkdir(exist_ok=True)
        sizes = (1000, 200)
        sources = {}
        for n in sizes:
            sources[("registered", n)] = write_source(gen / f"registered_{n}.cpp",
                                                      registered_source(n))
            sources[("table", n)] = write_source(gen / f"table_{n}.cpp", table_source(n))
            sources[("gtest", n)] = write_source(gen / f"gtest_{n}.cpp", gtest_source(n))

        def compile_command(config, kind, n, includes_key):
            includes = [f"-I{d}" for d in config[includes_key].split(";") if d]
            obj = self.scratch / f"generated/{kind}_{n}_{config['label']}.o"
            return Command([config["compiler"], "-O2", "-std=c++20", *includes, "-c",
                            sources[(kind, n)], "-o", obj], timeout=self.args.compile_timeout)

        variants = {}
        for n in sizes:
            variants[f"gtest {n}"] = compile_command(self.refs, "gtest", n, "gtest_includes")
            for label, config in self.builds:
                for kind in ("registered", "table"):
                    variants[f"{label} {kind} {n}"] = compile_command(config, kind, n,
                                                                      "runner_includes")
        # The headers are in the page cache since the build; one compile each is costly enough.
        s = interleave("7: compile time", variants, self.args.compile_rounds, self.rng,
                       warm_up=False)
        # The compiler's CPU time: the compile is one thread, and its CPU time does not count
        # the moments when the host gave the processor to someone else.
        cpu = {name: median(xs, "cpu") for name, xs in s.items()}
        cut = {name for name, xs in s.items() if any(x.cut for x in xs)}
        at_least = lambda names: "> " if cut & set(names) else ""

        def compile_time(name):
            return f"{at_least([name])}{secs(cpu[name])}" + (" (stopped)" if name in cut else "")

        for kind, title in (("registered", "1,000 `TR_TEST`s"),
                            ("table", "a hand table of 1,000 `make_test` records")):
            texts = {label: (compile_time(f"{label} {kind} 1000"),
                             at_least([f"{label} {kind} 1000"]) +
                             times(cpu[f"{label} {kind} 1000"] / cpu["gtest 1000"]))
                     for label, _ in self.builds}
            ratio = cpu[f"now {kind} 1000"] / cpu["gtest 1000"]
            self.table.add(f"7{'ab'[kind == 'table']}. compile (-O2 -c) {title}",
                           f"GoogleTest, 1,000 `TEST`s: {compile_time('gtest 1000')}",
                           texts["now"][0], texts["now"][1], "≤ 0.5×",
                           ratio <= 0.5 and f"now {kind} 1000" not in cut,
                           before=texts["before"][0] if "before" in texts else None,
                           before_ratio=texts["before"][1] if "before" in texts else None,
                           notes=f"200 of each: runner {compile_time(f'now {kind} 200')}, "
                                 f"GoogleTest {compile_time('gtest 200')}")

        def growth(prefix):
            big, small = f"{prefix} 1000", f"{prefix} 200"
            if small in cut:
                return "—", False
            value = cpu[big] / cpu[small]
            return f"{at_least([big])}{value:.2f}", value <= 5.0 and big not in cut

        for kind, title in (("registered", "`TR_TEST`s"), ("table", "hand table")):
            now, ok = growth(f"now {kind}")
            before = growth(f"before {kind}")[0] if len(self.builds) > 1 else None
            self.table.add(f"7{'cd'[kind == 'table']}. compile growth, {title}: "
                           f"time(1,000) / time(200)", f"GoogleTest: {growth('gtest')[0]}", now,
                           "—", "≤ 5 (linear)", ok, before=before,
                           notes="5 is linear with no fixed cost; the headers' cost makes it less")


# Generated sources for the compile-time row ---------------------------------------------------


def write_source(path, text):
    path.write_text(text)
    return path


def registered_source(n):
    lines = ['#include "runner/testing.h"', ""]
    lines += [f"TR_TEST(suite, t{i:04d}) {{}}" for i in range(n)]
    lines += ["", "int main() { return runner::test_main(); }", ""]
    return "\n".join(lines)


def table_source(n):
    # Names with a fixed width keep the table in ascending byte order, as a table must be.
    lines = ['#include "runner/run_test_table.h"', ""]
    for i in range(n):
        lines.append(f"runner::TestResult fn{i}() {{ return runner::TestResult::success(); }}")
    for i in range(n):
        lines.append(f'const runner::TestRecord r{i} = runner::make_test("suite::t{i:04d}", '
                     f'"perf/hand.cpp", {i + 1}, 8, &fn{i});')
    lines.append("const runner::TestRecord* const table[] = {")
    lines += [f"    &r{i}," for i in range(n)]
    lines += ["};", "", "int main() { return runner::test_main(table); }", ""]
    return "\n".join(lines)


def gtest_source(n):
    lines = ["#include <gtest/gtest.h>", ""]
    lines += [f"TEST(suite, t{i:04d}) {{}}" for i in range(n)]
    lines += ["", "int main(int argc, char** argv) {", "  testing::InitGoogleTest(&argc, argv);",
              "  return RUN_ALL_TESTS();", "}", ""]
    return "\n".join(lines)


# Entry ----------------------------------------------------------------------------------------


def load_config(build_dir, label):
    config = json.loads((Path(build_dir) / "perf_config.json").read_text())
    config["label"] = label
    return config


def machine_text(compiler):
    version = subprocess.run([compiler, "--version"], capture_output=True, text=True)
    first = version.stdout.splitlines()[0] if version.stdout else compiler
    return (f"{platform.node()}, {len(os.sched_getaffinity(0))} processors, "
            f"Linux {platform.release()}, {first}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--baseline", metavar="BUILD_DIR",
                        help="a build of the same workloads against another checkout")
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--startup-rounds", type=int, default=200)
    parser.add_argument("--compile-rounds", type=int, default=3)
    parser.add_argument("--compile-timeout", type=float, default=90,
                        help="seconds after which a compile is stopped and shown as at least that")
    parser.add_argument("--quick", action="store_true", help="fewer rounds everywhere")
    parser.add_argument("--skip-compile", action="store_true")
    parser.add_argument("--rows", default="1,2,3,4,5,6,7,8",
                        help="comma-separated rows to measure (default: all)")
    args = parser.parse_args()
    if args.quick:
        args.rounds = min(args.rounds, 5)
        args.startup_rounds = min(args.startup_rounds, 50)
        args.compile_rounds = min(args.compile_rounds, 1)

    global RUN_CHILD
    builds = [("now", load_config(args.build_dir, "now"))]
    RUN_CHILD = builds[0][1]["run_child"]
    if args.baseline:
        builds.append(("before", load_config(args.baseline, "before")))
    harness = Harness(builds, args)
    rows = {"1": harness.row_trivial, "2": harness.row_serial, "3": harness.row_burn,
            "4": harness.row_memory, "5": harness.row_capture, "6": harness.row_startup,
            "7": harness.row_compile, "8": harness.row_suites}
    wanted = [r.strip() for r in args.rows.split(",") if r.strip()]
    if args.skip_compile:
        wanted = [r for r in wanted if r != "7"]
    for r in wanted:
        if r not in rows:
            sys.exit(f"error: no row {r!r} (rows are 1 to 8)")
    started = time.perf_counter()
    load_start = os.getloadavg()[0]
    for r in wanted:
        rows[r]()
    load_end = os.getloadavg()[0]
    log(f"measured in {time.perf_counter() - started:.0f} s")

    when = datetime.datetime.now().strftime("%Y-%m-%d %H:%M")
    print(f"Measured {when} on {machine_text(builds[0][1]['compiler'])}; medians of "
          f"{args.rounds} interleaved rounds ({args.startup_rounds} for start-up, "
          f"{args.compile_rounds} for compile times). Runner: {builds[0][1]['runner_dir']}"
          + (f"; before: {builds[1][1]['runner_dir']}" if len(builds) > 1 else "")
          + f". Load average {load_start:.1f} at the start, {load_end:.1f} at the end; "
          "[brackets]: interquartile range of the round-by-round ratios.")
    print()
    print(harness.table.render())


if __name__ == "__main__":
    main()
