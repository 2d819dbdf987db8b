// The pretty format, written into a file in place of the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "report/format/pretty.h"
#include "report/text/utf8.h"
#include "tests/support/records.h"
#include "tests/support/stdout_redirect.h"

namespace {

using runner::data::TestDescription;
using runner::data::TestOutcome;

using testsupport::finished;
using testsupport::named;

// Gives body a writer whose standard output lands in a file and returns the bytes written there,
// so each test can compare whole texts, blank lines included.
template <class Body>
std::string written(report::format::WriterSettings settings,
                    std::optional<runner::data::TimingOptions> timing, Body body) {
  // The redirect is made first and outlives the writer. The inner block ends the writer's life
  // before contents() is read, so text written as late as its destructor is still in the result.
  testsupport::StdoutRedirect redirect;
  {
    // The timing argument replaces whatever settings.timing held, so a caller of this helper sets
    // timing through the parameter.
    settings.timing = timing;
    report::format::PrettyWriter writer(report::format::ConsoleOutput::for_run(), settings);
    body(writer);
  }
  return redirect.contents();
}

// The noun is singular for a count of 1 alone, so 0 gives "0 tests". The seed part appears when
// the optional holds a number and is left out for nullopt.
TEST(Pretty, RunStartNamesTheCountAndSeed) {
  auto out = written({}, std::nullopt, [](report::format::PrettyWriter& w) {
    (void)w.run_start({1, std::nullopt});
    (void)w.run_start({0, std::nullopt});
    (void)w.run_start({2, 42});
  });
  EXPECT_EQ(out, "\nrunning 1 test\n\nrunning 0 tests\n\nrunning 2 tests (shuffle seed: 42)\n");
}

// The blank line before the totals separates them from listed names, so totals of 0 and 0 come
// without it. Each noun takes its plural from its own count, as in "1 test, 1 benchmark" and "2
// tests, 0 benchmarks".
TEST(Pretty, ListingWithAndWithoutTests) {
  auto out = written({}, std::nullopt, [](report::format::PrettyWriter& w) {
    (void)w.listed_test({named("a"), "test"});
    (void)w.listed_test({named("b"), "benchmark"});
    (void)w.listing_end({1, 1, 0});
    (void)w.listing_end({0, 0, 0});
    (void)w.listing_end({2, 0, 0});
  });
  EXPECT_EQ(out,
            "a: test\nb: benchmark\n\n1 test, 1 benchmark\n0 tests, 0 benchmarks\n\n2 tests, 0 "
            "benchmarks\n");
}

TEST(Pretty, ResultLinesByOutcome) {
  TestDescription ignored = named("ign");
  ignored.ignore = true;
  ignored.ignore_message = "why not";
  TestDescription bench = named("b");
  // With name_width 6 the one-letter name is padded by five spaces before " ... ". The other names
  // keep their own length, because padding needs this flag as well as the width.
  bench.align_name = true;
  TestDescription should = named("sp");
  // The expectation adds " - should panic" to the name in the result line. The message "m" of this
  // failure is not part of that line.
  should.failure_expectation = runner::data::PanicExpectation::any();
  report::format::WriterSettings settings;
  settings.name_width = 6;
  // In a concurrent run test_start writes nothing, so test_result has to write the whole line,
  // name included. The expected text therefore begins with the result of "ok".
  settings.concurrent = true;
  // Timing is on for the whole run, yet a time is shown just where the result has one: 13 ms
  // becomes <0.013s>, and results with nullopt end after the outcome.
  auto out = written(settings, runner::data::TimingOptions{}, [&](report::format::PrettyWriter& w) {
    (void)w.test_start(named("ok"));  // concurrent: nothing at start
    (void)w.test_result(
        finished(named("ok"), TestOutcome::ok(), runner::data::Duration::from_millis(13), ""));
    (void)w.test_result(finished(should, TestOutcome::failed_with_message("m"), std::nullopt, ""));
    (void)w.test_result(finished(ignored, TestOutcome::ignored(), std::nullopt, ""));
    (void)w.test_result(finished(named("t"), TestOutcome::time_failed(), std::nullopt, ""));
    bench::BenchResult result;
    // The median is shown without its fraction and with a thousands separator, 1,234. The figure
    // after +/- is max less min, 1100 - 1000 = 100, and does not involve the median.
    result.summary.median = 1234.5;
    result.summary.min = 1000;
    result.summary.max = 1100;
    (void)w.test_result(finished(bench, TestOutcome::measured(result), std::nullopt, ""));
    (void)w.test_timeout(named("slow"));
  });
  EXPECT_EQ(out,
            "test ok ... ok <0.013s>\n"
            "test sp - should panic ... FAILED\n"
            "test ign ... ignored, why not\n"
            "test t ... FAILED (time limit exceeded)\n"
            "test b      ... bench:       1,234 ns/iter (+/- 100)\n"
            "test slow has been running for over 60 seconds\n");
}

TEST(Pretty, SectionsKeepArrivalOrderAndSortNames) {
  runner::data::RunState state;
  state.failed = 3;
  // Shown in seconds with two decimals, so 1234 ms reads 1.23s. A state without exec_time gets a
  // summary line with no "finished in" part.
  state.exec_time = runner::data::Duration::from_millis(1234);
  // Three rules meet here. Output blocks follow arrival order, b before a, and Z has none because
  // its output is empty. The list of names is sorted by byte value, which puts Z before a. The
  // invalid byte 0xff is shown as U+FFFD, and the last output gets the newline it lacks.
  state.failures = {{named("b"), "out of b\n"}, {named("Z"), ""}, {named("a"), "out\xff of a"}};
  auto out =
      written({}, std::nullopt, [&](report::format::PrettyWriter& w) { (void)w.run_end(state); });
  EXPECT_EQ(out,
            "\nfailures:\n\n"
            "---- b stdout ----\nout of b\n\n"
            "---- a stdout ----\nout\xEF\xBF\xBD of a\n"
            "\nfailures:\n    Z\n    a\n    b\n"
            "\ntest result: FAILED. 0 passed; 3 failed; 0 ignored; 0 measured; 0 filtered out; "
            "finished in 1.23s\n\n");
}

// An output in chunks, with characters split between them and a note appended after them,
// is shown exactly as the same bytes in one piece.
TEST(Pretty, AnOutputInPiecesIsShownAsInOnePiece) {
  const std::string bytes = testsupport::dense_utf8();
  // Index 0 holds the text for the output in one piece, index 1 the text for the same bytes in
  // pieces.
  std::string shown[2];
  for (int pieces = 0; pieces < 2; ++pieces) {
    runner::data::RunState state;
    state.failed = 1;
    runner::data::CapturedOutput output =
        pieces == 1 ? testsupport::in_pieces(bytes, testsupport::dense_tail) : bytes;
    state.failures = {{named("t"), output}};
    shown[pieces] =
        written({}, std::nullopt, [&](report::format::PrettyWriter& w) { (void)w.run_end(state); });
  }
  // Built again to check the premise of the comparison: if in_pieces gave one chunk, or cut
  // between characters, equal texts would prove nothing.
  const runner::data::CapturedOutput pieces =
      testsupport::in_pieces(bytes, testsupport::dense_tail);
  // Empty stands for "not set yet", so the callback keeps the first piece that has bytes and
  // passes over the later ones.
  std::string_view first_piece;
  pieces.for_each_piece([&](std::string_view piece) {
    if (first_piece.empty())
      first_piece = piece;
  });
  EXPECT_LT(first_piece.size(), bytes.size());
  EXPECT_FALSE(report::text::is_valid_utf8(first_piece)) << "the first chunk ends in a character";
  // Pins the end of the text itself, since two results that had both lost the note would still be
  // equal. The three escaped bytes are the euro sign in UTF-8.
  EXPECT_NE(shown[0].find("\xE2\x82\xAC and the note\n"), std::string::npos);
  // Comparing inside EXPECT_TRUE keeps both long texts out of a failure message, which gives the
  // offset of the first difference instead. The four-iterator form of mismatch stops at the
  // shorter text, so unequal lengths are no problem.
  EXPECT_TRUE(shown[1] == shown[0])
      << "differs from byte "
      << std::mismatch(shown[0].begin(), shown[0].end(), shown[1].begin(), shown[1].end()).first -
             shown[0].begin();
}

TEST(Pretty, FailureWithoutOutputAndTimeFailuresOnly) {
  runner::data::RunState state;
  state.failed = 1;
  // An empty output gets no block, but the test must still be named, so the first heading is
  // followed directly by the second one with its list.
  state.failures = {{named("quiet"), ""}};
  auto out =
      written({}, std::nullopt, [&](report::format::PrettyWriter& w) { (void)w.run_end(state); });
  EXPECT_EQ(out,
            "\nfailures:\n\nfailures:\n    quiet\n"
            "\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 0 filtered out\n\n");

  runner::data::RunState timed;
  timed.failed = 1;
  // Tests over the time limit have their own heading for both the outputs and the names. With
  // state.failures empty, the plain failures section is left out altogether.
  timed.time_limit_failures = {{named("late"), "printed"}};
  out = written({}, std::nullopt, [&](report::format::PrettyWriter& w) { (void)w.run_end(timed); });
  EXPECT_EQ(out,
            "\nfailures (time limit exceeded):\n\n---- late stdout ----\nprinted\n"
            "\nfailures (time limit exceeded):\n    late\n"
            "\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 0 filtered out\n\n");
}

TEST(Pretty, SuccessesOnlyOnRequestAndRunEndGivesTheVerdict) {
  runner::data::RunState state;
  state.passed = 1;
  state.successes = {{named("p"), "hello"}};
  // Here failed is 0, so this entry must not appear and the run counts as ok: the counter decides
  // about the section and the verdict, not the length of the list.
  state.failures = {{named("unused"), "x"}};
  bool verdict = false;
  report::format::WriterSettings show_output;
  show_output.show_output = true;
  auto out = written(show_output, std::nullopt, [&](report::format::PrettyWriter& w) {
    auto result = w.run_end(state);
    // The verdict becomes true only if writing succeeded and the returned value is true. As it
    // starts out false, a write error cannot pass for a successful run.
    verdict = result.ok() && result.value();
  });
  EXPECT_TRUE(verdict);
  EXPECT_EQ(out,
            "\nsuccesses:\n\n---- p stdout ----\nhello\n\nsuccesses:\n    p\n"
            "\ntest result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out\n\n");
}

}  // namespace
