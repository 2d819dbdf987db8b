// How a run ends when a test hands the process over to another program, moves it into the
// background, forks children that go their own way or takes all memory; and that a failed run
// ends as a passing one does, exit handlers and static destructors included.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/spawn.h"

namespace {

using testsupport::SpawnOptions;
using testsupport::SpawnResult;

SpawnResult run(const std::string& program, std::vector<std::string> args,
                std::map<std::string, std::string> env = {}) {
  SpawnOptions options;
  options.args = std::move(args);
  options.env = testsupport::clean_env();
  for (auto& [name, value] : env)
    options.env[name] = value;
  options.timeout_seconds = 30;
  return testsupport::spawn(program, options);
}

SpawnResult run_fixture(std::vector<std::string> args,
                        std::map<std::string, std::string> env = {}) {
  return run(PROCESS_ENDS_FIXTURE_PATH, std::move(args), std::move(env));
}

std::string summary(const std::string& verdict, int passed, int failed, int filtered_out) {
  return "test result: " + verdict + ". " + std::to_string(passed) + " passed; " +
         std::to_string(failed) + " failed; 0 ignored; 0 measured; " +
         std::to_string(filtered_out) + " filtered out; finished in X.XXs\n\n";
}

constexpr int fixture_tests = 19;

// After a failed test, the exec family and daemon end the run as exit does: the test is named
// with its output, and the status says the run failed.
TEST(ProcessEnds, ExecAndDaemonEndTheRunAsExitDoes) {
  for (const char* call : {"execl", "execle", "execlp", "execv", "execve", "execveat", "execvp",
                           "execvpe", "fexecve", "daemon"}) {
    const std::string test = std::string("exec::calls_") + call;
    SpawnResult r = run_fixture({"--test-threads", "1", "--exact", "exec::a_fails", test});
    EXPECT_EQ(r.signal, 0) << call;
    EXPECT_EQ(r.exit_code, 101) << call;
    EXPECT_EQ(r.out, "\nrunning 2 tests\ntest exec::a_fails ... FAILED\ntest " + test + " ... ")
        << call;
    EXPECT_EQ(r.err, "error: test " + test + " called " + call +
                         " while the run was in progress\n---- " + test +
                         " stdout ----\nabout to leave\n")
        << call;
  }
}

// A child that a test forks is a process of its own: it may exec, it dies of its signals without
// the runner's report, it never writes what its parent captured, and when it returns from the
// test it leaves with 0 (passed) or 101 (failed), whatever locks other threads held at the fork.
// Each test checks how its child ended; its output comes only from the parent.
TEST(ProcessEnds, AForkedChildGoesItsOwnWay) {
  struct Case {
    const char* test;
    std::string err;  // what the child itself reports
  };
  const Case cases[] = {
      {"fork::child_aborts", ""},
      {"fork::child_execs", ""},
      {"fork::vfork_child_execs", ""},
      {"fork::children_return_while_a_helper_prints", ""},
      {"fork::child_fails",
       "thread 'fork::child_fails' panicked at "
       "tests/fixtures/process_ends_fixture.cpp:"},
      {"fork::child_terminates",
       "thread 'fork::child_terminates' panicked at "
       "runner/process/fatal_signals.cpp:"},
  };
  for (const Case& c : cases) {
    SpawnResult r = run_fixture({"--exact", c.test});
    EXPECT_EQ(r.signal, 0) << c.test;
    EXPECT_EQ(r.exit_code, 0) << c.test << r.out;
    EXPECT_EQ(testsupport::normalize_times(r.out), "\nrunning 1 test\ntest " + std::string(c.test) +
                                                       " ... ok\n\n" +
                                                       summary("ok", 1, 0, fixture_tests - 1))
        << c.test;
    if (c.err.empty()) {
      EXPECT_EQ(r.err, "") << c.test;
    } else {
      EXPECT_TRUE(r.err.starts_with(c.err)) << c.test << "\n" << r.err;
    }
    EXPECT_EQ(r.err.find("error: "), std::string::npos) << c.test << "\n" << r.err;
    EXPECT_EQ(r.err.find("the parent's output"), std::string::npos) << c.test << "\n" << r.err;
  }
}

// A failed run, like a passing one, runs the exit handlers and static destructors, whether it
// failed by a test or by its command line; a test whose thread cannot be joined may still be
// running, and then the process ends without them.
TEST(ProcessEnds, AFailedRunEndsAsAPassingOneDoes) {
  const std::string handlers = "exit handlers ran\nstatic destructors ran\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {{"--exact", "ending::passes"}, 0, handlers},
      {{"--exact", "exec::a_fails"}, 101, handlers},
      {{"--exact", "exec::a_fails", "-q"}, 101, handlers},
      {{"--no-such-option"}, 101, "error: Unrecognized option: 'no-such-option'\n" + handlers},
      {{"--exact", "ending::detaches_itself_and_fails"}, 101, ""},
  };
  for (const Case& c : cases) {
    SpawnResult r = run_fixture(c.args, {{"EXIT_MARKER", "1"}});
    EXPECT_EQ(r.signal, 0) << c.args.back();
    EXPECT_EQ(r.exit_code, c.status) << c.args.back();
    EXPECT_EQ(r.err, c.err) << c.args.back();
  }
}

// A test that takes all memory and keeps it still gets its result through, and the run does not
// wait for ever. Serially, where the driver's own steps are known. What follows depends on where
// the allocator finds the little memory each next step needs: the run ends with its clear error
// once it needs memory that is not there (when it finds none before starting the next test, for
// instance), or the C library ends it when it cannot give the next test's thread its start.
TEST(ProcessEnds, ATestThatTakesAllMemoryStillGetsItsResult) {
#if SANITIZED_BUILD
  GTEST_SKIP() << "a sanitizer's allocator does not keep to a limit of the address space";
#endif
  auto expect_clear_end = [](const SpawnResult& r, const std::string& label) {
    if (r.signal == SIGABRT) {
      EXPECT_EQ(r.err, "Fatal glibc error: failed to register TLS destructor: out of memory\n")
          << label;
    } else if (r.exit_code != 0) {
      EXPECT_EQ(r.signal, 0) << label;
      EXPECT_EQ(r.exit_code, 101) << label;
      EXPECT_EQ(r.err, "error: the run ran out of memory\n") << label;
    } else {
      EXPECT_EQ(r.err, "") << label;
    }
  };
  SpawnResult alone = run(MEMORY_LIMIT_FIXTURE_PATH,
                          {"--test-threads", "1", "--exact", "memory::b_takes_all_memory"});
  EXPECT_TRUE(alone.out.starts_with("\nrunning 1 test\ntest memory::b_takes_all_memory ... ok\n"))
      << alone.out;
  expect_clear_end(alone, "alone");

  SpawnResult serial = run(MEMORY_LIMIT_FIXTURE_PATH, {"--test-threads", "1"});
  EXPECT_TRUE(
      serial.out.starts_with("\nrunning 3 tests\ntest memory::a_passes ... ok\n"
                             "test memory::b_takes_all_memory ... ok\n"))
      << serial.out;
  expect_clear_end(serial, "serial");
}

}  // namespace
