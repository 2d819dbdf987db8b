// The terse format, written into a file in place of the terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "report/format/terse.h"
#include "tests/support/records.h"
#include "tests/support/stdout_redirect.h"

namespace {

using runner::data::TestDescription;
using runner::data::TestOutcome;

using testsupport::finished;
using testsupport::named;

// Setting align_name is what makes the writer print a padded label for the test. With name_width
// 5, "b" is filled out to five columns and gives "test b     ... ".
TestDescription benchmark(std::string name) {
  TestDescription test = named(std::move(name));
  test.align_name = true;
  return test;
}

TestOutcome measured() {
  // The printed deviation is max minus min, here 1100 - 1000 = 100, and the median 1234.5 shows as
  // "1,234" without its fraction.
  bench::BenchResult result;
  result.summary.median = 1234.5;
  result.summary.min = 1000;
  result.summary.max = 1100;
  return TestOutcome::measured(result);
}

// Runs body against a writer whose standard output is redirected, and returns everything that
// arrived. The inner scope destroys the writer before the contents are read, because bodies may
// leave output in its buffer without flushing.
template <class Body>
std::string written(report::format::WriterSettings settings, Body body) {
  testsupport::StdoutRedirect redirect;
  {
    report::format::TerseWriter writer(report::format::ConsoleOutput::for_run(), settings);
    body(writer);
  }
  return redirect.contents();
}

// Reports the same outcome count times. A false return means no write error. The captured text
// "output" is passed along to show that progress lines never include it.
void results(report::format::TerseWriter& w, int count, const TestOutcome& outcome) {
  for (int i = 0; i < count; ++i)
    EXPECT_FALSE(w.test_result(finished(named("t"), outcome, std::nullopt, "output")));
}

TEST(Terse, ProgressEndsEveryFullLineAndBenchmarksDoNotCount) {
  // A line is full at 88 progress characters. 40 dots and 48 F make the first 88, although the
  // benchmark line falls between them and ends with its own newline. 87 i and the F of the time
  // failure fill the second line at 176, and the last F starts a third, which gets no count. So
  // 178 results are reported against a total of 177.
  const std::string out = written({}, [](report::format::TerseWriter& w) {
    EXPECT_FALSE(w.run_start({177, std::nullopt}));
    results(w, 40, TestOutcome::ok());
    results(w, 1, measured());
    results(w, 48, TestOutcome::failed_with_message("m"));
    results(w, 87, TestOutcome::ignored());
    results(w, 1, TestOutcome::time_failed());
    results(w, 1, TestOutcome::failed());
  });
  EXPECT_EQ(out, "\nrunning 177 tests\n" + std::string(40, '.') +
                     "bench:       1,234 ns/iter (+/- 100)\n" + std::string(48, 'F') + " 88/177\n" +
                     std::string(87, 'i') + "F 176/177\nF");
}

TEST(Terse, BenchmarkLabelAtStartWhenSerialAndWithTheResultWhenConcurrent) {
  for (bool concurrent : {false, true}) {
    report::format::WriterSettings settings;
    settings.name_width = 5;
    settings.concurrent = concurrent;
    // Only the starts are reported here, which shows when the label is written: at once in a
    // serial run, not yet in a concurrent one. A plain test writes nothing at its start in either
    // mode.
    const std::string at_start = written(settings, [&](report::format::TerseWriter& w) {
      EXPECT_FALSE(w.test_start(benchmark("b")));
      EXPECT_FALSE(w.test_start(named("plain")));
    });
    EXPECT_EQ(at_start, concurrent ? "" : "test b     ... ") << concurrent;
    // With the results included, both modes must give identical text, so the label appears exactly
    // once whichever call wrote it.
    const std::string whole = written(settings, [&](report::format::TerseWriter& w) {
      EXPECT_FALSE(w.test_start(benchmark("b")));
      EXPECT_FALSE(w.test_result(finished(benchmark("b"), measured(), std::nullopt, "")));
      EXPECT_FALSE(w.test_start(named("plain")));
      EXPECT_FALSE(w.test_result(finished(named("plain"), TestOutcome::ok(), std::nullopt, "")));
    });
    EXPECT_EQ(whole, "test b     ... bench:       1,234 ns/iter (+/- 100)\n.") << concurrent;
  }
}

TEST(Terse, ListingHasNoTotals) {
  const std::string out = written({}, [](report::format::TerseWriter& w) {
    EXPECT_FALSE(w.listing_start());
    EXPECT_FALSE(w.listed_test({named("a"), "test"}));
    EXPECT_FALSE(w.listed_test({benchmark("b"), "benchmark"}));
    // The counts are handed over, yet nothing may follow the last listed test.
    EXPECT_FALSE(w.listing_end({1, 1, 0}));
  });
  EXPECT_EQ(out, "a: test\nb: benchmark\n");
}

TEST(Terse, RunEnd) {
  TestDescription ignored_with_message = named("i");
  ignored_with_message.ignore = true;
  ignored_with_message.ignore_message = "not now";
  TestDescription ignored_bare = named("j");
  ignored_bare.ignore = true;
  const std::string summary_ok =
      "\ntest result: ok. 0 passed; 0 failed; 1 ignored; 0 measured; 0 filtered out; finished in "
      "0.00s\n\n";

  // what names the case in failure messages, and total goes to run_start, separately from the
  // counts in state.
  struct Case {
    const char* what;
    std::uint64_t total;
    runner::data::RunState state;
    std::string expected;
    bool show_output = false;
  };
  std::vector<Case> cases;
  {
    // The section is written although no listed failure is left: only time failures.
    runner::data::RunState s;
    s.failed = 1;
    // Neither "slow" nor its text "late" appears in the expected output; the test shows only
    // through the failed count.
    s.time_limit_failures.emplace_back(named("slow"), "late\n");
    cases.push_back({"time failures only", 1, std::move(s),
                     "\nfailures:\n\nfailures:\n\ntest result: FAILED. 0 passed; 1 failed; 0 "
                     "ignored; 0 measured; 0 filtered out; finished in 0.00s\n\n"});
  }
  {
    runner::data::RunState s;
    s.failed = 1;
    s.passed = 1;
    s.successes.emplace_back(named("p"), "said\n");
    // The empty output gives "f" no "---- f stdout ----" block, but its name is still listed under
    // failures.
    s.failures.emplace_back(named("f"), "");
    cases.push_back({"successes before failures", 2, std::move(s),
                     "\nsuccesses:\n\n---- p stdout ----\nsaid\n\n\nsuccesses:\n    p\n"
                     "\nfailures:\n\nfailures:\n    f\n"
                     "\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 0 "
                     "filtered out; finished in 0.00s\n\n",
                     true});
  }
  {
    runner::data::RunState s;
    s.ignored = 1;
    s.ignored_tests.emplace_back(ignored_with_message, "");
    cases.push_back({"one ignored test with a message", 1, std::move(s),
                     summary_ok + "test: i, ignore_message: not now\n\n"});
  }
  {
    runner::data::RunState s;
    s.ignored = 1;
    s.ignored_tests.emplace_back(ignored_bare, "");
    cases.push_back({"one ignored test without a message", 1, std::move(s), summary_ok});
  }
  {
    runner::data::RunState s;
    s.ignored = 1;
    s.ignored_tests.emplace_back(ignored_with_message, "");
    // Same state as the first ignored case, but with a total of 2 the message is left out: it is
    // printed only when the run consists of a single test.
    cases.push_back({"two tests", 2, std::move(s),
                     "\ntest result: ok. 0 passed; 0 failed; 1 ignored; 0 measured; 0 filtered "
                     "out; finished in 0.00s\n\n"});
  }
  for (Case& c : cases) {
    // A zero duration fixes the time in the summary at "0.00s".
    c.state.exec_time = runner::data::Duration{};
    runner::data::IoResult<bool> succeeded = false;
    report::format::WriterSettings settings;
    settings.show_output = c.show_output;
    const std::string out = written(settings, [&](report::format::TerseWriter& w) {
      EXPECT_FALSE(w.run_start({c.total, std::nullopt}));
      succeeded = w.run_end(c.state);
    });
    const std::string announcement = c.total == 1 ? "\nrunning 1 test\n" : "\nrunning 2 tests\n";
    EXPECT_EQ(out, announcement + c.expected) << c.what;
    ASSERT_TRUE(succeeded.ok()) << c.what;
    // Success depends on the failed count alone, so a run with nothing but ignored tests succeeds.
    EXPECT_EQ(succeeded.value(), c.state.failed == 0) << c.what;
  }
}

// Output is buffered until the run loop flushes it; the flush that meets the error reports it
// and drops what it could not write, and later output goes on after it.
TEST(Terse, FailedWriteShowsAtTheFlushAndDropsItsBytes) {
  const std::string out = written({}, [](report::format::TerseWriter& w) {
    EXPECT_FALSE(w.run_start({89, std::nullopt}));
    results(w, 87, TestOutcome::ok());
    // Sends the announcement and 87 dots to the file first; still buffered, they would be lost
    // with the failing write.
    EXPECT_FALSE(w.flush());
    const int saved = dup(1);
    // Every write to /dev/full fails for lack of space, while opening it succeeds.
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    dup2(full, 1);
    // This 88th result completes a line, but it only reaches the buffer, so no error shows yet.
    EXPECT_FALSE(w.test_result(finished(named("t"), TestOutcome::failed(), std::nullopt, "")));
    EXPECT_TRUE(w.flush());
    // Puts the redirected file back as standard output, so the 89th result lands after the 87 dots
    // already there, making 88.
    dup2(saved, 1);
    close(full);
    close(saved);
    results(w, 1, TestOutcome::ok());
  });
  // The 88th result and its line's end were lost together; the 89th follows.
  EXPECT_EQ(out, "\nrunning 89 tests\n" + std::string(88, '.'));
}

}  // namespace
