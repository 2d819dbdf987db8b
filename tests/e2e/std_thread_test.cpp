// A test program whose tests print from plain std::threads: the output lands in the test's own
// captured output, shown with its failure, and reaches the terminal only with --nocapture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/spawn.h"

namespace {

using testsupport::SpawnResult;

SpawnResult run(std::vector<std::string> args) {
  testsupport::SpawnOptions options;
  options.args = std::move(args);
  options.env = testsupport::clean_env();
  return testsupport::spawn(STD_THREAD_FIXTURE_PATH, options);
}

TEST(StdThread, PrintsOfAStartedThreadShowInTheFailuresSectionOfItsTest) {
  // Tests may run at the same time here, so the checks look for the failure's section instead of
  // comparing the whole output.
  SpawnResult r = run({});
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.err, "");
  const std::string section =
      "---- std_thread::prints_then_fails stdout ----\n"
      "printed from a std::thread\n"
      "thread 'std_thread::prints_then_fails' panicked at tests/fixtures/std_thread_fixture.cpp:";
  // The later search starts from this position, so the message must come after the section's
  // heading; an equal text earlier in the output would not count.
  auto at = r.out.find(section);
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_NE(r.out.find(":\nafter the thread\n", at), std::string::npos) << r.out;
  // The thread of prints_then_passes prints this text, and captured output of a passing test is
  // not shown by default.
  EXPECT_EQ(r.out.find("quiet thread"), std::string::npos) << "a passing test's output is shown";
}

TEST(StdThread, WithoutCaptureTheThreadPrintsStraightToTheTerminal) {
  // With one test at a time, nothing can come between a label, what its thread prints and the
  // outcome. The label has no newline of its own, so the print continues its line and the outcome
  // starts the next.
  SpawnResult r = run({"--nocapture", "--test-threads", "1"});
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_NE(r.out.find("test std_thread::prints_then_fails ... printed from a std::thread\n"
                       "FAILED\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("test std_thread::prints_then_passes ... quiet thread\nok\n"),
            std::string::npos)
      << r.out;
  // Without capture the failure report goes to standard error, whereas in the captured run it is
  // part of the section and standard error stays empty.
  EXPECT_TRUE(r.err.starts_with("thread 'std_thread::prints_then_fails' panicked at ")) << r.err;
}

}  // namespace
