// A run asked to stop by SIGTERM, SIGINT or SIGHUP: the tests in flight are named with their
// output, the report ends with what finished and those tests as failed, and the process dies of
// the signal; a second signal ends it at once; a child forked by a test ends as usual.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/scratch.h"
#include "tests/support/spawn.h"

namespace {

using testsupport::SpawnResult;

SpawnResult run(std::vector<std::string> args, const std::string& signal = "TERM") {
  return testsupport::run(TERMINATION_FIXTURE_PATH, std::move(args),
                          {{"UNSTABLE_BOOTSTRAP", "1"}, {"STOP_SIGNAL", signal}});
}

std::string section(const std::string& test, const std::string& output) {
  return "---- " + test + " stdout ----\n" + output;
}

std::string stopped(int number, const std::string& name) {
  return "the run got signal " + std::to_string(number) + " (" + name +
         ") while the test was running";
}

TEST(Termination, TheReportEndsWithWhatFinishedInEveryFormat) {
  struct Case {
    std::string signal;
    int number;
    std::string name;
    std::string format;
  };
  const Case cases[] = {
      {"TERM", SIGTERM, "SIGTERM", "pretty"},
      {"INT", SIGINT, "SIGINT", "json"},
      {"HUP", SIGHUP, "SIGHUP", "junit"},
  };
  for (const auto& c : cases) {
    SpawnResult r = run(
        {"--test-threads", "1", "stop::", "-Zunstable-options", "--format", c.format}, c.signal);
    EXPECT_EQ(r.signal, c.number) << c.format;
    EXPECT_EQ(r.err, "error: the process got signal " + std::to_string(c.number) + " (" + c.name +
                         ") while tests were running: stop::b_sends_the_signal\n" +
                         section("stop::b_sends_the_signal", "about to be stopped\n"))
        << c.format;
    const std::string message = stopped(c.number, c.name);
    if (c.format == "pretty") {
      EXPECT_EQ(testsupport::normalize_times(r.out),
                "\nrunning 3 tests\ntest stop::a_passes ... ok\n"
                "test stop::b_sends_the_signal ... FAILED\n\nfailures:\n\n" +
                    section("stop::b_sends_the_signal", "note: " + message + "\n") +
                    "\nfailures:\n    stop::b_sends_the_signal\n\n"
                    "test result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 5 filtered "
                    "out; finished in X.XXs\n\n");
    } else if (c.format == "json") {
      auto events = testsupport::pipe_through(
          "jq -R -j 'fromjson | .type + \" \" + .event + \" \" + (.name // \"\") + \" \" + "
          "(.message // \"\") + \"\\n\"'",
          r.out);
      EXPECT_EQ(events,
                "suite started  \ntest started stop::a_passes \ntest ok stop::a_passes \n"
                "test started stop::b_sends_the_signal \n"
                "test failed stop::b_sends_the_signal " +
                    message + "\nsuite failed  \n")
          << r.out;
    } else {
      EXPECT_TRUE(testsupport::pipe_through("xmllint --noout -", r.out)) << r.out;
      EXPECT_NE(r.out.find("<testcase classname=\"unknown\" name=\"stop::b_sends_the_signal\" "
                           "time=\"0\"><failure message=\"" +
                           message + "\" type=\"assert\"/></testcase>"),
                std::string::npos)
          << r.out;
    }
  }
}

TEST(Termination, EveryTestInFlightIsNamedAndFailed) {
  SpawnResult r = run({"--test-threads", "2", "parallel::"});
  EXPECT_EQ(r.signal, SIGTERM);
  EXPECT_EQ(r.err,
            "error: the process got signal 15 (SIGTERM) while tests were running: "
            "parallel::a_waits, parallel::b_sends_the_signal\n" +
                section("parallel::a_waits", "a is waiting\n") +
                section("parallel::b_sends_the_signal", "b sends the signal\n"));
  EXPECT_NE(r.out.find("test result: FAILED. 0 passed; 2 failed;"), std::string::npos) << r.out;
}

// The first signal has not ended the run when the second comes: that one ends it at once.
TEST(Termination, ASecondSignalEndsTheProcessAtOnce) {
  SpawnResult r = run({"--test-threads", "1", "twice::"});
  EXPECT_EQ(r.signal, SIGTERM);
  EXPECT_EQ(r.out, "\nrunning 1 test\ntest twice::sends_it_twice ... ");
  EXPECT_EQ(r.err,
            "error: the process got signal 15 (SIGTERM) while tests were running: "
            "twice::sends_it_twice\n" +
                section("twice::sends_it_twice", "sending it twice\n"));
}

// A child forked by a test dies of SIGTERM and ends through exit() as any process does. (The
// leak checker would take the parent's memory for the child's leaks; a thread sanitizer does not
// deliver signals to the child of a process with threads.)
TEST(Termination, AForkedChildEndsAsUsual) {
  std::vector<std::string> tests = {"--exact", "forked::child_exits"};
#if !SANITIZED_BUILD
  tests.push_back("forked::child_dies_of_it");
#endif
  SpawnResult r =
      testsupport::run(TERMINATION_FIXTURE_PATH, tests, {{"ASAN_OPTIONS", "detect_leaks=0"}});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(r.err, "");
}

}  // namespace
