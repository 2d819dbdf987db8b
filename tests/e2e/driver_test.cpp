// The programs as a user runs them: exact output, exit status, log file and bad input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/golden.h"
#include "tests/support/scratch.h"
#include "tests/support/spawn.h"

namespace {

using testsupport::Descriptor;
using testsupport::normalize_times;
using testsupport::spawn;
using testsupport::SpawnOptions;
using testsupport::SpawnResult;

using testsupport::run;

// The process id and the current test's name keep parallel runs of this program, and tests within
// one run, off each other's files. Called for "log" in LogFileNamesEveryResult by process 4711, it
// ends in "log.4711.LogFileNamesEveryResult". It may be called only while a test runs, since
// current_test_info() is null otherwise. Nothing is created here; the caller removes the file.
std::string temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          (name + "." + std::to_string(::getpid()) + "." +
           ::testing::UnitTest::GetInstance()->current_test_info()->name()))
      .string();
}

TEST(Programs, RunWithoutArgumentsPassesEveryTest) {
  struct Case {
    const char* program;
    const char* expected;
  };
  const Case cases[] = {
      {MAYBES2_PATH, "\nrunning 2 tests\n"},
      {TALLIES4_PATH, "\nrunning 4 tests\n"},
  };
  for (const auto& c : cases) {
    SpawnResult r = run(c.program, {});
    EXPECT_EQ(r.exit_code, 0) << c.program;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.starts_with(c.expected)) << r.out;
    // The pattern starts after the number of passed tests, which the header check has already
    // fixed in effect. The two line feeds at the end require the blank line after the summary.
    EXPECT_TRUE(normalize_times(r.out).ends_with(
        " passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; finished in X.XXs\n\n"))
        << r.out;
  }
}

