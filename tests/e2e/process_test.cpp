// How a run ends when a test ends the process (an exit call, a fatal signal, a failure nobody
// can catch) or its own thread, and what a test leaves behind in the process for the next one.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/spawn.h"

namespace {

using testsupport::spawn;
using testsupport::SpawnOptions;
using testsupport::SpawnResult;

SpawnResult run(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
  SpawnOptions options;
  options.args = std::move(args);
  options.env = testsupport::clean_env();
  for (auto& [name, value] : env)
    options.env[name] = value;
  options.timeout_seconds = 20;
  return spawn(PROCESS_FIXTURE_PATH, options);
}

// Positions of failures raised by the fixture and by the runner, which move with their sources.
std::string without_positions(const std::string& text) {
  static const std::regex position(R"(panicked at ([^\n]+):\d+:\d+:)");
  return std::regex_replace(text, position, "panicked at $1:L:C:");
}

std::string section(const std::string& test, const std::string& output) {
  return "---- " + test + " stdout ----\n" + output;
}

TEST(LeavingTheProcess, ATestThatExitsFailsTheRunAndIsNamed) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    int status;
    std::string out;  // empty: not checked
    std::string err;
  };
  auto after_failure = [](const std::string& test) {
    return std::vector<std::string>{"--test-threads", "1", "--exact", "exiting::a_fails", test};
  };
  auto out_after_failure = [](const std::string& test) {
    return "\nrunning 2 tests\ntest exiting::a_fails ... FAILED\ntest " + test + " ... ";
  };
  auto called = [](const std::string& test, const std::string& call) {
    return "error: test " + test + " called " + call + " while the run was in progress\n" +
           section(test, "about to leave\n");
  };
  const Case cases[] = {
      {after_failure("exiting::calls_exit"),
       {},
       101,
       out_after_failure("exiting::calls_exit"),
       called("exiting::calls_exit", "exit(0)")},
      {after_failure("exiting::calls_quick_exit"),
       {},
       101,
       out_after_failure("exiting::calls_quick_exit"),
       called("exiting::calls_quick_exit", "quick_exit")},
      {after_failure("exiting::calls__exit"),
       {},
       101,
       out_after_failure("exiting::calls__exit"),
       called("exiting::calls__exit", "_exit(0)")},
      {after_failure("exiting::calls_Exit"),
       {},
       101,
       out_after_failure("exiting::calls_Exit"),
       called("exiting::calls_Exit", "_Exit(0)")},
      {{"--exact", "exiting::helper_thread_calls_exit"},
       {},
       101,
       "\nrunning 1 test\n",
       "error: exit(3) was called while the run was in progress, tests in flight: "
       "exiting::helper_thread_calls_exit\n" +
           section("exiting::helper_thread_calls_exit", "about to leave\n")},
      // The JSON stream is cut off, but the status says what happened.
      {{"-Zunstable-options", "--format", "json", "--exact", "exiting::calls_exit"},
       {{"UNSTABLE_BOOTSTRAP", ""}},
       101,
       "",
       called("exiting::calls_exit", "exit(0)")},
      // Without a test that leaves, the process ends as it always did.
      {{"--exact", "exiting::passes"},
       {},
       0,
       "\nrunning 1 test\ntest exiting::passes ... ok\n\ntest result: ok. 1 passed; 0 failed; 0 "
       "ignored; 0 measured; 21 filtered out; finished in X.XXs\n\n",
       ""},
      {{"--list", "exiting::passes"}, {}, 0, "exiting::passes: test\n\n1 test, 0 benchmarks\n", ""},
  };
  for (const auto& c : cases) {
    SpawnResult r = run(c.args, c.env);
    const std::string label = c.args.back();
    EXPECT_EQ(r.signal, 0) << label;
    EXPECT_EQ(r.exit_code, c.status) << label;
    if (!c.out.empty()) {
      EXPECT_EQ(testsupport::normalize_times(r.out), c.out) << label;
    }
    EXPECT_EQ(r.err, c.err) << label;
  }
}

