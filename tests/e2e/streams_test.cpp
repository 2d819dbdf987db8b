// What tests do to descriptor 1 and to the standard streams, as a user meets it: raw writes and
// child processes, a thread that prints after its test, a descriptor pointed at a file, stream
// buffers and buffering left behind, and stdout reopened or closed. The report stays whole and
// parseable, and each test's output holds what it wrote.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/scratch.h"
#include "tests/support/spawn.h"

namespace {

using testsupport::SpawnResult;

const std::map<std::string, std::string> unstable = {{"UNSTABLE_BOOTSTRAP", "1"}};

SpawnResult run_json(const std::string& threads, const std::string& group,
                     std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"--test-threads",     threads,    group,
                                   "-Zunstable-options", "--format", "json"};
  args.insert(args.end(), more.begin(), more.end());
  return testsupport::run(STREAMS_FIXTURE_PATH, args, unstable);
}

// Each test result of a JSON stream as "NAME EVENT" and, when it has one, its output on the
// lines after; nothing when a line of the stream is not JSON.
std::optional<std::string> results(const std::string& stream) {
  static const std::regex position("streams_fixture\\.cpp:[0-9]+:[0-9]+:");
  auto text = testsupport::pipe_through(
      "jq -R -j 'fromjson | select(.type == \"test\" and .event != \"started\") | "
      ".name + \" \" + .event + \"\\n\" + (.stdout // \"\")'",
      stream);
  if (!text)
    return std::nullopt;
  return std::regex_replace(*text, position, "streams_fixture.cpp:L:C:");
}

std::string report(const std::string& test, const std::string& message) {
  return "thread '" + test + "' panicked at tests/fixtures/streams_fixture.cpp:L:C:\n" + message +
         "\n";
}

const std::string note =
    "note: run with `TEST_BACKTRACE=1` environment variable to display a backtrace\n";

// Raw writes to descriptor 1, what child processes write there and what a thread without a
// capture prints join the output of the test in flight, ahead of its failure report; none of
// it lands in the stream.
TEST(DescriptorOne, WhatReachesItIsTheOutputOfTheTestInFlight) {
  struct Case {
    const char* group;
    std::string expected;
  };
  const Case cases[] = {
      {"raw::",
       "raw::runs_child_processes failed\nfrom system\nfrom posix_spawn\nfrom an exec'd child\n" +
           report("raw::runs_child_processes", "after the children wrote") + note +
           "raw::writes_to_descriptor_1 failed\na raw write\n" +
           report("raw::writes_to_descriptor_1", "after a raw write")},
      {"late::",
       "late::a_leaves_a_printing_thread ok\nlate::b_runs_while_the_thread_prints failed\n"
       "a late print\n" +
           report("late::b_runs_while_the_thread_prints",
                  "after the thread of another test printed") +
           note},
  };
  for (const auto& c : cases) {
    SpawnResult r = run_json("1", c.group);
    EXPECT_EQ(r.exit_code, 101) << c.group;
    EXPECT_EQ(r.err, "") << c.group;
    EXPECT_EQ(results(r.out), c.expected) << r.out;
  }
  SpawnResult junit = testsupport::run(
      STREAMS_FIXTURE_PATH,
      {"--test-threads", "1", "raw::", "-Zunstable-options", "--format", "junit"}, unstable);
  EXPECT_TRUE(testsupport::pipe_through("xmllint --noout -", junit.out)) << junit.out;
  EXPECT_NE(junit.out.find("<![CDATA[a raw write]]>"), std::string::npos) << junit.out;
}

// With two tests in flight the bytes belong to neither: standard error shows them.
TEST(DescriptorOne, OutputOfNoTestGoesToStandardError) {
  SpawnResult r = run_json("2", "none::");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "written while two tests run\n");
  auto got = results(r.out);
  EXPECT_TRUE(got == "none::a_waits ok\nnone::b_writes ok\n" ||
              got == "none::b_writes ok\nnone::a_waits ok\n")
      << r.out;
}

// The report goes to the runner's own copy of descriptor 1, so a test that points descriptor 1
// at a file meanwhile finds nothing of the report there, and the report misses nothing.
TEST(DescriptorOne, ATestThatPointsItElsewhereGetsNoReportLines) {
  SpawnResult r = run_json("2", "redirect::");
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(results(r.out),
            "redirect::fails_meanwhile failed\n" +
                report("redirect::fails_meanwhile", "while descriptor 1 pointed at a file") + note +
                "redirect::points_descriptor_1_at_a_file ok\n")
      << r.out;
}

// A test that replaced the stream buffers of std::cout, std::cerr and std::clog and buffered
// stdout and stderr leaves none of it to the next test, whose prints are captured.
TEST(StreamState, BuffersAndBufferingArePutBackBeforeEachTest) {
  SpawnResult r = run_json("1", "state::");
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(results(r.out),
            "state::a_replaces_the_stream_buffers ok\nstate::b_buffers_stdout ok\n"
            "state::c_prints_afterwards failed\nstd::cout reaches the output\nstd::clog too\n"
            "printf reaches the output\nand fprintf to stderr\n" +
                report("state::c_prints_afterwards", "after printing") + note)
      << r.out;
}

// fileno, freopen onto a file or in place, and fclose behave as for the C library's own stdout;
// the next test finds stdout and stderr captured again.
TEST(CStdio, TheStandardStreamsKeepWhatCPromises) {
  SpawnResult r = run_json("1", "stdio::", {"--show-output"});
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(results(r.out),
            "stdio::a_has_descriptors ok\nstdio::b_reopens_stdout_on_a_file ok\n"
            "stdio::c_reopens_stdout_in_place ok\nafter reopening stdout\n"
            "stdio::d_closes_stdout ok\n"
            "stdio::e_prints_afterwards failed\nprintf is captured again\nand so is stderr\n" +
                report("stdio::e_prints_afterwards", "after printing") + note)
      << r.out;
}

}  // namespace