// With one thread the order of results is fixed, so the whole output can be held against a stored
// file once the times are normalized.
TEST(Programs, SerialRunShowsEachLabelThenItsResult) {
  SpawnResult r = run(TALLIES4_PATH, {"--test-threads", "1"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(testsupport::matches_expected("driver/serial_run.txt", normalize_times(r.out)));
}

TEST(Programs, ParallelRunReportsEveryTestOnce) {
  SpawnResult r = run(MAYBES2_PATH, {"--test-threads", "2"});
  // Two threads may finish in either order, so each result line is looked for by itself and the
  // output is not compared as a whole.
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("test tests::layered_option ... ok\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("test tests::simple_option ... ok\n"), std::string::npos) << r.out;
}

TEST(Programs, Listing) {
  SpawnResult r = run(MAYBES2_PATH, {"--list"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(testsupport::matches_expected("driver/listing.txt", r.out));
  // A filter that matches no test still succeeds in listing and leaves just the totals line; in
  // the next check -q drops the totals and leaves just the names.
  EXPECT_EQ(run(TALLIES4_PATH, {"--list", "nothing"}).out, "0 tests, 0 benchmarks\n");
  EXPECT_EQ(run(MAYBES2_PATH, {"--list", "-q"}).out,
            "tests::layered_option: test\ntests::simple_option: test\n");
}

// Nothing selected, or only ignored tests: the run succeeds and says so.
TEST(Programs, RunsWithoutFailuresSucceedWhateverRan) {
  SpawnResult none = run(MAYBES2_PATH, {"nothing"});
  EXPECT_EQ(none.exit_code, 0);
  EXPECT_TRUE(
      testsupport::matches_expected("driver/nothing_selected.txt", normalize_times(none.out)));
  // Without --exact a filter matches part of a name, so this one also selects
  // fixture::ignored_with_message. That gives 2 ignored and 13 filtered out of the fixture's 15
  // tests.
  SpawnResult ignored = run(FIXTURE_TESTS_PATH, {"fixture::ignored"});
  EXPECT_EQ(ignored.exit_code, 0);
  EXPECT_NE(ignored.out.find("test result: ok. 0 passed; 0 failed; 2 ignored; 0 measured; 13 "
                             "filtered out"),
            std::string::npos)
      << ignored.out;
}

TEST(Programs, LogFileInMissingDirectoryFailsListingAndRun) {
  // With no name after it, --exact selects nothing in particular and stands here for an ordinary
  // run. Both modes must end with the same message, which speaks of listing even in a run.
  for (const char* mode : {"--list", "--exact"}) {
    SpawnResult r = run(MAYBES2_PATH, {mode, "--logfile", "/nonexistent-dir/log.txt"});
    EXPECT_EQ(r.exit_code, 101) << mode;
    // The log file is opened before anything is printed, so not even the "running" header may
    // appear.
    EXPECT_EQ(r.out, "") << mode;
    EXPECT_EQ(r.err,
              "error: io error when listing tests: Os { code: 2, kind: NotFound, message: \"No "
              "such file or directory\" }\n")
        << mode;
  }
}

// A FIFO that nobody reads would block the open forever; it is refused like any path that
// cannot be opened.
TEST(Programs, LogFileThatIsAFifoWithoutReaderIsRefused) {
  testsupport::TempDir dir("fifo_log");
  const std::string fifo = (dir.path() / "log").string();
  // Stop here if the FIFO cannot be made: the path would then be missing and the programs would
  // report code 2, not the code 6 expected below. The owner may read and write it, so the missing
  // reader is the one thing that can make the open fail.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const char* mode : {"--list", "--exact"}) {
    SpawnOptions options;
    options.args = {mode, "--logfile", fifo};
    options.env = testsupport::clean_env();
    // Should the open block after all, the limit turns a hang into a failed test.
    options.timeout_seconds = 20;
    SpawnResult r = spawn(MAYBES2_PATH, options);
    EXPECT_EQ(r.exit_code, 101) << mode;
    EXPECT_EQ(r.out, "") << mode;
    EXPECT_EQ(r.err,
              "error: io error when listing tests: Os { code: 6, kind: Uncategorized, message: "
              "\"No such device or address\" }\n")
        << mode;
  }
}

// Standard output inherited in non-blocking mode fills up while the reader is slow; the run
// waits for room instead of failing with a half-written line.
TEST(Programs, NonBlockingOutputWithASlowReaderGetsEveryLine) {
  SpawnOptions options;
  options.args = {"--test-threads", "1"};
  options.env = testsupport::clean_env();
  options.env["MANY_TESTS"] = "3000";
  // The slow reader needs a pipe that returns EAGAIN when full; on a blocking pipe the kernel
  // would do the waiting and the runner's own handling would not be reached.
  options.stdout_mode = testsupport::Descriptor::NonBlockingPipe;
  options.slow_reader_ms = 300;
  options.timeout_seconds = 60;
  SpawnResult r = spawn(MANY_TESTS_PATH, options);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::size_t lines = 0;
  // The comparison yields 0 or 1, so this counts line feeds.
  for (char c : r.out)
    lines += c == '\n';
  // One line per test plus five: the blank line and the "running" line at the top, then a blank
  // line, the summary and a closing blank line. A lost or split line changes the sum.
  EXPECT_EQ(lines, 3000u + 5u);
  EXPECT_NE(r.out.find("\ntest result: ok. 3000 passed; 0 failed;"), std::string::npos);
}

TEST(Programs, LogFileHoldsOneLinePerTest) {
  std::string path = temp_path("log");
  // Listing writes "test" before each name, where a run writes the result.
  SpawnResult listed = run(MAYBES2_PATH, {"--list", "--logfile", path});
  EXPECT_EQ(listed.exit_code, 0);
  EXPECT_EQ(testsupport::read_file(path),
            "test tests::layered_option\ntest tests::simple_option\n");

  // The same path is used again on purpose: the exact comparison below holds only if opening the
  // log discards the listing left in it. The two filters are joined by "or", so the tests for 0
  // and for 4 both run.
  SpawnResult ran = run(TALLIES4_PATH, {"--test-threads", "1", "--logfile", path, "_0", "_4"});
  EXPECT_EQ(ran.exit_code, 0);
  EXPECT_EQ(testsupport::read_file(path), "ok tests::factorial_of_0\nok tests::factorial_of_4\n");

  // Times need --report-time together with -Zunstable-options and the environment variable. They
  // must then appear both in the log and on standard output, and both texts are normalized before
  // the comparison.
  SpawnResult timed =
      run(TALLIES4_PATH,
          {"--test-threads", "1", "--logfile", path, "-Zunstable-options", "--report-time", "_1"},
          {{"UNSTABLE_BOOTSTRAP", ""}});
  EXPECT_EQ(timed.exit_code, 0) << timed.err;
  EXPECT_EQ(normalize_times(testsupport::read_file(path)), "ok tests::factorial_of_1 <X.XXXs>\n");
  EXPECT_NE(normalize_times(timed.out).find("test tests::factorial_of_1 ... ok <X.XXXs>\n"),
            std::string::npos);
  // The checks above are EXPECT and not ASSERT, so a mismatch still reaches this removal.
  std::filesystem::remove(path);
}

TEST(Programs, OutputErrorsEndTheRunWithTheirDiagnostic) {
  struct Case {
    Descriptor out;
    const char* expected;
  };
  const Case cases[] = {
      {Descriptor::BrokenPipe,
       "error: io error when listing tests: Os { code: 32, kind: BrokenPipe, message: \"Broken "
       "pipe\" }\n"},
      {Descriptor::DevFull,
       "error: io error when listing tests: Os { code: 28, kind: StorageFull, message: \"No "
       "space left on device\" }\n"},
  };
  for (const auto& c : cases) {
    // A listing and a run meet the write error at different points, yet must report it in the same
    // words. Standard error stays an ordinary pipe, so the diagnostic can be read.
    for (const char* mode : {"--list", "--test-threads=1"}) {
      SpawnOptions options;
      options.args = {mode};
      options.env = testsupport::clean_env();
      options.stdout_mode = c.out;
      SpawnResult r = spawn(MAYBES2_PATH, options);
      EXPECT_EQ(r.exit_code, 101) << mode;
      EXPECT_EQ(r.err, c.expected) << mode;
    }
  }
}

// A descriptor closed from the start is not an output error: unlike the broken pipe above, the run
// goes on and its status depends on the tests alone.
TEST(Programs, ClosedStandardOutputStillRuns) {
  SpawnOptions options;
  options.env = testsupport::clean_env();
  options.stdout_mode = Descriptor::Closed;
  SpawnResult r = spawn(TALLIES4_PATH, options);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
}

// The failing test that printed, then the passing one, in a serial run.
TEST(Fixture, FailureSectionShowsCapturedOutput) {
  SpawnResult r = run(FIXTURE_TESTS_PATH, {"--test-threads", "1", "--exact",
                                           "fixture::prints_and_fails", "fixture::passes"});
  // One failing test is enough for status 101, although the other one passes.
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(testsupport::matches_expected("driver/failure_section.txt", normalize_times(r.out)));
}

TEST(Fixture, EveryKindOfResult) {
  SpawnResult r = run(FIXTURE_TESTS_PATH, {"--test-threads", "1"});
  EXPECT_EQ(r.exit_code, 101);
  std::string out = normalize_times(r.out);
  // Each entry is searched for separately, so their order here does not matter; an entry of
  // several lines also requires those lines to follow one another directly. The twelve result
  // lines do not name every test: the totals at the end, 6 + 7 + 2 = 15, cover the remaining
  // three.
  const char* lines[] = {
      "test fixture::bench_sum ... ok\n",
      "test fixture::error_returned ... FAILED\n",
      "test fixture::expected_failure - should panic ... ok\n",
      "test fixture::expected_failure_wrong_text - should panic ... FAILED\n",
      "test fixture::fails ... FAILED\n",
      "test fixture::ignored ... ignored\n",
      "test fixture::ignored_with_message ... ignored, not today\n",
      "test fixture::passes ... ok\n",
      "test fixture::reports_stack_size ... ok\n",
      "test fixture::thread_prints ... FAILED\n",
      "test fixture::throws_int ... FAILED\n",
      "test fixture::throws_runtime_error ... FAILED\n",
      // A returned error is reported like a raised failure, without a report of its own.
      "---- fixture::expected_failure_wrong_text stdout ----\n"
      "thread 'fixture::expected_failure_wrong_text' panicked at",
      "note: panic did not contain expected string\n"
      "      panic message: `\"haystack\"`,\n"
      " expected substring: `\"needle\"`\n",
      "---- fixture::thread_prints stdout ----\nfrom a helper thread\nthread "
      "'fixture::thread_prints' panicked at",
      "thread 'fixture::throws_runtime_error' panicked at tests/fixtures/fixture_tests.cpp:1:1:\n"
      "runtime trouble\n",
      "thread 'fixture::throws_int' panicked at tests/fixtures/fixture_tests.cpp:1:1:\n"
      "exception of type int\n",
      "test result: FAILED. 6 passed; 7 failed; 2 ignored; 0 measured; 0 filtered out; "
      "finished in X.XXs\n\n",
  };
  for (const char* line : lines)
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  // Output of a passing test is captured and dropped unless --show-output or --nocapture asks for
  // it.
  EXPECT_EQ(out.find("quiet success"), std::string::npos) << "passing output is not shown";
}

TEST(Fixture, LogFileNamesEveryResult) {
  std::string path = temp_path("log");
  // One thread fixes the order of the log's lines, which the stored file depends on. --exact keeps
  // each name from selecting other tests that contain it.
  SpawnResult r = run(FIXTURE_TESTS_PATH,
                      {"--test-threads", "1", "--logfile", path, "--exact",
                       "fixture::error_returned", "fixture::expected_failure_wrong_text",
                       "fixture::ignored", "fixture::ignored_with_message", "fixture::passes"});
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_TRUE(testsupport::matches_expected("driver/log_of_every_result.txt",
                                            testsupport::read_file(path)));
  std::filesystem::remove(path);
}

// The log line goes out in its three pieces: result and name, the time when there is one, and
// the line feed. Only a system-call trace shows the pieces.
TEST(Fixture, LogLineIsWrittenInItsPieces) {
  // The shell prints the full path of strace, or nothing when it is not installed, which skips the
  // test.
  auto strace = testsupport::pipe_through("command -v strace", "");
  if (!strace || strace->empty())
    GTEST_SKIP() << "strace is not installed";
  // Drops the line feed after the path, which would otherwise be part of the program name. The
  // check for empty output above makes this call valid.
  strace->pop_back();
  testsupport::TempDir dir("log_pieces");
  const std::string log = (dir.path() / "log").string();
  const std::string trace = (dir.path() / "trace").string();
  struct Case {
    std::vector<std::string> timing;
    std::vector<std::string> writes;
  };
  // strace prints a line feed as a backslash and the letter n, so the expected text holds those
  // two characters and not a real line feed.
  const Case cases[] = {
      {{}, {"ok fixture::passes", "\\n"}},
      {{"-Zunstable-options", "--report-time"}, {"ok fixture::passes", " <X.XXXs>", "\\n"}},
  };
  for (const auto& c : cases) {
    SpawnOptions options;
    // Only the writes into the log file, each in full.
    options.args = {"-qqf", "-s1000", "-etrace=write", "-esignal=none", "-P" + log, "-o" + trace};
    // The first word that is not an option ends strace's own options, so the traced program and
    // its arguments must come after them.
    options.args.insert(options.args.end(),
                        {FIXTURE_TESTS_PATH, "--exact", "fixture::passes", "--logfile", log});
    options.args.insert(options.args.end(), c.timing.begin(), c.timing.end());
    options.env = testsupport::clean_env();
    options.env["UNSTABLE_BOOTSTRAP"] = "";
    // The leak checker cannot run under a tracer.
    options.env["ASAN_OPTIONS"] = "detect_leaks=0";
    SpawnResult r = spawn(*strace, options);
    // Containers often forbid tracing, and that says nothing about the log. Any other failing
    // status goes on to the assertion below.
    if (r.exit_code != 0 && r.err.find("ptrace") != std::string::npos)
      GTEST_SKIP() << "tracing is not permitted here: " << r.err;
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::vector<std::string> writes;
    // The times are normalized inside the trace, so the piece with the time can be compared as
    // fixed text.
    std::istringstream lines(normalize_times(testsupport::read_file(trace)));
    // Captures the text between the quotes: `write(3, "ok fixture::passes", 18) = 18` gives "ok
    // fixture::passes". It is searched for and not matched against the whole line, because strace
    // may put a process id before the call and puts the result after it.
    static const std::regex call("write\\([0-9]+, \"(.*)\", [0-9]+\\)");
    for (std::string line; std::getline(lines, line);) {
      std::smatch match;
      if (std::regex_search(line, match, call))
        writes.push_back(match[1]);
    }
    // Comparing whole vectors fixes the number and order of the writes, so pieces that are merged
    // or split further fail too.
    EXPECT_EQ(writes, c.writes) << testsupport::read_file(trace);
  }
}

TEST(Fixture, MinStackSetsTheStackOfTestThreads) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* stack;
  };
  // 2097152 bytes, 2 MiB, is the default, and 4194304 is 4 MiB. A decimal number with an optional
  // plus sign is taken; a unit or a minus sign makes the value count as absent, so the default
  // applies without an error.
  const Case cases[] = {
      {{}, "stack of 2097152 bytes\n"},
      {{{"MIN_STACK", "4194304"}}, "stack of 4194304 bytes\n"},
      {{{"MIN_STACK", "+4194304"}}, "stack of 4194304 bytes\n"},
      {{{"MIN_STACK", "4 MiB"}}, "stack of 2097152 bytes\n"},
      {{{"MIN_STACK", "-4194304"}}, "stack of 2097152 bytes\n"},
  };
  for (const auto& c : cases) {
    // The test passes, so its line would be dropped without --nocapture.
    SpawnResult r =
        run(FIXTURE_TESTS_PATH, {"--nocapture", "--exact", "fixture::reports_stack_size"}, c.env);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find(c.stack), std::string::npos) << c.stack << r.out;
  }
}

TEST(Fixture, ShowOutputAddsTheSuccessesSection) {
  SpawnResult r =
      run(FIXTURE_TESTS_PATH, {"--show-output", "--exact", "fixture::prints_and_passes"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(
      testsupport::matches_expected("driver/successes_section.txt", normalize_times(r.out)));
}

TEST(Fixture, NocaptureLetsTestsPrintDirectly) {
  // Capturing can be switched off by the option or by the variable. Each round uses one of them:
  // the option is added just when the environment is empty.
  for (auto env : {std::map<std::string, std::string>{},
                   std::map<std::string, std::string>{{"TEST_NOCAPTURE", ""}}}) {
    std::vector<std::string> args = {"--test-threads", "1", "--exact", "fixture::prints_and_fails"};
    if (env.empty())
      args.push_back("--nocapture");
    SpawnResult r = run(FIXTURE_TESTS_PATH, args, env);
    EXPECT_EQ(r.exit_code, 101);
    // In a serial run the label is written first, without a line feed. The test's own line
    // therefore lands right behind it, and the result follows on a line of its own.
    EXPECT_NE(r.out.find("test fixture::prints_and_fails ... printed line\nFAILED\n"),
              std::string::npos)
        << r.out;
    // The report goes straight to standard error, and as nothing was captured the failures section
    // has no part for this test.
    EXPECT_NE(r.err.find("thread 'fixture::prints_and_fails' panicked at"), std::string::npos);
    EXPECT_EQ(r.out.find("---- fixture::prints_and_fails stdout ----"), std::string::npos);
  }
}

TEST(Fixture, RefusedThreadsRunTestsOnTheDriverThread) {
  // No thread can be given a stack of 10^15 bytes, so every start is refused, and the tests must
  // run on the main thread instead of being lost. The report then names 'main' and not the test.
  SpawnResult r =
      run(FIXTURE_TESTS_PATH, {"--test-threads", "4", "fixture::fails", "fixture::passes"},
          {{"MIN_STACK", "1000000000000000"}});
  EXPECT_EQ(r.exit_code, 101) << r.err;
  EXPECT_NE(r.out.find("thread 'main' panicked at"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 passed; 1 failed;"), std::string::npos) << r.out;
}

TEST(Fixture, FailuresOnTheMainThreadEndWithStatus101) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    const char* message;
  };
  // These failures arise before any test starts: a bad setting, an argument that is not UTF-8 (the
  // byte 0xff occurs nowhere in UTF-8), and test tables that break a rule. BAD_TABLE picks the
  // broken rule; without it the table holds a wrong function kind.
  const Case cases[] = {
      {MAYBES2_PATH,
       {},
       {{"TEST_THREADS", "0"}},
       "TEST_THREADS is `0`, should be a positive integer."},
      {MAYBES2_PATH, {"\xff"}, {}, "argument is not valid Unicode"},
      {BAD_TABLE_PATH, {}, {}, "has a function kind that a table cannot hold"},
      {BAD_TABLE_PATH,
       {},
       {{"BAD_TABLE", "unsorted"}},
       "the test table is not in ascending order of names: bad::b stands before bad::a\n"},
      {BAD_TABLE_PATH,
       {},
       {{"BAD_TABLE", "duplicate"}},
       "two tests are named bad::a: at tests/fixtures/bad_table.cpp:11:21 and at "
       "tests/fixtures/bad_table.cpp:30:7\n"},
      {BAD_TABLE_PATH,
       {},
       {{"BAD_TABLE", "no_function"}},
       "the test table entry bad::no_function has no function to call\n"},
      {BAD_TABLE_PATH,
       {},
       {{"BAD_TABLE", "empty_name"}},
       "the test table entry at tests/fixtures/bad_table.cpp:31:5 has an empty name\n"},
  };
  for (const auto& c : cases) {
    SpawnResult r = run(c.program, c.args, c.env);
    EXPECT_EQ(r.exit_code, 101) << c.message;
    // The checks come before the header, so standard output must stay empty.
    EXPECT_EQ(r.out, "") << c.message;
    EXPECT_TRUE(r.err.starts_with("thread 'main' panicked at ")) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The runner's own place, never an absolute path.
    EXPECT_EQ(r.err.find("panicked at /"), std::string::npos) << r.err;
  }
  // A listing starts no threads, so the bad value does no harm there. In the next check
  // --test-threads takes precedence and the variable's text is not judged.
  EXPECT_EQ(run(MAYBES2_PATH, {"--list"}, {{"TEST_THREADS", "0"}}).exit_code, 0);
  EXPECT_EQ(run(MAYBES2_PATH, {"--test-threads", "2"}, {{"TEST_THREADS", "abc"}}).exit_code, 0);
}

TEST(Fixture, BenchmarkModeIgnoresTestsWithoutTest) {
  // --bench without --test selects benchmarks alone; a plain test is then reported as ignored and
  // the run succeeds.
  SpawnResult r = run(FIXTURE_TESTS_PATH, {"--bench", "--exact", "fixture::passes"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("test fixture::passes ... ignored\n"), std::string::npos) << r.out;
}

}  // namespace

namespace {

TEST(Fixture, ATestThatEndsItsThreadStillGetsOneResult) {
  // Both the serial and the parallel way of waiting for a test must notice that its thread has
  // gone.
  for (const char* threads : {"1", "2"}) {
    SpawnResult r = run(THREAD_EXIT_PATH, {"--test-threads", threads});
    EXPECT_EQ(r.exit_code, 101) << r.err;
    std::string out = normalize_times(r.out);
    EXPECT_NE(out.find("test thread_exit::exits_its_thread ... FAILED\n"), std::string::npos)
        << out;
    // What the test printed before leaving is kept, and the note stands where a failure report
    // would.
    EXPECT_NE(out.find("---- thread_exit::exits_its_thread stdout ----\nabout to leave\nnote: "
                       "the test ended its thread before it returned\n"),
              std::string::npos)
        << out;
    // One result for each of the two tests: the lost thread neither hangs the run nor drops out of
    // the count.
    EXPECT_NE(out.find("1 passed; 1 failed;"), std::string::npos) << out;
  }
}

}  // namespace