// Serially, a test's label is out when it dies; its output comes with the last words.
TEST(FatalSignals, EachNamesTheTestAndShowsItsOutput) {
  struct Case {
    const char* test;
    int signal;
    bool sanitizer_owns_it;
    std::string err;
    std::string err_end = {};  // when set, err is how standard error starts
  };
  auto got = [](const std::string& test, const std::string& signal, const std::string& output) {
    return "error: test " + test + " got signal " + signal + " while tests were running: " + test +
           "\n" + section(test, output);
  };
  auto sent = [](const std::string& test, const std::string& signal) {
    return "error: the process got signal " + signal + " while tests were running: " + test + "\n" +
           section(test, "about to send\n");
  };
  const std::string note =
      "note: run with `TEST_BACKTRACE=1` environment variable to display a backtrace\n";
  const Case cases[] = {
      {"signals::aborts", SIGABRT, false,
       got("signals::aborts", "6 (SIGABRT)", "about to abort\n")},
      {"signals::executes_illegal_instruction", SIGILL, false,
       got("signals::executes_illegal_instruction", "4 (SIGILL)", "about to trap\n")},
      {"signals::reads_null", SIGSEGV, true,
       got("signals::reads_null", "11 (SIGSEGV)", "about to read\n")},
      {"signals::divides_by_zero", SIGFPE, true,
       got("signals::divides_by_zero", "8 (SIGFPE)", "about to divide\n")},
      // Raised by the test itself rather than caused by a fault, and sent from outside.
      {"signals::raises_sigsegv", SIGSEGV, true,
       got("signals::raises_sigsegv", "11 (SIGSEGV)", "about to raise\n")},
      {"signals::kills_itself_with_sigbus", SIGBUS, true,
       sent("signals::kills_itself_with_sigbus", "7 (SIGBUS)")},
      {"signals::queues_sigsegv", SIGSEGV, true, sent("signals::queues_sigsegv", "11 (SIGSEGV)")},
      // The failure ends an unnamed thread that cannot pass it on; the abort names the test.
      {"signals::fails_in_plain_thread", SIGABRT, false,
       "thread '<unnamed>' panicked at tests/fixtures/process_fixture.cpp:L:C:\n"
       "assertion `left == right` failed\n  left: 1\n right: 2\n" +
           note +
           "thread '<unnamed>' panicked at runner/process/fatal_signals.cpp:L:C:\n"
           "panic in a function that cannot unwind\nstack backtrace:\n",
       "thread caused non-unwinding panic. aborting.\n"
       "error: the process got signal 6 (SIGABRT) while tests were running: "
       "signals::fails_in_plain_thread\n" +
           section("signals::fails_in_plain_thread", "starting a thread\n")},
  };
  for (const auto& c : cases) {
#if SANITIZED_BUILD
    if (c.sanitizer_owns_it)
      continue;
#endif
    SpawnResult r = run({"--test-threads", "1", "--exact", c.test});
    EXPECT_EQ(r.signal, c.signal) << c.test;
    EXPECT_EQ(r.out, "\nrunning 1 test\ntest " + std::string(c.test) + " ... ") << c.test;
    const std::string err = without_positions(r.err);
    if (c.err_end.empty()) {
      EXPECT_EQ(err, c.err) << c.test;
    } else {
      EXPECT_TRUE(err.starts_with(c.err)) << c.test << "\n" << err;
      EXPECT_TRUE(err.ends_with(c.err_end)) << c.test << "\n" << err;
    }
  }
}

TEST(FatalSignals, EveryTestInFlightIsNamed) {
  SpawnResult r = run({"--test-threads", "2", "parallel::"});
  EXPECT_EQ(r.signal, SIGABRT);
  EXPECT_EQ(r.out, "\nrunning 2 tests\n");
  EXPECT_EQ(r.err,
            "error: test parallel::b_aborts got signal 6 (SIGABRT) while tests were running: "
            "parallel::a_waits, parallel::b_aborts\n" +
                section("parallel::a_waits", "a is waiting\n") +
                section("parallel::b_aborts", "b about to abort\n"));
}

// When no thread can be had, tests run on the driver's thread, and one that ends its thread
// there gets the result it gets on a thread of its own.
TEST(ThreadEnd, OnTheDriversThreadAsOnATestThread) {
  const std::string expected =
      "\nrunning 2 tests\n"
      "test thread_end::exits_with_cleanup ... FAILED\n"
      "test thread_end::passes ... ok\n\n"
      "failures:\n\n" +
      section("thread_end::exits_with_cleanup",
              "about to leave\ncleaned up\nnote: the test ended its thread before it returned\n") +
      "\nfailures:\n    thread_end::exits_with_cleanup\n\n"
      "test result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 20 filtered out; "
      "finished in X.XXs\n\n";
  // A stack of 1 PB is refused as memory the system does not have.
  for (const char* stack : {"", "1000000000000000"}) {
    std::map<std::string, std::string> env;
    if (*stack != '\0')
      env["MIN_STACK"] = stack;
    SpawnResult r = run({"--test-threads", "1", "thread_end::"}, env);
    EXPECT_EQ(r.signal, 0) << stack;
    EXPECT_EQ(r.exit_code, 101) << stack;
    EXPECT_EQ(testsupport::normalize_times(r.out), expected) << stack;
    EXPECT_EQ(r.err, "") << stack;
  }
}

// The runner's own failure report, backtrace included, fits any stack MIN_STACK asks for.
TEST(SmallStack, AFailureReportWithABacktraceFits) {
  for (const char* backtrace : {"1", "full"}) {
    SpawnResult r = run({"--exact", "stack::fails_assertion"},
                        {{"MIN_STACK", "16384"}, {"TEST_BACKTRACE", backtrace}});
    EXPECT_EQ(r.signal, 0) << backtrace << r.err;
    EXPECT_EQ(r.exit_code, 101) << backtrace;
    EXPECT_EQ(r.err, "") << backtrace;
    EXPECT_NE(r.out.find(" right: 0\nstack backtrace:\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nfailures:\n    stack::fails_assertion\n"), std::string::npos) << r.out;
  }
}

// Flags, fill, precision, width, state and exceptions mask of std::cout, std::cerr and
// std::clog start each test as the streams were created.
TEST(StreamState, EachTestStartsFromTheStandardState) {
  SpawnResult r = run({"--test-threads", "1", "--show-output", "streams::"});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(testsupport::normalize_times(r.out),
            "\nrunning 2 tests\n"
            "test streams::a_leaves_state ... ok\n"
            "test streams::b_prints ... ok\n\n"
            "successes:\n\n" +
                section("streams::b_prints", "255 3.14159\nff\n") +
                "\n\nsuccesses:\n    streams::a_leaves_state\n    streams::b_prints\n\n"
                "test result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 20 filtered out; "
                "finished in X.XXs\n\n");
  EXPECT_EQ(r.err, "");
}

}  // namespace
