// The capture as a user meets it: tests that print through C stdio in every format, helper
// threads and plain std::threads that fail or overflow their stack, and output that finds no
// memory.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/scratch.h"
#include "tests/support/spawn.h"

namespace {

using testsupport::SpawnResult;
using Env = std::map<std::string, std::string>;

// A sanitizer owns SIGSEGV and reserves the address space a limit would cut.
#if SANITIZED_BUILD
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

using testsupport::run;

// Run times and the source positions of raised failures, which move with every edit of the
// fixtures, replaced.
std::string normalize(std::string text) {
  static const std::regex position("(capture_fixture(_threads)?\\.cpp):[0-9]+:[0-9]+:");
  static const std::regex json_time("\"exec_time\": [0-9.]+");
  static const std::regex junit_time("time=\"[0-9.]+\"");
  text = std::regex_replace(testsupport::normalize_times(std::move(text)), position, "$1:L:C:");
  text = std::regex_replace(text, json_time, "\"exec_time\": T");
  return std::regex_replace(text, junit_time, "time=\"T\"");
}

// A test's section of captured output in the pretty format, up to the next section or list.
std::string section(const std::string& out, const std::string& test) {
  std::string header = "---- " + test + " stdout ----\n";
  auto start = out.find(header);
  if (start == std::string::npos)
    return "(no section for " + test + ")";
  start += header.size();
  auto end = std::min({out.find("\n---- ", start), out.find("\n\nsuccesses:\n", start),
                       out.find("\n\nfailures:\n", start)});
  return out.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A helper's failure, joined or not, fails the test that started it, reported once; a test that
// catches it from join passes.
TEST(HelperThreads, AFailureFailsTheTestThatStartedTheThread) {
  SpawnResult r = run(CAPTURE_FIXTURE_PATH, {"--test-threads", "1", "helper::"});
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(testsupport::matches_expected("capture/helper_threads.txt", normalize(r.out)));
}

// In a program that links the thread capture, a failure leaving a std::thread or a pthread fails
// the test that started it, classified as the test's own, instead of aborting the run.
TEST(HelperThreads, AFailureInAPlainThreadFailsItsTestOnly) {
  SpawnResult r = run(CAPTURE_FIXTURE_THREADS_PATH, {"--test-threads", "1", "threads::"});
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(testsupport::matches_expected("capture/plain_threads.txt", normalize(r.out)));
}

TEST(HelperThreads, AStackOverflowIsReported) {
  if (sanitized)
    GTEST_SKIP() << "the sanitizer handles SIGSEGV";
  struct Case {
    const char* program;
    const char* test;
  };
  const Case cases[] = {{CAPTURE_FIXTURE_PATH, "overflow::in_a_helper"},
                        {CAPTURE_FIXTURE_THREADS_PATH, "overflow::in_a_std_thread"}};
  for (const auto& c : cases) {
    SpawnResult r = run(c.program, {"--exact", c.test});
    EXPECT_EQ(r.signal, SIGABRT) << c.test;
    EXPECT_TRUE(r.err.starts_with(
        "\nthread '<unknown>' has overflowed its stack\nfatal runtime error: stack overflow\n"))
        << c.test << "\n"
        << r.err;
  }
}

const Env unstable = {{"UNSTABLE_BOOTSTRAP", "1"}};

// printf, puts, fwrite and fprintf(stderr) land in the test's own output, in order with
// std::cout, and what a helper prints after its test ended in no output at all: every format
// stays whole and parseable.
TEST(CStdio, PrintsAreCapturedPerTestInEveryFormat) {
  struct Case {
    std::vector<std::string> format;
    const char* expected;
  };
  const Case cases[] = {
      {{}, "capture/stdio_pretty.txt"},
      {{"-q"}, "capture/stdio_terse.txt"},
      {{"-Zunstable-options", "--format", "json"}, "capture/stdio.jsonl"},
      {{"-Zunstable-options", "--format", "junit"}, "capture/stdio_junit.xml"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--test-threads", "1", "stdio::"};
    args.insert(args.end(), c.format.begin(), c.format.end());
    SpawnResult r = run(CAPTURE_FIXTURE_PATH, args, unstable);
    EXPECT_EQ(r.exit_code, 101) << c.expected;
    EXPECT_EQ(r.err, "") << c.expected;
    EXPECT_TRUE(testsupport::matches_expected(c.expected, normalize(r.out)));
  }
}

TEST(CStdio, TheStreamsStayReadableByTheirTools) {
  SpawnResult json =
      run(CAPTURE_FIXTURE_PATH,
          {"--test-threads", "1", "stdio::", "-Zunstable-options", "--format", "json"}, unstable);
  auto types = testsupport::pipe_through("jq -R -r 'fromjson | .type'", json.out);
  ASSERT_TRUE(types) << json.out;
  EXPECT_EQ(*types, "suite\ntest\ntest\ntest\ntest\ntest\ntest\ntest\ntest\nsuite\n");
  SpawnResult junit =
      run(CAPTURE_FIXTURE_PATH,
          {"--test-threads", "1", "stdio::", "-Zunstable-options", "--format", "junit"}, unstable);
  EXPECT_TRUE(testsupport::pipe_through("xmllint --noout -", junit.out)) << junit.out;
}

// Without capture the prints reach the terminal as they happen, as before.
TEST(CStdio, WithoutCaptureNothingChanges) {
  SpawnResult r = run(CAPTURE_FIXTURE_PATH, {"--test-threads", "1", "--nocapture", "stdio::"});
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_TRUE(testsupport::matches_expected("capture/stdio_nocapture.txt", normalize(r.out)));
  EXPECT_TRUE(
      testsupport::matches_expected("capture/stdio_nocapture_stderr.txt", normalize(r.err)));
}

// Output that finds no memory is cut with a note; the stream stays good, and the tests after it
// are captured and reported as ever.
TEST(Memory, AnOutputThatFindsNoMemoryIsCutWithANote) {
  if (sanitized)
    GTEST_SKIP() << "the sanitizer reserves the address space a limit would cut";
  SpawnResult r = run(CAPTURE_FIXTURE_PATH, {"--test-threads", "1", "--show-output", "memory::"});
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.err, "");
  const std::size_t piece = 1 << 20;
  const std::size_t written = 64 * piece;
  std::string cut = section(r.out, "memory::a_output_cut");
  std::size_t kept = 0;
  while (cut.compare(kept, piece, std::string(piece - 1, 'x') + "\n") == 0)
    kept += piece;
  EXPECT_GT(kept, 0u);
  EXPECT_LT(kept, written);
  EXPECT_EQ(cut.substr(kept),
            "\n[output cut: " + std::to_string(written - kept) + " bytes dropped: out of memory]\n")
      << cut.substr(kept, 200);
  EXPECT_EQ(section(r.out, "memory::c_then_prints_and_passes"), "still captured\n");
  EXPECT_TRUE(section(r.out, "memory::b_then_prints_and_fails")
                  .starts_with("printed after the cut\nthread 'memory::b_then_prints_and_fails' "
                               "panicked at tests/fixtures/capture_fixture.cpp:"));
  EXPECT_NE(r.out.find("test result: FAILED. 2 passed; 1 failed;"), std::string::npos);
}

}  // namespace
